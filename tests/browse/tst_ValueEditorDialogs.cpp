#include "browse/DnEditorDialog.h"
#include "browse/FileHexEditorDialog.h"
#include "browse/GeneralizedTimeEditorDialog.h"
#include "browse/ImageEditorDialog.h"
#include "browse/IntegerEditorDialog.h"
#include "browse/PasswordEditorDialog.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

namespace {

// Opens the dialog, lets act work on it while it runs, then presses the
// button of code; returns what exec() returned.
int runDialog(CodeDialog &dialog, int code, const std::function<void()> &act = {})
{
    QTimer::singleShot(0, &dialog, [&] {
        if (act)
            act();
        QPushButton *button = dialog.button(code);
        if (button)
            button->click();
        else
            dialog.reject();
    });
    return dialog.exec();
}

// A small picture in the given format, written to dir.
QString writeImage(const QTemporaryDir &dir, const char *format, QByteArray *bytes = nullptr)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(format).toLower());
    if (!image.save(path, format))
        return {};
    QFile f(path);
    if (bytes && f.open(QIODevice::ReadOnly))
        *bytes = f.readAll();
    return path;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

class TestValueEditorDialogs : public QObject
{
    Q_OBJECT

    QList<PromptRequest> m_asked;

private Q_SLOTS:
    void init()
    {
        m_asked.clear();
        Prompts::setAnswerer([this](const PromptRequest &r) {
            m_asked << r;
            return int(::DialogCode::Ok);
        });
    }
    void cleanup() { Prompts::setAnswerer({}); }

    void fileHexWidgetsDoNotOverlap()
    {
        QByteArray bytes;
        for (int i = 0; i < 300; ++i)
            bytes += char(i);
        FileHexEditorDialog dialog(nullptr, bytes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *intro = dialog.findChild<QLabel *>();
        auto *dump = dialog.findChild<QPlainTextEdit *>();
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(intro && dump && buttons);
        // The intro's wrapped lines, the dump and the buttons, one below the
        // other, all inside the dialog.
        QVERIFY2(intro->height() >= intro->heightForWidth(intro->width()), qPrintable(QString::number(intro->height())));
        QVERIFY2(intro->geometry().bottom() < dump->geometry().top(),
                 qPrintable(QStringLiteral("%1 %2").arg(intro->geometry().bottom()).arg(dump->geometry().top())));
        QVERIFY2(dump->geometry().bottom() < buttons->geometry().top(),
                 qPrintable(QStringLiteral("%1 %2").arg(dump->geometry().bottom()).arg(buttons->geometry().top())));
        QVERIFY(dialog.rect().contains(buttons->geometry()));
    }

    void hexDump_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("dump");
        QTest::newRow("none") << QByteArray() << QString();
        QTest::newRow("space, A, 0xff") << bytes({0x20, 0x41, 0xff})
                                        << QStringLiteral("20 41 ff ") + QString(5 * 3, u' ') + u' '
                                               + QString(8 * 3, u' ') + u' ' + QStringLiteral("   .A.\r\n");
        const QByteArray sixteen("0123456789abcdef");
        const QString full = QStringLiteral("30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66     01234567 89abcdef \r\n");
        QTest::newRow("16 bytes") << sixteen << full;
        QTest::newRow("17 bytes") << sixteen + QByteArray("\x7f", 1)
                                  << full + QStringLiteral("7f ") + QString(7 * 3, u' ') + u' ' + QString(8 * 3, u' ')
                                         + u' ' + QStringLiteral("   .\r\n");
    }
    void hexDump()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, dump);
        const QString made = FileHexEditorDialog::formatHexDump(data.isNull() ? std::nullopt
                                                                              : std::optional<QByteArray>(data));
        QCOMPARE(made, dump);
        // Every line's text column starts in the same place.
        for (const QString &line : made.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            QVERIFY2(line.mid(50, 3) == QStringLiteral("   "), qPrintable(line));
    }

    void fileHexResults_data()
    {
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("hasResult");
        QTest::newRow("OK keeps the bytes") << false << int(::DialogCode::Ok) << true;
        QTest::newRow("OK after Clear gives none") << true << int(::DialogCode::Ok) << false;
        QTest::newRow("Cancel after Clear gives none") << true << int(::DialogCode::Cancel) << false;
        QTest::newRow("Cancel gives none") << false << int(::DialogCode::Cancel) << false;
    }
    void fileHexResults()
    {
        QFETCH(bool, clearFirst);
        QFETCH(int, code);
        QFETCH(bool, hasResult);
        FileHexEditorDialog dialog(nullptr, QByteArray("abc"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("File/Hex Dialog"));
        QVERIFY(!dialog.dumpView()->toPlainText().isEmpty());
        QCOMPARE(runDialog(dialog, code, [&] {
                     if (clearFirst)
                         dialog.button(FileHexEditorDialog::ClearId)->click();
                 }),
                 code);
        QCOMPARE(dialog.getValue().has_value(), hasResult);
        if (hasResult)
            QCOMPARE(*dialog.getValue(), QByteArray("abc"));
        if (clearFirst)
            QVERIFY(dialog.dumpView()->toPlainText().isEmpty());
    }

    void fileHexLoadsAndSavesFiles()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.bin"));
        QByteArray data(10000, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();

        FileHexEditorDialog dialog(nullptr, std::nullopt);
        QVERIFY(!dialog.loadFromFile(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!dialog.currentBytes());
        QVERIFY(dialog.loadFromFile(in));
        QCOMPARE(*dialog.currentBytes(), data);
        QCOMPARE(dialog.dumpView()->toPlainText().count(u'\n'), 625);
        const QString out = dir.filePath(QStringLiteral("out.bin"));
        QVERIFY(dialog.saveToFile(out));
        QFile back(out);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), data);
        QVERIFY(!dialog.saveToFile(dir.filePath(QStringLiteral("no/such/folder/x"))));
        QCOMPARE(runDialog(dialog, DialogCode::Ok), int(::DialogCode::Ok));
        QCOMPARE(*dialog.getValue(), data);
    }

    void integerResults_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << 42 << 42 << int(::DialogCode::Ok) << 42;
        QTest::newRow("negative is clamped") << -5 << 0 << int(::DialogCode::Ok) << 0;
        QTest::newRow("Cancel gives -1") << 7 << 7 << int(::DialogCode::Cancel) << -1;
    }
    void integerResults()
    {
        QFETCH(int, start);
        QFETCH(int, shown);
        QFETCH(int, code);
        QFETCH(int, result);
        IntegerEditorDialog dialog(nullptr, start);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Integer Editor"));
        QCOMPARE(dialog.spinner()->value(), shown);
        QCOMPARE(dialog.spinner()->maximum(), 2147483647);
        QCOMPARE(runDialog(dialog, code), code);
        QCOMPARE(dialog.getValue(), result);
    }

    void generalizedTimeRoundTrip()
    {
        const QDateTime instant(QDate(2008, 3, 25), QTime(14, 30, 0), Qt::UTC);
        GeneralizedTimeEditorDialog dialog(nullptr, instant);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Generalized Date Time Editor"));
        QCOMPARE(runDialog(dialog, DialogCode::Ok), int(::DialogCode::Ok));
        QCOMPARE(dialog.getValue().toUTC(), instant);

        GeneralizedTimeEditorDialog changed(nullptr, instant);
        runDialog(changed, DialogCode::Ok, [&] { changed.timeEdit()->setTime(changed.timeEdit()->time().addSecs(60)); });
        QCOMPARE(changed.getValue().toUTC(), instant.addSecs(60));

        // Without a preset date OK gives the time of the dialog's opening.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        GeneralizedTimeEditorDialog unset(nullptr, std::nullopt);
        runDialog(unset, DialogCode::Ok);
        QVERIFY(unset.getValue().isValid());
        QVERIFY(unset.getValue() >= before && unset.getValue() <= QDateTime::currentDateTime().addSecs(1));
    }

    void passwordOpensOnTheCurrentValueMasked()
    {
        const PasswordHashValue ssha = PasswordHashValue::createHashedPassword(QStringLiteral("SSHA"),
                                                                               QStringLiteral("secret"));
        PasswordEditorDialog dialog(nullptr, ssha.toString().toUtf8());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Password Editor"));
        QCOMPARE(dialog.tabs()->count(), 2);
        QCOMPARE(dialog.tabs()->tabText(0), QStringLiteral("Current Password"));
        QCOMPARE(dialog.tabs()->currentIndex(), 0);
        QVERIFY(!dialog.showCurrentBox()->isChecked());
        QVERIFY(!dialog.showNewBox()->isChecked());
        QCOMPARE(dialog.currentMethodField()->text(), QStringLiteral("SSHA"));
        // Nothing secret is in any widget until the user asks.
        for (QLineEdit *field : {dialog.currentField(), dialog.currentHashField(), dialog.currentSaltField()})
            QCOMPARE(field->text(), PasswordEditorDialog::maskedText());
        QCOMPARE(dialog.methodCombo()->currentText(), QStringLiteral("SSHA"));

        dialog.showCurrentBox()->setChecked(true);
        QCOMPARE(dialog.currentField()->text(), ssha.toString());
        QCOMPARE(dialog.currentHashField()->text().size(), 40);
        QCOMPARE(dialog.currentSaltField()->text().size(), 16);
        QCOMPARE(dialog.currentHashField()->text(), *ssha.hashHex());

        QVERIFY(dialog.verifyField()->isEnabled());
        QVERIFY(!dialog.verifyButton()->isEnabled());
        QTest::keyClicks(dialog.verifyField(), QStringLiteral("secret"));
        QVERIFY(dialog.verifyButton()->isEnabled());
        QVERIFY(dialog.verifyButton()->isDefault());
        dialog.verifyButton()->click();
        QTest::keyClicks(dialog.verifyField(), QStringLiteral("x"));
        dialog.verifyButton()->click();
        QCOMPARE(m_asked.size(), 2);
        QCOMPARE(m_asked[0].title, QStringLiteral("Password Verification"));
        QCOMPARE(m_asked[0].message, QStringLiteral("Password verified sucessfully"));
        QCOMPARE(m_asked[1].message, QStringLiteral("Password verification failed"));
    }

    void plainCurrentValueVerifiesOnlyItself()
    {
        PasswordEditorDialog dialog(nullptr, QByteArray("Secret"));
        QCOMPARE(dialog.methodCombo()->currentText(), QStringLiteral("Plain Text"));
        dialog.verifyField()->setText(QStringLiteral("secret"));
        QVERIFY(!dialog.verifyPassword());
        dialog.verifyField()->setText(QStringLiteral("Secret"));
        QVERIFY(dialog.verifyPassword());
    }

    void passwordNewValuePreview_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("salted");
        QTest::newRow("SHA") << QStringLiteral("SHA") << false;
        QTest::newRow("SSHA") << QStringLiteral("SSHA") << true;
        QTest::newRow("MD5") << QStringLiteral("MD5") << false;
        QTest::newRow("SMD5") << QStringLiteral("SMD5") << true;
        QTest::newRow("CRYPT") << QStringLiteral("CRYPT") << true;
    }
    void passwordNewValuePreview()
    {
        QFETCH(QString, method);
        QFETCH(bool, salted);
        PasswordEditorDialog dialog(nullptr, std::nullopt);
        QCOMPARE(dialog.tabs()->count(), 1);
        dialog.methodCombo()->setCurrentText(method);
        // A hashing method without a password gives nothing to store.
        QCOMPARE(dialog.previewField()->text(), QStringLiteral("-"));
        QVERIFY(!dialog.okButton()->isEnabled());
        QVERIFY(!dialog.newSaltButton()->isEnabled());

        QTest::keyClicks(dialog.newPasswordField(), QStringLiteral("n3w pass"));
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(dialog.previewField()->text(), PasswordEditorDialog::maskedText());
        QCOMPARE(dialog.newSaltButton()->isEnabled(), salted);
        QCOMPARE(dialog.newSaltField()->text() == QStringLiteral("-"), !salted);
        dialog.showNewBox()->setChecked(true);
        const QString first = dialog.previewField()->text();
        QVERIFY(first.startsWith(u'{' + method + u'}'));
        if (salted) {
            const QString salt = dialog.newSaltField()->text();
            dialog.newSaltButton()->click();
            QVERIFY(dialog.previewField()->text() != first);
            QVERIFY(dialog.newSaltField()->text() != salt);
        }
        QVERIFY(dialog.newValue()->verify(QStringLiteral("n3w pass")));
        const QString stored = dialog.previewField()->text();
        QCOMPARE(runDialog(dialog, DialogCode::Ok), int(::DialogCode::Ok));
        QCOMPARE(*dialog.getValue(), stored.toUtf8());
    }

    void passwordCancelGivesNothing()
    {
        PasswordEditorDialog dialog(nullptr, QByteArray("{SHA}5en6G6MezRroT3XKqkdPOmY/BfQ="));
        QCOMPARE(dialog.tabs()->count(), 2);
        runDialog(dialog, DialogCode::Cancel, [&] {
            dialog.tabs()->setCurrentIndex(1);
            QTest::keyClicks(dialog.newPasswordField(), QStringLiteral("abc"));
        });
        QVERIFY(!dialog.getValue());
    }

    void passwordEmptyPlainTextIsAnEmptyValue()
    {
        PasswordEditorDialog dialog(nullptr, std::nullopt);
        QVERIFY(dialog.okButton()->isEnabled());
        runDialog(dialog, DialogCode::Ok);
        QVERIFY(dialog.getValue());
        QVERIFY(dialog.getValue()->isEmpty());
    }

    void dnResults()
    {
        const QString dn = QStringLiteral("cn=Jürgen Müller,ou=People,dc=example,dc=com");
        DnEditorDialog ok(nullptr, dn);
        QCOMPARE(ok.windowTitle(), QStringLiteral("DN Editor"));
        QCOMPARE(ok.combo()->currentText(), dn);
        runDialog(ok, ::DialogCode::Ok, [&] { ok.combo()->setEditText(QStringLiteral("ou=Groups,dc=example,dc=com")); });
        QCOMPARE(ok.getValue(), QStringLiteral("ou=Groups,dc=example,dc=com"));

        DnEditorDialog cancelled(nullptr, dn);
        runDialog(cancelled, ::DialogCode::Cancel, [&] { cancelled.combo()->setEditText(QStringLiteral("x=y")); });
        QCOMPARE(cancelled.getValue(), dn);

        DnEditorDialog cleared(nullptr, dn);
        runDialog(cleared, ::DialogCode::Ok, [&] { cleared.button(DnEditorDialog::ClearId)->click(); });
        QCOMPARE(cleared.getValue(), QString());
    }

    void imageSizeTexts_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999 bytes");
        QTest::newRow("1000") << qint64(1000) << QStringLiteral("1000 bytes");
        QTest::newRow("1500") << qint64(1500) << QStringLiteral("1 KB (1500 bytes)");
        QTest::newRow("1500000") << qint64(1500000) << QStringLiteral("1 MB (1500000 bytes)");
    }
    void imageSizeTexts()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        QCOMPARE(ImageEditorDialog::sizeText(size), text);
    }

    void imageNewPictures_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("type");
        QTest::newRow("JPEG kept byte for byte") << QByteArray("JPEG") << QStringLiteral("JPEG");
        QTest::newRow("PNG converted") << QByteArray("PNG") << QStringLiteral("PNG (will be converted to JPEG)");
    }
    void imageNewPictures()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, type);
        if (!QImageWriter::supportedImageFormats().contains("jpeg"))
            QSKIP("no JPEG writer on this machine");
        QTemporaryDir dir;
        QByteArray fileBytes;
        const QString path = writeImage(dir, format.constData(), &fileBytes);
        QVERIFY(!path.isEmpty());
        ImageEditorDialog dialog(nullptr, std::nullopt);
        QCOMPARE(dialog.tabs()->count(), 1);
        QCOMPARE(dialog.tabs()->tabText(0), QStringLiteral("New Image"));
        QVERIFY(!dialog.okButton()->isEnabled());
        QCOMPARE(dialog.newFields().preview->text(), QStringLiteral(" No image selected "));
        dialog.pathField()->setText(dir.filePath(QStringLiteral("missing.png")));
        QCOMPARE(dialog.newFields().preview->text(), QStringLiteral(" Error: File not found "));
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.pathField()->setText(path);
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(dialog.newFields().type->text(), type);
        QCOMPARE(dialog.newFields().width->text(), QStringLiteral("40 Pixel"));
        QCOMPARE(dialog.newFields().height->text(), QStringLiteral("30 Pixel"));
        QCOMPARE(runDialog(dialog, ::DialogCode::Ok), int(::DialogCode::Ok));
        QVERIFY(dialog.getValue());
        QVERIFY(dialog.getValue()->startsWith("\xff\xd8"));
        if (format == "JPEG")
            QCOMPARE(*dialog.getValue(), fileBytes);
    }

    void imageCurrentPictureClearedAndCancelled()
    {
        QTemporaryDir dir;
        QByteArray current;
        QVERIFY(!writeImage(dir, "PNG", &current).isEmpty());
        {
            ImageEditorDialog dialog(nullptr, current);
            QCOMPARE(dialog.tabs()->count(), 2);
            QCOMPARE(dialog.currentFields().type->text(), QStringLiteral("PNG"));
            QCOMPARE(dialog.currentFields().size->text(), ImageEditorDialog::sizeText(current.size()));
            QVERIFY(!dialog.okButton()->isEnabled());
            runDialog(dialog, ::DialogCode::Ok, [&] { dialog.button(ImageEditorDialog::ClearId)->click(); });
            // OK after Clear gives no bytes: the value goes.
            QVERIFY(!dialog.getValue());
            QCOMPARE(dialog.currentFields().type->text(), QStringLiteral("No Image"));
        }
        {
            ImageEditorDialog dialog(nullptr, QByteArray("not a picture"));
            QCOMPARE(dialog.currentFields().preview->text(), QStringLiteral(" Unsupported format "));
            QCOMPARE(dialog.currentFields().size->text(), QStringLiteral("-"));
            runDialog(dialog, ::DialogCode::Cancel);
            QVERIFY(!dialog.getValue());
        }
    }

    void imageThatCannotBeConvertedKeepsTheDialogOpen()
    {
        QTemporaryDir dir;
        const QString path = writeImage(dir, "PNG");
        // A stored format no writer speaks: the conversion must fail.
        ImageEditorDialog dialog(nullptr, QByteArray("old value"), QStringLiteral("NOSUCHFORMAT"));
        dialog.tabs()->setCurrentIndex(1);
        dialog.pathField()->setText(path);
        bool stillOpen = false;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.okButton()->click();
            stillOpen = dialog.isVisible();
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(stillOpen);
        QVERIFY(!dialog.messageLabel()->isHidden());
        QVERIFY(!dialog.getValue());
    }
};

QTEST_MAIN(TestValueEditorDialogs)
#include "tst_ValueEditorDialogs.moc"
