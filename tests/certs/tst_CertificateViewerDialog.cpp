/*
 * Opens the certificate viewer on generated certificates and reads back its tabs, its details
 * table and the files it saves. A Spec describes a certificate and make() turns it into the bytes
 * the dialog is given. Prompts are recorded in asked and answered at once: No to the overwrite
 * question, OK to the rest. The dialogs are built but not shown, so the tests set their widgets
 * from code and emit by hand the signals a user's click would send.
 */
#include "certs/CertManager.h"
#include "certs/CertificateViewerDialog.h"
#include "certs/PliskSecurity.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"

#include "TestCertificates.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace TestCertificates;

class TestCertificateViewerDialog : public QObject
{
    Q_OBJECT

    QStringList asked;

    // One critical and one non-critical extension, so that each of the two extension filters has
    // exactly one row to show.
    static QByteArray certificate()
    {
        Spec spec;
        spec.extensions = {{"basicConstraints", true, "CA:TRUE,pathlen:1", {}},
                           {"subjectAltName", false, "DNS:a.example.org", {}}};
        return make(spec);
    }

    // Reads column 0 through the model the table is using, so the result follows the current
    // filter and sort order.
    static QStringList shownNames(CertificateViewerDialog &dialog)
    {
        QStringList names;
        auto *model = dialog.detailsTable()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            names.append(model->index(i, 0).data().toString());
        return names;
    }

    // Setting the index from code does not emit textActivated, so the signal is sent as well. The
    // choice must match an entry's text exactly, since findText gives -1 otherwise.
    static void choose(CertificateViewerDialog &dialog, const QString &choice)
    {
        QComboBox *combo = dialog.showCombo();
        combo->setCurrentIndex(combo->findText(choice));
        Q_EMIT combo->textActivated(choice);
    }

private Q_SLOTS:
    void init()
    {
        asked.clear();
        Prompts::setAnswerer([this](const PromptRequest &r) {
            asked.append(r.title + QStringLiteral(": ") + r.message);
            // Answering No here lets a test prove that an existing file is left alone.
            return r.title == QLatin1String("overwrite?") ? int(DialogCode::No) : int(DialogCode::Ok);
        });
    }
    void cleanup() { Prompts::setAnswerer({}); }

    void tabsShowTheCertificate()
    {
        CertificateViewerDialog dialog(nullptr, certificate(), QStringLiteral("x"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Certificate"));
        QCOMPARE(dialog.issuedTo()->text(), QStringLiteral("CN=Generated"));
        // The top of the tree is the issuer and its child the subject. This certificate has the
        // same common name for both.
        QCOMPARE(dialog.pathTree()->topLevelItem(0)->text(0), QStringLiteral("CN=Generated"));
        QCOMPARE(dialog.pathTree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("CN=Generated"));
        QCOMPARE(dialog.statusField()->text(), QStringLiteral("This certificate is OK"));
        // Eight version 1 fields in rows 0 to 7, two extensions, and two thumbprint properties
        // make 12. Row 8, used below, is therefore the first extension.
        QCOMPARE(dialog.detailsTable()->model()->rowCount(), 12);
        // The Value column shows an extension on one line, the text under
        // the table every line of it.
        QCOMPARE(dialog.detailsTable()->model()->index(8, 1).data().toString(),
                 QStringLiteral("CA: true, Path Length Constraint: 1"));
        // Selecting a row is what fills the text below the table.
        dialog.detailsTable()->selectRow(8);
        QCOMPARE(dialog.valueText()->toPlainText(), QStringLiteral("CA: true\nPath Length Constraint: 1"));
    }

    void filtersOneAtATime()
    {
        CertificateViewerDialog dialog(nullptr, certificate(), QString());
        choose(dialog, QStringLiteral("Critical Extensions Only"));
        QCOMPARE(shownNames(dialog), QStringList{"Basic Constraints"});
        // This choice leaves out the critical extension, so the two extension filters do not
        // overlap.
        choose(dialog, QStringLiteral("Extensions Only"));
        QCOMPARE(shownNames(dialog), QStringList{"Subject Alternative Name"});
        choose(dialog, QStringLiteral("Version 1 Fields Only"));
        QCOMPARE(shownNames(dialog).size(), 8);
        QCOMPARE(shownNames(dialog).last(), QStringLiteral("Public Key"));
        choose(dialog, QStringLiteral("Properties Only"));
        QCOMPARE(shownNames(dialog), (QStringList{"Thumbprint Algorithm", "Thumbprint"}));
        choose(dialog, QStringLiteral("<All>"));
        QCOMPARE(shownNames(dialog).size(), 12);
        // Field sorts ascending, descending, then back to the rows' order.
        auto *header = dialog.detailsTable()->horizontalHeader();
        // The header is clicked three times, with the sort state carried over from one click to
        // the next.
        Q_EMIT header->sectionClicked(0);
        QCOMPARE(shownNames(dialog).first(), QStringLiteral("Basic Constraints"));
        Q_EMIT header->sectionClicked(0);
        QCOMPARE(shownNames(dialog).first(), QStringLiteral("Version"));
        // "Version" comes first both in descending order and in the rows' own order, so the second
        // row is what tells the two apart: "Valid To" when sorted, "Serial Number" when not.
        QCOMPARE(shownNames(dialog).at(1), QStringLiteral("Valid To"));
        Q_EMIT header->sectionClicked(0);
        QCOMPARE(shownNames(dialog).at(1), QStringLiteral("Serial Number"));
    }

    // Each row's kind has its own image, and only the Field column shows one.
    void fieldImagesFollowTheRowKind()
    {
        CertificateViewerDialog dialog(nullptr, certificate(), QString());
        auto *model = dialog.detailsTable()->model();
        // The images seen so far. Each new one is compared pixel by pixel with all of them, so two
        // kinds sharing a picture would fail.
        QList<QImage> images;
        for (const QString &choice : {QStringLiteral("Critical Extensions Only"), QStringLiteral("Extensions Only"),
                                      QStringLiteral("Version 1 Fields Only"), QStringLiteral("Properties Only")}) {
            choose(dialog, choice);
            QVERIFY(model->rowCount() > 0);
            const QImage image =
                model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY(!images.contains(image));
            images.append(image);
            QVERIFY(model->index(0, 1).data(Qt::DecorationRole).isNull());
        }
    }

    // Whom a certificate names: its common name (the host someone checks
    // it for) wherever it stands, every alternative name, and no control
    // character that would make a name read as another.
    void namesAsTheyAre()
    {
        Spec spec;
        spec.subjectCn = "localhost";
        spec.subjectO = "Peltar, Test";
        // The bytes e2 80 ae are U+202E, which reverses the direction of the text after it. The
        // literal is split in two because the A and C would otherwise be read as more hex digits
        // of the escape.
        spec.issuerCn = "Issuing \xe2\x80\xae" "AC";
        spec.extensions = {{"subjectAltName", false, "IP:127.0.0.1,DNS:localhost", {}}};
        CertificateViewerDialog dialog(nullptr, make(spec), QString());
        QCOMPARE(dialog.issuedTo()->text(), QStringLiteral("CN=localhost"));
        QCOMPARE(dialog.pathTree()->topLevelItem(0)->text(0), QStringLiteral("CN=Issuing \\u202EAC"));
        QAbstractItemModel *model = dialog.detailsTable()->model();
        QStringList values;
        // The raw character must be missing from the value of every row, not only from the one
        // with the alternative names.
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->index(i, 0).data().toString() == QLatin1String("Subject Alternative Name"))
                values.append(model->index(i, 1).data().toString());
            QVERIFY(!model->index(i, 1).data().toString().contains(QChar(0x202E)));
        }
        QCOMPARE(values, QStringList{"ipAddress: 127.0.0.1, dNSName: localhost"});
        // The program's own test certificate names its organisation first.
        CertificateViewerDialog own(nullptr, CertManager::testCertificate(), QString());
        QCOMPARE(own.issuedTo()->text(), QStringLiteral("CN=Test Certificate"));
        // The escaped comma belongs to the value, so the "CN=x" after it is not a common name.
        // With no common name present, the first part of the name is shown and OU=y is dropped. In
        // the next case the CN is found although it shares its part with an OU.
        QCOMPARE(CertificateViewerDialog::shownName(QStringLiteral("O=Doe\\, CN=x,OU=y")), QStringLiteral("O=Doe\\, CN=x"));
        QCOMPARE(CertificateViewerDialog::shownName(QStringLiteral("OU=a+CN=b,O=c")), QStringLiteral("CN=b"));
    }

    void validityAndEmptyNames()
    {
        Spec expired;
        // The offsets are in seconds and 86400 is one day, so this certificate was valid from ten
        // days ago until yesterday. The second one below starts tomorrow.
        expired.notBeforeOffset = -86400 * 10;
        expired.notAfterOffset = -86400;
        expired.subjectCn = "Only";
        expired.subjectO.clear();
        CertificateViewerDialog old(nullptr, make(expired), QString());
        QCOMPARE(old.statusField()->text(), QStringLiteral("This certificate is expired"));
        QCOMPARE(old.issuedTo()->text(), QStringLiteral("CN=Only"));
        Spec future;
        future.notBeforeOffset = 86400;
        future.subjectCn.clear();
        future.subjectO.clear();
        future.issuerCn = "Issuer";
        CertificateViewerDialog early(nullptr, make(future), QString());
        QCOMPARE(early.statusField()->text(), QStringLiteral("This certificate is not yet valid"));
        // A subject with no parts gives empty text in both places, and the dialog still opens.
        QCOMPARE(early.issuedTo()->text(), QString());
        QCOMPARE(early.pathTree()->topLevelItem(0)->child(0)->text(0), QString());
    }

    // A name ending in .der or .pem is kept, in any case of letters for the PEM row, and any other
    // gets .der added: "x.txt" becomes "x.txt.der". The ending also decides the format of the
    // contents.
    void copyToFileNaming_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("pem");
        QTest::newRow("no extension") << "server" << "server.der" << false;
        QTest::newRow("PEM in capitals") << "Server.PEM" << "Server.PEM" << true;
        QTest::newRow("der") << "x.der" << "x.der" << false;
        QTest::newRow("other extension") << "x.txt" << "x.txt.der" << false;
    }

    void copyToFileNaming()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(bool, pem);
        // Each row has an empty folder of its own, so the overwrite question never comes up and
        // the success message is the only prompt.
        QTemporaryDir dir;
        const QByteArray der = certificate();
        CertificateViewerDialog dialog(nullptr, der, QString());
        dialog.saveCertificate(dir.filePath(chosen));
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pem ? *PliskSecurity::convertToPEMCertificate(der) : der);
        QCOMPARE(asked, QStringList{"Save File: Certificate saved successfully"});
    }

    void copyToFileKeepsAnExistingFileOnNo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.der"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        // Closing writes the bytes out before the dialog looks at the file. The same object is
        // opened again for reading at the end.
        old.close();
        CertificateViewerDialog dialog(nullptr, certificate(), QStringLiteral("kept.der"));
        // Through the real file dialog, as the button opens it.
        QString title;
        qsizetype filters = 0;
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        // copyToFile() blocks in the modal file dialog, so the timer works from inside that
        // dialog's event loop, checking every 10 ms until the dialog is there. The lambda uses
        // local variables by reference, so the timer is stopped as soon as the call returns.
        connect(poll, &QTimer::timeout, this, [&] {
            if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                title = files->windowTitle();
                filters = files->nameFilters().size();
                files->selectFile(path);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(files, "accept");
            }
        });
        poll->start();
        dialog.copyToFile();
        poll->stop();
        poll->deleteLater();
        QCOMPARE(title, QStringLiteral("Save"));
        QCOMPARE(filters, 3);
        // The question is the only prompt: after No, there is no message that a file was saved.
        QCOMPARE(asked, QStringList{"overwrite?: File exists, do you want to overwrite?"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void saveFailureShowsItsErrorDialog()
    {
        CertificateViewerDialog dialog(nullptr, certificate(), QString());
        // The folder does not exist, so the file cannot be created. The single prompt must be the
        // error, with no success message after it.
        dialog.saveCertificate(QStringLiteral("/nonexistent-folder/x.der"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("Error occured while saving certificate: ")));
    }
};

// The dialogs are widgets, so this needs a full QApplication.
QTEST_MAIN(TestCertificateViewerDialog)
#include "tst_CertificateViewerDialog.moc"
