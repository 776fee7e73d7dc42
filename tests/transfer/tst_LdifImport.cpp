/*
 * Runs LDIF imports against a live slapd and compares what the dialog or the bare importer reports
 * with what the directory and the log file then hold. initTestCase opens two connections, one
 * handed to the code under test and one for building and inspecting a scratch subtree; tests that
 * import records put them below an ou of their own there, so their names cannot collide. A dialog
 * test writes an LDIF file, starts the import, waits until it ends or stops, then checks rows,
 * pane, message and entries. The logging switch, the prompt answerer and the settings are shared
 * by all tests, so a test that changes one puts it back.
 */
#include "certs/CertManager.h"
#include "transfer/LdifImportDialog.h"
#include "transfer/LdifImporter.h"
#include "transfer/LdifReader.h"

#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"

#include "LinkClick.h"
#include "RootConnection.h"
#include "TestServer.h"
#include "TestSettings.h"
#include "TestTree.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTest>

#include <algorithm>
#include <memory>

// Clicks a button the moment it is enabled, before anything else runs.
class ClickWhenEnabled : public QObject
{
public:
    // Parented to the button, so the button deletes it; a caller may create one with new and keep
    // only a plain pointer for reading the count.
    explicit ClickWhenEnabled(QPushButton *button) : QObject(button), m_button(button)
    {
        button->installEventFilter(this);
    }
    // Raised before click() is called, so the count is already right if the click itself leads to
    // another enabling.
    int clicks = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // EnabledChange arrives when the button is disabled too, hence the isEnabled() test. Qt
        // delivers the event from inside setEnabled(), so the click runs nested in the very code
        // that enabled the button, earlier than any queued event could.
        if (watched == m_button && event->type() == QEvent::EnabledChange && m_button->isEnabled()
            && m_button->isVisible()) {
            ++clicks;
            m_button->click();
        }
        // The event is only watched, not consumed: the button still handles it and repaints
        // itself.
        return false;
    }

private:
    QPushButton *m_button;
};

// The LDIF import against the fixture: its dialog in table and log-only
// mode, stopping at failures with Skip and Skip All Errors, Cancel midway,
// referrals and request controls, unreadable files, and a file written by
// ldapsearch imported and read back entry for entry.
class TestLdifImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    LdapConnection m_admin;  // the dialogs' connection
    LdapConnection m_check;  // the test's own look at the directory
    // Built on m_check and declared after it, so it is also destroyed before the connection it
    // uses.
    std::unique_ptr<TestTree> m_tree;
    std::unique_ptr<SettingsStore> m_settings;
    // Goes up by one with each log made by newLog(), which keeps the log names apart.
    int m_logCount = 0;

    const TestServer &server() { return TestServer::shared(); }

    static void connectAsAdmin(LdapConnection &c)
    {
        const TestServer &s = TestServer::shared();
        connectAsRoot(c, s);
    }

    // Opening for writing truncates, so a name used twice, as by a test with two data rows, holds
    // only the latest text. qFatal() is used because QVERIFY returns without a value and so cannot
    // stand in a function that returns the path. The file is closed, and so complete on disk, when
    // the function returns.
    QString writeFile(const QString &name, const QByteArray &text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // n person records under parent, content or change form.
    static QByteArray people(const QString &parent, int n, bool changes, const QString &prefix = QStringLiteral("p"))
    {
        // Names count from zero: n = 2 with the default prefix gives cn=p0 and cn=p1. Two calls
        // with the same parent and prefix repeat the same DNs, which is how a test gets a
        // duplicate on purpose.
        QByteArray text;
        for (int i = 0; i < n; ++i) {
            const QByteArray cn = (prefix + QString::number(i)).toUtf8();
            text += "dn: cn=" + cn + "," + parent.toUtf8() + "\n";
            if (changes)
                text += "changetype: add\n";
            // The blank line ends the record, so the results of several calls can be joined into
            // one file.
            text += "objectClass: person\ncn: " + cn + "\nsn: " + cn + "\n\n";
        }
        return text;
    }

    // A session log of its own (and so a log file of its own) per dialog.
    std::unique_ptr<SessionLog> newLog()
    {
        // The dialogs are given only a raw pointer to the log, so a caller creates the log first
        // and keeps it until the dialog is gone.
        auto log = std::make_unique<SessionLog>(QStringLiteral("LdifImport%1").arg(++m_logCount));
        log->waitForBackgroundWork();
        return log;
    }

    // Opens the file afresh at each call and so sees what has been written up to then. A file that
    // cannot be opened gives an empty string, which makes the callers' counts and searches fail.
    static QString fileText(const SessionLog &log)
    {
        QFile file(log.filePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Entering the name is enough to enable the start button. The function returns right after the
    // click, so a test has to call waitIdle() or wait on some other sign before it looks at
    // results.
    static void startImport(LdifImportDialog &dialog, const QString &file)
    {
        dialog.fileCombo()->setEditText(file);
        QVERIFY(dialog.startButton()->isEnabled());
        QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
    }

    // Clicking a hidden or disabled button would achieve nothing, and the test would fail only
    // later and less clearly, so both states are checked first.
    static void press(LdifImportDialog &dialog, int id)
    {
        QPushButton *button = dialog.button(id);
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Until the run ended or stopped at a failure.
    static void waitIdle(LdifImportDialog &dialog)
    {
        // isRunning() is false both after the last record and at a failure that waits for Skip;
        // callers tell the two apart by the rows and buttons. The events still queued are then
        // delivered, so that the widgets are up to date when they are checked.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRunning(), 20000);
        QCoreApplication::processEvents();
    }

    // The pane holds one line per record handled; dropping empty parts keeps a trailing line break
    // from counting as a further line.
    static QStringList paneLines(const LdifImportDialog &dialog)
    {
        return dialog.messagesText()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Counts the entries directly below dn, without dn itself. Asking for the attribute "1.1" is
    // the LDAP way to request no attributes, so only the names travel. It uses the test's own
    // connection and therefore sees what the server holds, whatever the dialog believes.
    int childCount(const QString &dn)
    {
        LdapSearchResults r = m_check.search(dn, LdapConnection::ScopeOneLevel, {}, {QStringLiteral("1.1")}, false);
        int n = 0;
        while (r.hasMore()) {
            r.next();
            ++n;
        }
        return n;
    }

    bool exists(const QString &dn) { return TestTree::exists(m_check, dn); }

private Q_SLOTS:
    void initTestCase()
    {
        // When a check in initTestCase fails, Qt Test runs none of the test functions, so a
        // missing server gives one clear message and not a string of failures.
        QVERIFY2(server().isValid(), "the slapd fixture did not run");
        QVERIFY(m_dir.isValid());
        // Log files go to logs/ in the settings folder.
        CertManager::setHomeFolder(m_dir.path());
        // Has to be in place before the first SessionLog is made, since the tests read the log
        // files back.
        SessionLog::setLogToFileSource([] { return true; });
        LdapConnection::ignoreSigpipe();
        connectAsAdmin(m_admin);
        connectAsAdmin(m_check);
        m_tree = std::make_unique<TestTree>(m_check, QStringLiteral("test-LdifImport"));
        m_settings = makeTestSettings(m_dir.filePath(QStringLiteral("settings")));
        // With the tip off, a click on Start leads straight to the import. Only
        // unreadableFileAndTheTip turns it on, and turns it off again.
        m_settings->preferences().showLdifTip = false;
    }

    void cleanupTestCase()
    {
        // Dropped here, while the connection it was built on is still there, and not left to the
        // destruction of the test object.
        m_tree.reset();
        Prompts::setAnswerer({});
    }

    void contentFileInTableMode()
    {
        const QString parent = m_tree->addOu(QStringLiteral("content"), m_tree->dn());
        const QString file = writeFile(QStringLiteral("content.ldif"), people(parent, 30, false));
        auto log = newLog();
        LdifImportDialog dialog(nullptr, &m_admin, log.get(), QStringLiteral("conn"), *m_settings);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ldif Import"));
        QCOMPARE(dialog.message(), QStringLiteral("Please select the ldif file to import records from"));
        QVERIFY(!dialog.button(LdifImportDialog::SkipId)->isVisible());
        startImport(dialog, file);
        waitIdle(dialog);

        QCOMPARE(childCount(parent), 30);
        QCOMPARE(dialog.rows().size(), 30);
        // A record that was applied shows the status "Working"; only a failed one shows "Error".
        // Content records carry no changetype and count as adds.
        for (const SqlAffectedEntry &row : dialog.rows()) {
            QCOMPARE(row.status, QStringLiteral("Working"));
            QCOMPARE(row.action.value_or(QString()), QStringLiteral("ADD Entry"));
        }
        QCOMPARE(dialog.table()->model()->rowCount(), 30);
        QVERIFY(!dialog.table()->model()->index(0, 0).data(Qt::DecorationRole).isNull());
        // The Status and Action headers and the actions are shown whole.
        const QHeaderView *header = dialog.table()->horizontalHeader();
        for (int column : {0, 2})
            QVERIFY2(dialog.table()->columnWidth(column) >= header->sectionSizeHint(column), qPrintable(QString::number(column)));
        QVERIFY(dialog.table()->columnWidth(2)
                > dialog.table()->fontMetrics().horizontalAdvance(QStringLiteral("ADD Entry")));
        const QStringList lines = paneLines(dialog);
        QCOMPARE(lines.size(), 30);
        QCOMPARE(lines.first(), QStringLiteral(" Successfully Processed: cn=p0,") + parent);
        QCOMPARE(dialog.message(), QStringLiteral("30 successfull - 0 error(s)"));
        QCOMPARE(dialog.startButton()->text(), QStringLiteral("Start Importing..."));
        QCOMPARE(dialog.button(LdifImportDialog::CloseId)->text(), QStringLiteral("Close"));
        QCOMPARE(m_settings->getLdifImportFileNames(QStringLiteral("conn")).first(), file);
        // The same 30 lines reach the log file, time-stamped.
        const QString logged = fileText(*log);
        // Only the text after the bar is matched, as the time stamp before it differs from line to
        // line.
        QCOMPARE(logged.count(QStringLiteral("|   Successfully Processed: cn=p")), 30);

        // A second run reads the file anew and goes on counting: the first
        // record exists now, and the run stops there.
        startImport(dialog, file);
        waitIdle(dialog);
        // Rows and counts add up over the runs of one dialog: 30 from the first run plus the one
        // record that failed make 31 rows, and the 30 successes stay in the message.
        QCOMPARE(dialog.rows().size(), 31);
        QCOMPARE(dialog.rows().last().status, QStringLiteral("Error"));
        QCOMPARE(dialog.message(), QStringLiteral("30 successfull - 1 error(s)"));
        QVERIFY(dialog.button(LdifImportDialog::SkipId)->isVisible());
        // A run stopped at a failure is still open: the close button offers Cancel and Start stays
        // disabled until the run is skipped onward or given up.
        QCOMPARE(dialog.button(LdifImportDialog::CloseId)->text(), QStringLiteral("Cancel"));
        QVERIFY(!dialog.startButton()->isEnabled());
        dialog.done(LdifImportDialog::CloseId);
    }

    // Adds, modifies, a duplicate, a missing entry, a malformed record, a
    // rename, a referral and request controls, through Skip and Skip All
    // Errors.
    void openLogFileSaysWhenThereIsNone()
    {
        // Logging to files is off only while this one log is constructed. The test relies on a log
        // keeping the choice it found then, so the switch goes back on at once for the tests that
        // follow.
        SessionLog::setLogToFileSource([] { return false; });
        SessionLog quiet(QStringLiteral("LdifImportQuiet"));
        SessionLog::setLogToFileSource([] { return true; });
        LdifImportDialog dialog(nullptr, &m_admin, &quiet, QStringLiteral("conn"), *m_settings);
        dialog.show();
        QVERIFY(LinkClick::click(&dialog, QStringLiteral("Open Log File")));
        QCOMPARE(dialog.message(), QStringLiteral("There is no log file: logging to files is off (Preferences, Logging)"));
    }

    // Twelve records give rows 0 to 11. Rows 3, 4, 5, 8 and 10 are meant to fail: the duplicate
    // add, the missing entry, the malformed modify, the change below a referral and the unknown
    // critical control. The other seven succeed, so adding, removing or moving a record shifts the
    // row numbers and both counts checked below.
    void changeFileStopsAtFailures()
    {
        const QString p = m_tree->addOu(QStringLiteral("changes"), m_tree->dn());
        const QByteArray P = p.toUtf8();
        // This control makes the server treat a referral object as an ordinary entry, and the
        // trailing "true" marks it critical. Without it, the later delete of ou=ref would be
        // answered with a referral.
        const QByteArray manageDsaIt = "control: 2.16.840.1.113730.3.4.2 true\n";
        QByteArray text;
        text += "dn: cn=alpha," + P + "\nchangetype: add\nobjectClass: person\ncn: alpha\nsn: a\n\n";
        text += "dn: cn=beta," + P + "\nchangetype: add\nobjectClass: person\ncn: beta\nsn: b\n\n";
        text += "dn: cn=alpha," + P + "\nchangetype: modify\nreplace: description\ndescription: changed\n-\n\n";
        text += "dn: cn=alpha," + P + "\nchangetype: add\nobjectClass: person\ncn: alpha\nsn: a\n\n";
        text += "dn: cn=missing," + P + "\nchangetype: modify\nreplace: sn\nsn: x\n-\n\n";
        const int badLine = int(text.count('\n')) + 2; // after a comment line
        text += "# a group head without a colon\n";
        text += "dn: cn=beta," + P + "\nchangetype: modify\nreplace sn\nsn: x\n-\n\n";
        text += "dn: cn=beta," + P + "\nchangetype: modrdn\nnewrdn: cn=gamma\ndeleteoldrdn: 1\n\n";
        text += "dn: ou=ref," + P + "\n" + manageDsaIt
                + "changetype: add\nobjectClass: referral\nobjectClass: extensibleObject\nou: ref\n"
                  "ref: ldap://elsewhere.invalid/ou=ref,dc=example,dc=com\n\n";
        // Names an entry below the referral object and carries no control, so the server answers
        // with the referral. The host in it ends in .invalid, a domain reserved never to resolve,
        // so the reference cannot lead to a real server.
        text += "dn: cn=x,ou=ref," + P + "\nchangetype: modify\nreplace: sn\nsn: x\n-\n\n";
        text += "dn: ou=ref," + P + "\n" + manageDsaIt + "changetype: delete\n\n";
        // The server has to refuse a critical control it does not know, so this delete fails and
        // cn=gamma is still there at the end.
        text += "dn: cn=gamma," + P + "\ncontrol: 1.2.3.4.5.6.7 true\nchangetype: delete\n\n";
        text += "dn: cn=alpha," + P + "\nchangetype: delete\n\n";
        const QString file = writeFile(QStringLiteral("changes.ldif"), text);

        auto log = newLog();
        LdifImportDialog dialog(nullptr, &m_admin, log.get(), QStringLiteral("conn"), *m_settings);
        dialog.show();
        startImport(dialog, file);
        waitIdle(dialog);
        // Stopped at the duplicate, with what came before applied.
        QCOMPARE(dialog.rows().size(), 4);
        QCOMPARE(m_check.read(QStringLiteral("cn=alpha,") + p).attribute(QStringLiteral("description"))->stringValue(),
                 QStringLiteral("changed"));
        QCOMPARE(dialog.rows().at(3).status, QStringLiteral("Error"));
        QCOMPARE(dialog.rows().at(3).message.value_or(QString()), QStringLiteral("Entry Already Exists"));
        QCOMPARE(paneLines(dialog).last(),
                 QStringLiteral("Error: Entry Already Exists - Unable to process cn=alpha,") + p);
        // The mode cannot be switched while a run is stopped halfway through a file.
        QVERIFY(!dialog.logOnlyBox()->isEnabled());

        // Skip: on to the next failure.
        press(dialog, LdifImportDialog::SkipId);
        waitIdle(dialog);
        QCOMPARE(dialog.rows().size(), 5);
        // The duplicate is passed over, not tried again: one press of Skip gives exactly one more
        // row, the next failing record.
        QCOMPARE(dialog.rows().at(4).dn, QStringLiteral("cn=missing,") + p);
        QCOMPARE(dialog.rows().at(4).action.value_or(QString()), QStringLiteral("Modify Entry"));
        QCOMPARE(dialog.rows().at(4).message.value_or(QString()), QStringLiteral("No Such Object"));
        QVERIFY(dialog.button(LdifImportDialog::SkipId)->isEnabled());

        // Skip All Errors: to the end of the file, never stopping again.
        press(dialog, LdifImportDialog::SkipAllErrorsId);
        waitIdle(dialog);
        QCOMPARE(dialog.startButton()->text(), QStringLiteral("Start Importing..."));
        QVERIFY(dialog.startButton()->isEnabled());
        QVERIFY(!dialog.button(LdifImportDialog::SkipId)->isEnabled());
        const QList<SqlAffectedEntry> &rows = dialog.rows();
        QCOMPARE(rows.size(), 12);
        // The malformed record: the reader's text with its line.
        QCOMPARE(rows.at(5).status, QStringLiteral("Error"));
        QVERIFY2(rows.at(5).message.value_or(QString()).contains(
                     QStringLiteral("malformed opName:attrName field in the record starting on line %1 ").arg(badLine)),
                 qPrintable(rows.at(5).message.value_or(QString())));
        // For a record that could not be parsed, the pane names the file in the place where other
        // failures name the entry.
        QVERIFY(paneLines(dialog).at(5).endsWith(QStringLiteral(" - Unable to process ") + file));
        QCOMPARE(rows.at(6).action.value_or(QString()), QStringLiteral("Modify RDN"));
        QCOMPARE(rows.at(6).status, QStringLiteral("Working"));
        // The referral object, added with ManageDsaIT.
        QVERIFY2(rows.at(7).status == QStringLiteral("Working"), qPrintable(rows.at(7).message.value_or(QString())));
        QCOMPARE(rows.at(8).status, QStringLiteral("Error"));
        QVERIFY2(rows.at(8).message.value_or(QString()).startsWith(
                     QStringLiteral("Referral Error Referrals: ldap://elsewhere.invalid/")),
                 qPrintable(rows.at(8).message.value_or(QString())));
        QCOMPARE(rows.at(9).action.value_or(QString()), QStringLiteral("Delete Entry"));
        QCOMPARE(rows.at(9).status, QStringLiteral("Working")); // deleted with ManageDsaIT, not referred
        // An unknown critical control reaches the server, which refuses it.
        QCOMPARE(rows.at(10).status, QStringLiteral("Error"));
        QCOMPARE(rows.at(11).status, QStringLiteral("Working"));
        // Successes are rows 0, 1, 2, 6, 7, 9 and 11, failures rows 3, 4, 5, 8 and 10: 7 + 5 = 12,
        // one row per record.
        QCOMPARE(dialog.message(), QStringLiteral("7 successfull - 5 error(s)"));

        QVERIFY(!exists(QStringLiteral("cn=alpha,") + p));
        // cn=beta is gone because row 6 renamed it to cn=gamma, not because it was deleted.
        QVERIFY(!exists(QStringLiteral("cn=beta,") + p));
        QVERIFY(!exists(QStringLiteral("ou=ref,") + p));
        QVERIFY(exists(QStringLiteral("cn=gamma,") + p));
        const QString logged = fileText(*log);
        // Three blanks follow the bar here and two before "Error", because the success text itself
        // begins with a blank.
        QCOMPARE(logged.count(QStringLiteral("|   Successfully Processed: ")), 7);
        QCOMPARE(logged.count(QStringLiteral("|  Error: ")), 5);
        dialog.done(LdifImportDialog::CloseId);
    }

    // Skip All Errors pressed the moment a stopped run shows it, while the
    // worker that stopped has yet to go: the run goes on to the end.
    void skipPressedAsTheRunStopsGoesOn()
    {
        const QString p = m_tree->addOu(QStringLiteral("instant"), m_tree->dn());
        const QByteArray P = p.toUtf8();
        QByteArray text;
        // Three modifies of entries that do not exist, followed by two good adds. The first run
        // stops at m1, Skip leads to the stop at m2, and the immediate Skip All Errors has to
        // carry the run past m3 to p0 and p1.
        for (const char *cn : {"m1", "m2", "m3"})
            text += QByteArray("dn: cn=") + cn + "," + P + "\nchangetype: modify\nreplace: sn\nsn: x\n-\n\n";
        text += people(p, 2, true);
        const QString file = writeFile(QStringLiteral("instant.ldif"), text);
        auto log = newLog();
        LdifImportDialog dialog(nullptr, &m_admin, log.get(), QStringLiteral("conn"), *m_settings);
        dialog.show();
        startImport(dialog, file);
        waitIdle(dialog);
        QCOMPARE(dialog.rows().size(), 1);
        // Skip disables both buttons; the next stop enables them again.
        auto *clicker = new ClickWhenEnabled(dialog.button(LdifImportDialog::SkipAllErrorsId));
        press(dialog, LdifImportDialog::SkipId);
        // waitIdle() would also be satisfied by the stop at m2. The start button's text is back
        // only once the run has reached the end of the file.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.startButton()->text(), QStringLiteral("Start Importing..."), 10000);
        // One click means the button was enabled once more, at m2, and that the failure of m3 did
        // not stop the run again. The five rows are then m1, m2, m3, p0 and p1.
        QCOMPARE(clicker->clicks, 1);
        QVERIFY(dialog.startButton()->isEnabled());
        QCOMPARE(dialog.rows().size(), 5);
        QCOMPARE(dialog.message(), QStringLiteral("2 successfull - 3 error(s)"));
        QCOMPARE(childCount(p), 2);
        QVERIFY(!dialog.button(LdifImportDialog::SkipId)->isEnabled());
        QCOMPARE(dialog.button(LdifImportDialog::CloseId)->text(), QStringLiteral("Close"));
    }

    void cancelMidwayKeepsWhatWasDone()
    {
        const QString parent = m_tree->addOu(QStringLiteral("cancel"), m_tree->dn());
        // Enough records that a Cancel sent after the first block of rows still finds the run far
        // from its end.
        const QString file = writeFile(QStringLiteral("many.ldif"), people(parent, 2000, true));
        auto log = newLog();
        // On the heap, so that the test can delete it before it counts the entries and reads the
        // log file.
        auto *dialog = new LdifImportDialog(nullptr, &m_admin, log.get(), QStringLiteral("conn"), *m_settings);
        dialog->show();
        // Cancel as soon as the first block of rows is shown.
        bool pressed = false;
        // Later blocks insert rows too, so the flag limits this to a single click. The click is
        // queued because the signal comes from within the model's insertion, where closing the
        // dialog would pull it down under its own code.
        connect(dialog->table()->model(), &QAbstractItemModel::rowsInserted, dialog, [&] {
            if (pressed)
                return;
            pressed = true;
            QMetaObject::invokeMethod(
                dialog, [dialog] { QTest::mouseClick(dialog->button(LdifImportDialog::CloseId), Qt::LeftButton); },
                Qt::QueuedConnection);
        });
        startImport(*dialog, file);
        QCOMPARE(dialog->button(LdifImportDialog::CloseId)->text(), QStringLiteral("Cancel"));
        // Waits for the dialog to vanish, not merely to be idle; the next check then shows that no
        // run outlives a closed dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 20000);
        QVERIFY(!dialog->isRunning());
        const int done = dialog->importer().successCount();
        // The upper bound proves the Cancel came before the end, the lower one that records beyond
        // the first block were already applied. The exact number depends on timing, so everything
        // below is compared with the importer's own count.
        QVERIFY2(done > LdifImporter::BlockSize && done < 2000, qPrintable(QString::number(done)));
        QCOMPARE(dialog->importer().failureCount(), 0);
        QVERIFY(!dialog->importer().isFileOpen());
        delete dialog;

        // What was done stays done, every record of it is in the log file,
        // and the log says the import was cancelled.
        QCOMPARE(childCount(parent), done);
        const QString logged = fileText(*log);
        QCOMPARE(logged.count(QStringLiteral("|   Successfully Processed: ")), done);
        QVERIFY(logged.contains(QStringLiteral("Ldif Import of ") + file
                                + QStringLiteral(" cancelled before the end of the file: %1 successfull - 0 error(s)")
                                      .arg(done)));
    }

    void stopEndsTheWaitForAServerThatNeverAnswers_data()
    {
        // Qt Test pairs this function with the test by the _data suffix and runs the test once per
        // row: first ending the import with the Cancel button, then by closing the window.
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    // The real dialog, modal as the program opens it, on a connection to a
    // listener of the test's own that takes the request and never answers;
    // the connection has no client time limit.
    void stopEndsTheWaitForAServerThatNeverAnswers()
    {
        QFETCH(bool, closeBox);
        // Listening without a port number lets the system pick a free one, which is read back
        // through serverPort().
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QTcpSocket *peer = nullptr;
        LdapConnection connection;
        // The operating system completes the TCP connection in the listener's queue, so this call
        // needs no running event loop on the listener's side.
        connection.connect(QStringLiteral("127.0.0.1"), silent.serverPort(), 5000);
        QVERIFY(connection.constraints().timeLimitMs <= 0);
        const QString dn = QStringLiteral("cn=unanswered,") + m_tree->dn();
        const QString file = writeFile(QStringLiteral("unanswered.ldif"),
                                       "dn: " + dn.toUtf8() + "\nobjectClass: person\ncn: unanswered\nsn: u\n\n");
        auto log = newLog();
        LdifImportDialog dialog(nullptr, &connection, log.get(), QStringLiteral("conn"), *m_settings);
        dialog.fileCombo()->setEditText(file);

        // Once the request has reached the listener, the dialog is closed;
        // should it not close, the listener hangs up after a while, which
        // ends the worker's wait the hard way.
        bool hungUp = false;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            peer = silent.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, &dialog, [&] {
                // Data may also arrive when no import is waiting, so the dialog is asked to close
                // only during a run that can be cancelled. The 100 ms leave the worker time to
                // settle into its wait for the answer.
                if (dialog.isRunning() && dialog.button(LdifImportDialog::CloseId)->text() == QLatin1String("Cancel"))
                    QTimer::singleShot(100, &dialog, [&] {
                        if (closeBox)
                            dialog.close();
                        else
                            QTest::mouseClick(dialog.button(LdifImportDialog::CloseId), Qt::LeftButton);
                    });
            });
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Without this, a dialog that does not close would hold exec() forever. Dropping the
        // connection ends the wait, and the flag turns the late return into a failure with a clear
        // message. peer is null as long as no connection has been accepted.
        connect(&watchdog, &QTimer::timeout, this, [&] {
            hungUp = true;
            if (peer)
                peer->abort();
        });
        // exec() blocks, so the click on Start is scheduled to run inside the modal loop; the
        // watchdog is counted from the same moment.
        QTimer::singleShot(0, &dialog, [&] {
            watchdog.start(5000);
            QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        dialog.exec();
        watchdog.stop();
        QVERIFY2(!hungUp, "the dialog waited for the server");
        // The limit of 3 seconds lies below the watchdog's 5, so only a close that ended the wait
        // itself can pass.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!dialog.isRunning());
        // Whether the server applied the request is unknown, so the record counts neither as
        // success nor as failure and gets no row. It is reported through abandonedDn() and a line
        // in the log file.
        QCOMPARE(dialog.importer().successCount(), 0);
        QCOMPARE(dialog.importer().failureCount(), 0);
        QCOMPARE(dialog.rows().size(), 0);
        QCOMPARE(dialog.importer().abandonedDn(), dn);
        QVERIFY(fileText(*log).contains(QStringLiteral("the request for ") + dn + QStringLiteral(" was abandoned unanswered")));
    }

    void logOnlyModeCountsAndLogs()
    {
        const QString parent = m_tree->addOu(QStringLiteral("logonly"), m_tree->dn());
        // A duplicate as the 11th record: log-only never stops at it.
        QByteArray text = people(parent, 10, false) + people(parent, 1, false) + people(parent, 20, false, "q");
        const QString file = writeFile(QStringLiteral("logonly.ldif"), text);
        auto log = newLog();
        LdifImportDialog dialog(nullptr, &m_admin, log.get(), QStringLiteral("conn"), *m_settings);
        dialog.show();
        // Switching the mode removes the table and the message pane themselves, so both accessors
        // return null until the box is cleared.
        dialog.logOnlyBox()->click();
        QVERIFY(!dialog.table());
        QVERIFY(!dialog.messagesText());
        // As small as the rows above allow.
        QCOMPARE(dialog.size(), QSize(686, qMax(218, dialog.minimumSizeHint().height())));
        startImport(dialog, file);
        waitIdle(dialog);
        QCOMPARE(dialog.message(), QStringLiteral("Import Completed: 30 successfull - 1 error(s)"));
        QVERIFY(!dialog.button(LdifImportDialog::SkipId)->isVisible());
        // Log-only still applies every record; only the table is left out.
        QCOMPARE(childCount(parent), 30);
        const QString logged = fileText(*log);
        QCOMPARE(logged.count(QStringLiteral("|   Successfully Processed: ")), 30);
        // In this mode a failure is logged with a wording of its own, with the entry's name and
        // the server's message on one line.
        QCOMPARE(logged.count(QStringLiteral("|   Error Occured while processing: cn=p0,") + parent
                              + QStringLiteral(" Message: Entry Already Exists")),
                 1);

        // Cleared again, the table comes back empty and errors stay skipped.
        dialog.logOnlyBox()->click();
        QVERIFY(dialog.table());
        QCOMPARE(dialog.table()->model()->rowCount(), 0);
        QCOMPARE(dialog.size(), QSize(686, 550));
        QVERIFY(dialog.importer().isSkipAll());
    }

    void unreadableFileAndTheTip()
    {
        auto log = newLog();
        LdifImportDialog dialog(nullptr, &m_admin, log.get(), QStringLiteral("conn"), *m_settings);
        dialog.show();
        const QString missing = m_dir.filePath(QStringLiteral("missing.ldif"));

        m_settings->preferences().showLdifTip = true;
        // Answering 1 to the tip calls the import off and 0 lets it proceed. Other prompts get 0.
        Prompts::setAnswerer([](const PromptRequest &r) { return r.kind == QLatin1String("LdifImportTipDialog") ? 1 : 0; });
        startImport(dialog, missing);
        // Checked without waiting: refusing the tip starts no run, so the message is already there
        // when the click returns and the pane stays empty.
        QCOMPARE(dialog.message(), QStringLiteral("Operation Cancelled"));
        QCOMPARE(dialog.messageKind(), TitleAreaDialog::MessageKind::Error);
        QVERIFY(!dialog.isRunning());
        QVERIFY(dialog.messagesText()->toPlainText().isEmpty());

        Prompts::setAnswerer([](const PromptRequest &) { return 0; });
        startImport(dialog, missing);
        waitIdle(dialog);
        Prompts::setAnswerer({});
        m_settings->preferences().showLdifTip = false;
        // This time the tip is accepted, so the run does begin and fails at opening the file.
        QCOMPARE(paneLines(dialog), QStringList{QStringLiteral("Error: Unable to Read the file") + missing});
        QCOMPARE(dialog.rows().size(), 0);
        // The failure is counted although there is no row, since rows stand for records and none
        // was read.
        QCOMPARE(dialog.importer().failureCount(), 1);
        // Ready for another file, which is not remembered.
        QVERIFY(dialog.startButton()->isEnabled());
        QCOMPARE(dialog.startButton()->text(), QStringLiteral("Start Importing..."));
        QCOMPARE(dialog.button(LdifImportDialog::CloseId)->text(), QStringLiteral("Close"));
        QVERIFY(!m_settings->getLdifImportFileNames(QStringLiteral("conn")).contains(missing));
    }

    // A change file written the way the OpenLDAP tools' own test data is (a
    // version line, folded comments, "changeType", trailing spaces, modify
    // records without their last "-") is applied by the import into one
    // subtree and by "ldapmodify -c" into another: both end the same.
    void openLdapStyleChangesAsLdapmodifyAppliesThem()
    {
        // Each tool works in a subtree of its own, so the second one does not meet the entries of
        // the first.
        const QString ours = m_tree->addOu(QStringLiteral("style-ours"), m_tree->dn());
        const QString tools = m_tree->addOu(QStringLiteral("style-tools"), m_tree->dn());
        const QByteArray changes = "version: 1\n"
                                   "\n"
                                   "# Two people added, changed, renamed; this comment is\n"
                                   " folded onto a second line\n"
                                   "dn: cn=Kim Lee,@P@\n"
                                   "changeType: add\n"
                                   "objectClass: person\n"
                                   "cn: Kim Lee\n"
                                   "sn: Lee  \n"
                                   "description: kept\n"
                                   "# a comment inside the record,\n"
                                   " folded too\n"
                                   "telephoneNumber: 555 0100\n"
                                   "\n"
                                   "dn: cn=Kim Lee,@P@\n"
                                   "changetype: modify\n"
                                   "replace: description\n"
                                   "description: replaced   \n"
                                   "-\n"
                                   "add: seeAlso\n"
                                   "seeAlso: cn=Boss,dc=example,dc=com\n"
                                   "-\n"
                                   "delete: telephoneNumber\n"
                                   "\n"
                                   "dn: cn=Ann Ray,@P@\n"
                                   "CHANGETYPE: add\n"
                                   "objectClass: person\n"
                                   "cn: Ann Ray\n"
                                   "sn: Ray\n"
                                   "description: to go\n"
                                   "description: to stay \n"
                                   "\n"
                                   "dn: cn=Ann Ray,@P@\n"
                                   "changeType: modify\n"
                                   "delete: description\n"
                                   "description: to go\n"
                                   "\n"
                                   "dn: cn=Ann Ray,@P@\n"
                                   "changetype: modrdn\n"
                                   "newrdn: cn=Ann Roe\n"
                                   "deleteoldrdn: 1\n"
                                   "\n"
                                   "# the last record ends the file without its \"-\"\n"
                                   "dn: cn=Ann Roe,@P@\n"
                                   "changetype: modify\n"
                                   "replace: sn\n"
                                   "sn: Roe";
        auto fileFor = [&](const QString &name, const QString &parent) {
            // replace() changes the array in place, so it works on a copy and the pattern keeps
            // its @P@ marks for the second file.
            QByteArray text = changes;
            return writeFile(name, text.replace("@P@", parent.toUtf8()));
        };

        // Used without a dialog and without a log; run() works in the calling thread and returns
        // only when the import is over. With all errors skipped a bad record would not stop it, so
        // the counts have to be checked besides the ending.
        LdifImporter importer(&m_admin, nullptr);
        importer.setFileName(fileFor(QStringLiteral("style-ours.ldif"), ours));
        importer.setSkipAll(true);
        importer.setLogOnly(true);
        QCOMPARE(importer.run(), LdifImporter::Ending::EndOfFile);
        // Six records: add and modify Kim Lee, add, modify and rename Ann Ray, then modify Ann
        // Roe.
        QCOMPARE(importer.countsText(), QStringLiteral("6 successfull - 0 error(s)"));

        QProcess ldapmodify;
        ldapmodify.start(QStringLiteral("ldapmodify"),
                         {"-c", "-x", "-H", QStringLiteral("ldap://%1:%2").arg(server().host).arg(server().port), "-D",
                          server().rootDn, "-w", server().rootPassword, "-f",
                          fileFor(QStringLiteral("style-tools.ldif"), tools)});
        QVERIFY(ldapmodify.waitForFinished(30000));
        const QByteArray toolErrors = ldapmodify.readAllStandardError();
        // With -c the tool carries on after an error, so both its exit code and its error output
        // are checked; otherwise the comparison could rest on a half-applied file.
        QVERIFY2(ldapmodify.exitCode() == 0 && toolErrors.isEmpty(), toolErrors.constData());

        // Both subtrees, each entry named below its subtree, in one order.
        auto read = [&](const QString &parent) {
            QList<LdapEntry> entries;
            LdapSearchResults r = m_check.search(parent, LdapConnection::ScopeOneLevel, {}, {}, false);
            while (r.hasMore()) {
                LdapEntry e = r.next();
                // Cuts the subtree off and leaves the comma: cn=Kim Lee, in both lists. Without
                // that, no entry of one subtree could equal its twin in the other.
                e.setDn(e.dn().chopped(parent.size()));
                entries.append(e);
            }
            // A server may return entries in any order. Sorting by name makes the lists comparable
            // and fixes the positions used below: Ann Roe at 0, Kim Lee at 1.
            std::sort(entries.begin(), entries.end(), [](const LdapEntry &a, const LdapEntry &b) { return a.dn() < b.dn(); });
            return entries;
        };
        const QList<LdapEntry> applied = read(ours);
        QCOMPARE(applied.size(), 2);
        QCOMPARE(applied, read(tools));
        const LdapEntry &kim = applied.at(1);
        QCOMPARE(kim.dn(), QStringLiteral("cn=Kim Lee,"));
        // Blanks at the end of a line belong to the value in LDIF, so they must survive the
        // import.
        QCOMPARE(kim.attribute(QStringLiteral("description"))->values(), QList<QByteArray>{"replaced   "});
        QCOMPARE(kim.attribute(QStringLiteral("sn"))->values(), QList<QByteArray>{"Lee  "});
        QVERIFY(!kim.attribute(QStringLiteral("telephoneNumber")));
        QCOMPARE(applied.at(0).attribute(QStringLiteral("description"))->values(), QList<QByteArray>{"to stay "});
        QCOMPARE(applied.at(0).attribute(QStringLiteral("sn"))->values(), QList<QByteArray>{"Roe"});
    }

    // An export of the fixture by ldapsearch, moved under an empty subtree,
    // imports there and reads back entry for entry.
    void ldapsearchExportImportsBack()
    {
        // The exported part includes ou=People itself, which gives the moved entries their parent
        // in the empty target.
        const QString source = QStringLiteral("ou=People,") + server().baseDn;
        const QString target = m_tree->addOu(QStringLiteral("copy"), m_tree->dn());
        // -LLL leaves out comments and the version line. ldif-wrap=no keeps each value on one
        // line, which the loop below needs: it looks at single lines and would miss the rest of a
        // folded DN.
        auto ldapsearch = [&](const QString &base) {
            QProcess p;
            p.start(QStringLiteral("ldapsearch"),
                    {"-LLL", "-x", "-o", "ldif-wrap=no", "-H",
                     QStringLiteral("ldap://%1:%2").arg(server().host).arg(server().port), "-D", server().rootDn,
                     "-w", server().rootPassword, "-b", base});
            p.waitForFinished(30000);
            return p.readAllStandardOutput();
        };
        const QString oldSuffix = QStringLiteral(",") + server().baseDn;
        const QString newSuffix = QStringLiteral(",") + target;
        // The DN lines, plain or base64, moved under the target.
        QByteArray moved;
        const QByteArray exported = ldapsearch(source);
        for (const QByteArray &line : exported.split('\n')) {
            QString dn;
            if (line.startsWith("dn:: "))
                dn = QString::fromUtf8(QByteArray::fromBase64(line.mid(5)));
            else if (line.startsWith("dn: "))
                dn = QString::fromUtf8(line.mid(4));
            // Lines that are not DN lines, among them the blank ones between records, are copied
            // as they are.
            if (dn.isEmpty()) {
                moved += line + '\n';
                continue;
            }
            QVERIFY(dn.endsWith(oldSuffix));
            dn.chop(oldSuffix.size());
            // With a base of dc=example,dc=com, the name cn=x,ou=People,dc=example,dc=com is cut
            // to cn=x,ou=People and gets the target appended. Writing every DN as base64 spares a
            // decision about which characters plain LDIF allows.
            moved += "dn:: " + (dn + newSuffix).toUtf8().toBase64() + '\n';
        }
        const QString file = writeFile(QStringLiteral("people.ldif"), moved);

        LdifImporter importer(&m_admin, nullptr);
        importer.setFileName(file);
        importer.setSkipAll(true);
        importer.setLogOnly(true);
        QCOMPARE(importer.run(), LdifImporter::Ending::EndOfFile);
        // Records are applied in file order and an entry cannot be added before its parent, so
        // this also depends on the export listing parents first.
        QCOMPARE(importer.failureCount(), 0);
        // An export that came back empty would pass the comparison below, nothing being equal to
        // nothing; this rules it out.
        QVERIFY(importer.successCount() > 10);

        // Parses an export with the importer's own reader until it has no more records and cuts
        // the given suffix from each name. QBuffer takes a pointer to an array it may modify,
        // hence the copy. Sorting removes differences in the order the server chose.
        auto entries = [](const QByteArray &text, const QString &suffix) {
            QByteArray copy = text;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            LdifReader reader(&buffer);
            QList<LdapEntry> list;
            while (std::optional<LdapMessage> m = reader.readMessage()) {
                LdapEntry e = m->entry();
                e.setDn(e.dn().left(e.dn().size() - suffix.size()));
                list.append(e);
            }
            std::sort(list.begin(), list.end(), [](const LdapEntry &a, const LdapEntry &b) { return a.dn() < b.dn(); });
            return list;
        };
        const QList<LdapEntry> before = entries(exported, oldSuffix);
        // Names are cut by the new suffix here and by the old one above, so both lists hold names
        // like ou=People. ldapsearch returns no operational attributes unless asked, so creation
        // times and the like, which differ between the two trees, do not enter the comparison.
        const QList<LdapEntry> after = entries(ldapsearch(QStringLiteral("ou=People,") + target), newSuffix);
        QCOMPARE(after.size(), importer.successCount());
        QCOMPARE(after, before);
    }
};

// Supplies a main() that creates the application object and runs the private slots in the order
// they are declared, between initTestCase and cleanupTestCase. The moc output is included below
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestLdifImport)
#include "tst_LdifImport.moc"
