/*
 * Checks the dialog that ticks attribute names in a table, and the text file such a choice is
 * saved to and opened from. The dialog gets a fixed list of names and needs no server; the files
 * live in one temporary directory. Data-driven tests cover the file format, while others work the
 * filter, Select All and Show All or go through file dialogs, where a timer must be started before
 * the call that blocks. Prompts go to a collecting answerer, except in the junk file test, which
 * removes it to get the real message box.
 */
#include "edit/AttributeListFile.h"
#include "edit/AttributeSelectionDialog.h"

#include "ui/Prompts.h"

#include "ModalDialogs.h"
#include "TestSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

namespace {

// The order matters: ticked and joined names come back in this order, whatever order they were
// ticked or listed in. The mixed spellings commonName and Co-Name serve the filter test.
const QStringList kNames{QStringLiteral("objectclass"), QStringLiteral("cn"), QStringLiteral("commonName"),
                         QStringLiteral("Co-Name"), QStringLiteral("mail"), QStringLiteral("sn")};

// Gives empty bytes when the file can't be opened, so a missing file fails a comparison with any
// expected content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAttributeSelectionDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<PromptRequest> m_prompts;

    // Message boxes are answered and kept in m_prompts.
    void answerPrompts()
    {
        // Captures this, so cleanupTestCase has to remove the answerer before the test object is
        // destroyed.
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_prompts << request;
            return 0;
        });
    }

    // Replaces any earlier file of that name and returns its path, or an empty string when it
    // can't be opened. The QFile closes on return, so the content is on disk before the caller
    // opens it.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(content);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { answerPrompts(); }
    void cleanupTestCase() { Prompts::setAnswerer({}); }
    void init() { m_prompts.clear(); }

    void savedListIsExact_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QByteArray>("content");
        // With nothing ticked the header line still ends in a newline; with names there is no
        // newline after the last one.
        QTest::newRow("none") << QStringList() << QByteArray("AttributeFilter\n");
        QTest::newRow("two") << QStringList{"mail", "cn"} << QByteArray("AttributeFilter\ncn,mail");
    }
    void savedListIsExact()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QByteArray, content);
        // The "two" row passes mail before cn, while the file must read cn,mail as in kNames.
        AttributeSelectionDialog dialog(nullptr, kNames, nullptr, ticked);
        // Sorted by name, descending: the list keeps the names' order.
        for (int i = 0; i < 2; ++i)
            Q_EMIT dialog.table()->horizontalHeader()->sectionClicked(1);
        const QString path = m_dir.filePath(AttributeListFile::defaultFileName());
        QVERIFY(dialog.saveList(path));
        QCOMPARE(contentOf(path), content);
        // The header is 15 characters plus a newline, so mid(16) leaves the names alone:
        // "cn,mail", or nothing for the "none" row.
        QCOMPARE(dialog.joinedNames(), QString::fromUtf8(content.mid(16)));
    }

    void openedListTicksItsNames_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("told");
        QTest::newRow("list") << QByteArray("AttributeFilter\ncn,sn,mail") << QStringList{"cn", "mail", "sn"} << QString();
        // Names are not trimmed: " sn" with its blank is not sn, so only cn is ticked.
        QTest::newRow("blank kept") << QByteArray("AttributeFilter\ncn, sn") << QStringList{"cn"} << QString();
        QTest::newRow("last line wins") << QByteArray("cn\nAttributeFilter\nmail") << QStringList{"mail"} << QString();
        // Carriage returns must not stick to a name, or cn here would not match, and the final
        // line end must not count as an empty last line.
        QTest::newRow("carriage returns") << QByteArray("AttributeFilter\r\nsn,cn\r\n") << QStringList{"cn", "sn"}
                                          << QString();
        // What ticks nothing is said: the table alone would show nothing.
        QTest::newRow("header only") << QByteArray("AttributeFilter") << QStringList() << "holds no attribute list";
        // Names are matched by exact case, so CN and Mail tick nothing although cn and mail are in
        // the table.
        QTest::newRow("case counts") << QByteArray("AttributeFilter\nCN,Mail") << QStringList()
                                     << "None of the names in";
        // One byte over the limit is enough to be refused.
        QTest::newRow("too large") << QByteArray(AttributeListFile::MaxFileBytes + 1, 'a') << QStringList()
                                   << "larger than";
    }
    void openedListTicksItsNames()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, ticked);
        QFETCH(QString, told);
        const QString path = writeFile(QStringLiteral("open.txt"), content);
        AttributeSelectionDialog dialog(nullptr, kNames);
        // Only the file that is too large makes openList return false. A file that ticks nothing
        // still counts as opened, even though the user is told about it.
        QCOMPARE(dialog.openList(path), told != QLatin1String("larger than"));
        QCOMPARE(dialog.tickedNames(), ticked);
        QCOMPARE(m_prompts.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty()) {
            QVERIFY2(m_prompts.first().message.contains(told) && m_prompts.first().message.contains(path),
                     qPrintable(m_prompts.first().message));
        }
        // Only the ticked rows are shown until Show All.
        QCOMPARE(dialog.shownRowCount(), ticked.size());
        // Show All is enabled whenever rows are hidden, and goes off again once all six are back.
        QVERIFY(dialog.showAllButton()->isEnabled());
        dialog.showAll();
        QCOMPARE(dialog.shownRowCount(), kNames.size());
        QVERIFY(!dialog.showAllButton()->isEnabled());
    }

    // The tool bar's open item on a file of junk: the real message box says
    // so over the picker.
    void junkFileIsTold()
    {
        Prompts::setAnswerer({});
        // Puts the collecting answerer back on every way out, including a QVERIFY that returns
        // early; later tests would otherwise meet real message boxes.
        const auto answerAgain = qScopeGuard([this] { answerPrompts(); });
        // The length is passed because the bytes contain a zero, at which a plain C string would
        // end.
        const QString path = writeFile(QStringLiteral("junk.txt"), QByteArray("\x7f\x45\x4c\x46\x02\x01\x00\xff\xfe", 9));
        // The file dialog starts in the file's folder.
        std::unique_ptr<SettingsStore> settings = makeTestSettings(m_dir.filePath(QStringLiteral("junk-settings")));
        settings->preferences().saveDialog = path;
        AttributeSelectionDialog dialog(nullptr, kNames, settings.get());
        dialog.show();
        QToolButton *open = nullptr;
        for (QToolButton *button : dialog.findChildren<QToolButton *>())
            if (button->toolTip() == QLatin1String("Open Attribute List"))
                open = button;
        QVERIFY(open);
        QString text;
        // Types the file's name into the file dialog and accepts it.
        QTimer *answer = whenModalShows<QFileDialog>(this, [path](QFileDialog *files) {
            // This is the object name inside Qt's own file dialog; a native dialog has no such
            // child.
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QFileInfo(path).fileName());
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        QTimer *told = closeMessageBoxWhenShown(this, nullptr, &text);
        QTest::mouseClick(open, Qt::LeftButton);
        QTRY_VERIFY(!text.isEmpty());
        // Stopped so that neither timer can act on a dialog of a later test.
        answer->stop();
        told->stop();
        QVERIFY2(text.contains(path), qPrintable(text));
        QCOMPARE(dialog.shownRowCount(), 0);
    }

    void filterAndSelectAllWorkOnTheShownRows()
    {
        AttributeSelectionDialog dialog(nullptr, kNames);
        QVERIFY(!dialog.showAllButton()->isEnabled());
        dialog.filterField()->setText(QStringLiteral("Co"));
        // commonName and Co-Name are left, so the filter ignores case.
        QCOMPARE(dialog.shownRowCount(), 2);
        QVERIFY(dialog.showAllButton()->isEnabled());
        // Select All reaches just the two rows the filter shows; the other four stay unticked.
        dialog.selectAllBox()->setChecked(true);
        QCOMPARE(dialog.tickedNames(), (QStringList{QStringLiteral("commonName"), QStringLiteral("Co-Name")}));
        dialog.showAll();
        QVERIFY(dialog.filterField()->text().isEmpty());
        QCOMPARE(dialog.shownRowCount(), kNames.size());
        dialog.selectAllBox()->setChecked(false);
        QVERIFY(dialog.tickedNames().isEmpty());
    }

    // After Open only the ticked rows are shown; unticking them all with
    // Select All unticks every one, so OK returns none of them.
    void selectAllInTheTickedViewReachesEveryRow()
    {
        const QString path = m_dir.filePath(QStringLiteral("four.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("AttributeFilter\ncn,commonName,mail,sn");
        file.close();
        AttributeSelectionDialog dialog(nullptr, kNames);
        dialog.show();
        QVERIFY(dialog.openList(path));
        QCOMPARE(dialog.shownRowCount(), 4);
        // The first click sets the box and leaves the four ticks as they are; the second clears
        // it.
        QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
        QCOMPARE(dialog.tickedNames().size(), 4);
        QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
        QVERIFY(!dialog.selectAllBox()->isChecked());
        // Unticked rows drop out of this view. Unticking shown rows by a rising index would skip
        // some: cn goes, commonName moves up to row 0, mail is taken next, and commonName and sn
        // would stay ticked.
        QCOMPARE(dialog.tickedNames(), QStringList());
        QCOMPARE(dialog.shownRowCount(), 0);
        QCOMPARE(dialog.joinedNames(), QString());
    }

    void cancelledSaveKeepsTheRememberedFolder()
    {
        std::unique_ptr<SettingsStore> settings = makeTestSettings(m_dir.filePath(QStringLiteral("settings")));
        const QString remembered = m_dir.filePath(QStringLiteral("kept/AttributeList.txt"));
        settings->preferences().saveDialog = remembered;
        AttributeSelectionDialog dialog(nullptr, kNames, settings.get(), {QStringLiteral("cn")});
        bool asked = false;
        // Queued before the blocking call below, so it runs in the file dialog's event loop, waits
        // until that dialog is active and closes it as a cancel.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            asked = true;
            QApplication::activeModalWidget()->close();
        });
        dialog.chooseFileAndSave();
        // Without this check, a save that never opened a dialog would pass the comparison below as
        // well.
        QVERIFY(asked);
        QCOMPARE(settings->preferences().saveDialog, remembered);
    }
};

QTEST_MAIN(TestAttributeSelectionDialog)
#include "tst_AttributeSelectionDialog.moc"
