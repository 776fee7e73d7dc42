/*
 * Runs the session log against a temporary settings folder and checks the text that ends up in the
 * day's file, in attached consoles and on the clipboard. The tests share a fixed clock and a
 * switch for file logging; the switch is reset before each test and the logs folder is removed
 * after it. A log opens its file in the background, so tests that read the file first let that
 * work end, by waitForBackgroundWork or by closing the session. Console text arrives through the
 * GUI thread's event loop and is therefore awaited with the QTRY macros.
 */
#include "certs/CertManager.h"
#include "session/BackgroundJob.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"
#include "ui/SessionLogView.h"
#include "shell/LogViewerMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <thread>
#include <vector>

class TestSessionLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void timestampPrefix();
    void fileNames_data();
    void fileNames();
    void firstLinesReachTheFile();
    void sameDayAndSafeNameShareAFile();
    void startedWithFileLoggingOffWritesNoFile();
    void turningFileLoggingOffStopsTheFile();
    void concurrentWritersGiveWholeLines();
    void attachedViewLoadsTheDaysFile();
    void viewsShowLinesAndSkipDeletedWidgets();
    void consolesOpenedAgainLeaveNoThreads();
    void unwritableNameIsRetriedQuietly();
    void plantedLinksAreNotFollowed_data();
    void plantedLinksAreNotFollowed();
    void closingASessionKeepsItsJobsLastLines();
    void consoleMenu();

private:
    QString readLogFile(const QString &name);

    QTemporaryDir m_dir;
    // Read through the callback set in initTestCase, so a test can flip it between two log calls
    // on the same session.
    bool m_logToFile = true;
};

void TestSessionLog::initTestCase()
{
    // The log folder lies in the settings folder, wherever the program was
    // started from.
    CertManager::setHomeFolder(m_dir.path());
    QCOMPARE(SessionLog::logFolder(), CertManager::settingsFolder() + "/logs");
    QVERIFY(SessionLog::logFolder().startsWith(m_dir.path()));
    // A callback rather than a value: turningFileLoggingOffStopsTheFile relies on a change being
    // noticed by a log that is already open.
    SessionLog::setLogToFileSource([this] { return m_logToFile; });
    // The fixed time makes names and prefixes predictable: 3 February 2027 gives "020327" in file
    // names and "02-03-27" in prefixes, month first.
    SessionLog::setClock([] { return QDateTime(QDate(2027, 2, 3), QTime(16, 5, 9)); });
}

void TestSessionLog::init()
{
    m_logToFile = true;
}

// With a fixed date, two tests using the same session name would append to one file, so the folder
// goes after each test, also after a failed one.
void TestSessionLog::cleanup()
{
    QDir(SessionLog::logFolder()).removeRecursively();
}

// Takes the session's name, not the file's: it is turned into the stem here, and a name such as
// "a_b" passes through unchanged. A file that can't be opened gives "<missing>", which a
// comparison can tell from an empty file.
QString TestSessionLog::readLogFile(const QString &name)
{
    QFile file(SessionLog::logFolder() + "/" + SessionLog::safeFileNameStem(name) + "-log-020327.txt");
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

void TestSessionLog::timestampPrefix()
{
    QCOMPARE(SessionLog::timestampPrefix(), QStringLiteral("|02-03-27-16:05:09|  "));
}

void TestSessionLog::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::newRow("example") << "Main Server: 1.2" << "Main Server_ 1_2";
    // Ten characters become ten underscores: each is replaced singly, so a run is not collapsed
    // and the length stays the same.
    QTest::newRow("every replaced character") << "*<>+/,.:;\"" << "__________";
    QTest::newRow("a/b:c.d") << "a/b:c.d" << "a_b_c_d";
    // The C++ literal holds one backslash; it, the question mark and the bar are left as they are.
    QTest::newRow("kept characters") << "x?y|z\\w" << "x?y|z\\w";
}

void TestSessionLog::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, stem);
    QCOMPARE(SessionLog::safeFileNameStem(name), stem);
}

void TestSessionLog::firstLinesReachTheFile()
{
    SessionLog log("Main Server: 1.2");
    // Logged at once, while the file may still be opening.
    log.log(SessionLog::timestampPrefix() + "Connected to 127.0.0.1:389\n");
    log.log("second");
    log.waitForBackgroundWork();
    // Read back below without another wait, so a line logged once the file is open must be in it
    // when log returns.
    log.log("third");
    const QString expectedPath = SessionLog::logFolder() + "/Main Server_ 1_2-log-020327.txt";
    QCOMPARE(log.filePath(), expectedPath);
    // Each message is written after a newline of its own. The first also ends with one, so "\n" +
    // "Connected...\n" + "\nsecond" leaves an empty line between the two, while "second" and
    // "third" follow directly.
    QCOMPARE(readLogFile("Main Server: 1.2"),
             QStringLiteral("\n|02-03-27-16:05:09|  Connected to 127.0.0.1:389\n\nsecond\nthird"));
    // Qt also reports permission flags for the current user; the mask leaves them out and compares
    // owner, group and other bits alone. The folder must come out as 0700 and the file as 0600.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther;
    const auto folderPermissions = QFileInfo(SessionLog::logFolder()).permissions();
    QCOMPARE(folderPermissions & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | others),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto filePermissions = QFileInfo(expectedPath).permissions();
    QCOMPARE(filePermissions & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | others),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestSessionLog::sameDayAndSafeNameShareAFile()
{
    {
        // The inner block destroys this log before the second opens the same file, so the second
        // has to append to what it finds.
        SessionLog first("a.b");
        first.log("one");
        first.waitForBackgroundWork();
        // Ends writing for this log object: the next line is dropped, yet another session may
        // still add to the file.
        first.finishLog();
        first.log("after finish is not written");
    }
    // "a.b" and "a,b" both become the stem "a_b", so sessions with different names can meet in one
    // file.
    SessionLog second("a,b");
    second.log("two");
    second.waitForBackgroundWork();
    QCOMPARE(readLogFile("a_b"), QStringLiteral("\none\ntwo"));
}

void TestSessionLog::startedWithFileLoggingOffWritesNoFile()
{
    m_logToFile = false;
    SessionLog log("off");
    log.log("shown only");
    // The switch counts when the session starts. Turning it on later opens no file, and the
    // absence of one is not reported as a failed open.
    m_logToFile = true;
    log.log("still no file");
    log.waitForBackgroundWork();
    QCOMPARE(log.filePath(), QString());
    QVERIFY(!log.openFailed());
    QVERIFY(!QFileInfo::exists(SessionLog::logFolder() + "/off-log-020327.txt"));
}

void TestSessionLog::turningFileLoggingOffStopsTheFile()
{
    SessionLog log("toggle");
    log.log("written");
    log.waitForBackgroundWork();
    m_logToFile = false;
    log.log("not written");
    // The switch holds back what goes through log, but not writeToFile, so this text still reaches
    // the open file.
    log.writeToFile("import message");
    QCOMPARE(readLogFile("toggle"), QStringLiteral("\nwritten\nimport message"));
}

void TestSessionLog::concurrentWritersGiveWholeLines()
{
    SessionLog log("busy");
    // With the file open before the writers start, their lines compete for the file itself rather
    // than wait for it to open.
    log.waitForBackgroundWork();
    const int writers = 8, lines = 200;
    std::vector<std::thread> threads;
    // Writers 0, 1 and 2 fill their lines with 40 times x, y and z, and writer 3 starts again at
    // x. A line torn by a writer with another letter shows by its mixed tail.
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&log, w] {
            for (int i = 0; i < lines; ++i)
                log.log(QStringLiteral("writer %1 line %2 ").arg(w).arg(i) + QString(40, QChar('x' + w % 3)));
        });
    }
    // All threads are joined before the first check, because a failed check returns from the test,
    // and destroying a joinable std::thread ends the program.
    for (auto &thread : threads)
        thread.join();
    const QStringList fileLines = readLogFile("busy").split('\n');
    // 8 writers times 200 lines make 1600; the newline before the first line adds one empty piece
    // in front, 1601 in all.
    QCOMPARE(fileLines.size(), writers * lines + 1);
    QVERIFY(fileLines.first().isEmpty());
    QSet<QString> seen;
    for (int i = 1; i < fileLines.size(); ++i) {
        const QString &line = fileLines[i];
        QVERIFY2(line.startsWith("writer ") && line.size() >= 55, qPrintable(line));
        const QChar fill = line.back();
        QVERIFY2(line.endsWith(QString(40, fill)), qPrintable(line));
        seen.insert(line.section(' ', 0, 3));
    }
    QCOMPARE(seen.size(), writers * lines);
}

void TestSessionLog::attachedViewLoadsTheDaysFile()
{
    {
        // Leaves a file behind from a session that has ended, so the view must show more than its
        // own session's lines.
        SessionLog earlier("view");
        earlier.log("earlier session\n");
        earlier.waitForBackgroundWork();
    }
    SessionLog log("view");
    log.log("this session\n");
    log.waitForBackgroundWork();
    QPlainTextEdit view;
    // Lines logged around the attach, still on their way to the view, are
    // shown once each and after the file's.
    SessionLogView::attach(&log, &view);
    log.log("while loading\n");
    log.waitForBackgroundWork();
    log.log("after loading\n");
    // A line logged while the file loads is shown as the file holds it when
    // it reached the view before the file did, else as a live line: which
    // comes first is the two threads' race; once each and in order either way.
    const QString fileForm = QStringLiteral("\nearlier session\n\nthis session\n\nwhile loading\nafter loading\n");
    const QString liveForm = QStringLiteral("\nearlier session\n\nthis session\nwhile loading\nafter loading\n");
    QTRY_VERIFY_WITH_TIMEOUT(view.toPlainText() == fileForm || view.toPlainText() == liveForm, 30000);
    // characterCount includes the final paragraph separator, so the last cursor position is one
    // less: the view has to be scrolled to its end.
    QCOMPARE(view.textCursor().position(), view.document()->characterCount() - 1);

    // A console attached while the file is still being opened shows it too.
    SessionLog third("view");
    QPlainTextEdit early;
    SessionLogView::attach(&third, &early);
    third.waitForBackgroundWork();
    QTRY_VERIFY_WITH_TIMEOUT(early.toPlainText().startsWith(QStringLiteral("\nearlier session\n\nthis session\n")), 30000);

    // With file logging off the console shows only what is logged while open.
    m_logToFile = false;
    SessionLog quiet("quiet");
    QPlainTextEdit quietView;
    SessionLogView::attach(&quiet, &quietView);
    quiet.log("live line\n");
    quiet.waitForBackgroundWork();
    QTRY_COMPARE_WITH_TIMEOUT(quietView.toPlainText(), QStringLiteral("live line\n"), 30000);
}

void TestSessionLog::consolesOpenedAgainLeaveNoThreads()
{
    SessionLog log("reopened");
    log.log("a line\n");
    for (int i = 0; i < 20; ++i) {
        QPlainTextEdit console;
        SessionLogView::attach(&log, &console);
        // Waiting for the text makes sure that a load really ran and finished in this round before
        // the console is detached and destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(console.toPlainText().contains(QLatin1String("a line")), 30000);
        SessionLogView::detach(&log, &console);
    }
    // Each load was joined by the next one; only the last may be left.
    QVERIFY2(log.backgroundThreadCount() <= 1, qPrintable(QString::number(log.backgroundThreadCount())));
}

void TestSessionLog::viewsShowLinesAndSkipDeletedWidgets()
{
    m_logToFile = false;
    SessionLog log("views");
    QPlainTextEdit first;
    // On the heap so that it can be deleted below while still attached.
    auto *second = new QPlainTextEdit;
    SessionLogView::attach(&log, &first);
    SessionLogView::attach(&log, second);
    log.waitForBackgroundWork();
    // Logged off the GUI thread: joining the worker does not put the text in the widgets, the
    // event loop has to run first.
    std::thread worker([&] { log.log("from a worker\n"); });
    worker.join();
    QTRY_COMPARE(first.toPlainText(), QStringLiteral("from a worker\n"));
    QCOMPARE(second->toPlainText(), QStringLiteral("from a worker\n"));
    // Deleted without a detach, so the next log call must cope with a view that is gone.
    delete second;
    log.detachView(&first);
    log.log("nobody sees this");
    // Runs the event loop for a moment, so that a line wrongly sent to the detached view would
    // arrive before the check.
    QTest::qWait(20);
    QCOMPARE(first.toPlainText(), QStringLiteral("from a worker\n"));
}

void TestSessionLog::unwritableNameIsRetriedQuietly()
{
    // A file that cannot be opened: a folder stands at its path.
    QVERIFY(QDir().mkpath(SessionLog::logFolder() + "/bad-log-020327.txt"));
    SessionLog bad("bad");
    bad.log("shown anyway");
    bad.waitForBackgroundWork();
    QVERIFY(bad.openFailed());
    // Each log call after a failed open tries again. This one meets the folder still in place and
    // fails too, and its line is not among those expected in the file.
    bad.log("retried");
    QVERIFY(bad.openFailed());
    QVERIFY(QDir(SessionLog::logFolder() + "/bad-log-020327.txt").removeRecursively());
    // The path is free now, and this call opens the file itself. The line that waited for the
    // first open is written ahead of it.
    bad.log("opened at last");
    QVERIFY(!bad.openFailed());
    bad.waitForBackgroundWork();
    QCOMPARE(readLogFile("bad"), QStringLiteral("\nshown anyway\nopened at last"));
}

void TestSessionLog::plantedLinksAreNotFollowed_data()
{
    QTest::addColumn<bool>("linkedFolder");
    QTest::newRow("the day's file is a link") << false;
    QTest::newRow("the logs folder is a link") << true;
}

void TestSessionLog::plantedLinksAreNotFollowed()
{
    QFETCH(bool, linkedFolder);
    QTemporaryDir elsewhere;
    // Named like the day's file of session "victim", so that a linked folder leads to it just as a
    // linked file does.
    const QString victim = elsewhere.path() + "/victim-log-020327.txt";
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    // The settings folder must exist before a link can be put in the place of the logs folder.
    QVERIFY(QDir().mkpath(CertManager::settingsFolder()));
    if (linkedFolder) {
        QVERIFY(QFile::link(elsewhere.path(), SessionLog::logFolder()));
    } else {
        QVERIFY(QDir().mkpath(SessionLog::logFolder()));
        QVERIFY(QFile::link(victim, SessionLog::logFolder() + "/victim-log-020327.txt"));
    }
    SessionLog log("victim");
    log.log("a line for the log");
    log.waitForBackgroundWork();
    QVERIFY(log.openFailed());
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("precious"));
    // Removes the link itself; otherwise cleanup would work through it into the other folder. In
    // the other row this is a real folder, which remove leaves for cleanup.
    QFile::remove(SessionLog::logFolder());
}

void TestSessionLog::closingASessionKeepsItsJobsLastLines()
{
    // A job that logs its last line once it is halted, as the subtree jobs
    // and the import do when a session closes under them.
    struct LastWordJob : BackgroundJob
    {
        explicit LastWordJob(SessionLog *log) : BackgroundJob(nullptr, log, {}) {}
        void run() override
        {
            // Runs until the session halts it, so its last line can't be written before
            // closeConnection is called.
            while (shouldContinue())
                QThread::msleep(5);
            postLog("the job's last line");
        }
    };
    DirectorySession session(nullptr, nullptr);
    session.sessionLog()->log("opened");
    auto *job = new LastWordJob(session.sessionLog());
    job->setShowDelay(60000);
    job->start();
    // Three things must happen in order: the job is halted, its last line is let through, and then
    // the log is finished. Finishing first would lose the job's line; not finishing would let in
    // "after the close".
    session.closeConnection();
    session.sessionLog()->log("after the close");
    QFile file(session.sessionLog()->filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("\nopened\nthe job's last line"));
}

void TestSessionLog::consoleMenu()
{
    QApplication::clipboard()->setText("before");
    m_logToFile = false;
    SessionLog quiet("quiet menu");
    QPlainTextEdit view;
    QMenu *menu = LogViewerMenu::install(&view, &quiet);
    // Finds an entry by its exact label. The cast gives both returns the type QAction*, which a
    // lambda without a declared return type needs.
    auto item = [menu](const QString &label) {
        for (QAction *action : menu->actions())
            if (action->text() == label)
                return action;
        return static_cast<QAction *>(nullptr);
    };
    // The menu is not opened here, so its entries are brought up to date by hand after each change
    // of text or selection.
    LogViewerMenu::updateEnabled(menu, &view);
    QVERIFY(!item("Copy")->isEnabled() && !item("Cut")->isEnabled() && !item("Select All")->isEnabled());
    QVERIFY(item("Paste")->isEnabled());
    // Before any file was opened the clipboard stays as it was.
    item("Copy Log Filename")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

    view.setPlainText("some text");
    LogViewerMenu::updateEnabled(menu, &view);
    // Text without a selection enables Select All but not yet Copy.
    QVERIFY(!item("Copy")->isEnabled() && item("Select All")->isEnabled());
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.textCursor().selectedText(), QStringLiteral("some text"));
    LogViewerMenu::updateEnabled(menu, &view);
    QVERIFY(item("Copy")->isEnabled() && item("Cut")->isEnabled());

    // Must be set before the next log is made, since a session started with it off gets no file.
    m_logToFile = true;
    SessionLog logged("menu");
    logged.waitForBackgroundWork();
    QPlainTextEdit other;
    QMenu *otherMenu = LogViewerMenu::install(&other, &logged);
    for (QAction *action : otherMenu->actions())
        if (action->text() == "Copy Log Filename")
            action->trigger();
    QCOMPARE(QApplication::clipboard()->text(), SessionLog::logFolder() + "/menu-log-020327.txt");
}

QTEST_MAIN(TestSessionLog)
#include "tst_SessionLog.moc"
