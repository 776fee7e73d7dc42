/*
 * Runs real background jobs against a test LDAP server and watches them from outside. A job does
 * its work in run() on a worker thread and posts results, progress and log lines back to the user
 * interface thread. As jobs delete themselves, the tests keep what they want to know in an object
 * of their own and wait, with the event loop running, until the finished signal has marked it. The
 * local job types each force one timing that a plain read would rarely hit.
 */
#include "ui/SessionLogView.h"
#include "ui/JobProgressView.h"
#include "session/BackgroundJob.h"
#include "ui/JobProgressWindow.h"
#include "ldap/LdapConnection.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"

#include "RootConnection.h"
#include "TestServer.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace {

// What a test job leaves behind; the job itself deletes itself when done.
struct Outcome
{
    // Written in run() on the worker and read by the test's thread, hence atomic.
    std::atomic<int> read{0};
    QStringList handed;
    bool handedOver = false;
    bool cancelled = false;
    bool released = false;
    bool resultsOnUiThread = false;
    bool windowWasShown = false;
    bool finished = false;
};

// Reads the children of a DN the way the tree readers do: stop test before
// each entry, progress one in fifty, rows handed over whole and sorted.
class ReadChildrenJob : public BackgroundJob
{
public:
    ReadChildrenJob(LdapConnection &connection, const QString &base, Outcome &outcome, SessionLog *log = nullptr)
        : BackgroundJob(nullptr, log, {QStringLiteral("Reading Child Records"), QString(), QString()}),
          m_connection(connection), m_base(base), m_outcome(outcome)
    {
        // The job itself is the context, so this runs in the thread the job lives in. The window
        // state is copied before finished is set, because a waiting test goes on as soon as it
        // sees that flag.
        connect(this, &BackgroundJob::finished, this, [this] {
            m_outcome.windowWasShown = windowWasShown();
            m_outcome.finished = true;
        });
    }

    // Called on the worker after each counted entry, so that a test can stop the job or throw at
    // an exact point of the read.
    std::function<void(int)> afterEntry;
    // Slows the read down, so that a user has time to act on it.
    int pauseMs = 0;

protected:
    void run() override
    {
        // The attribute list "1.1" asks the server for no attributes at all: the job needs just
        // the DNs.
        LdapSearchQueue search = m_connection.searchAsync(m_base, LdapConnection::ScopeOneLevel, {}, {"1.1"},
                                                          false, m_connection.constraints());
        // Registered before the first wait for a response, so that the job holds the search during
        // the whole loop.
        setOutstandingSearch(search);
        QStringList rows;
        int n = 0;
        while (shouldContinue()) {
            std::optional<LdapResponse> response = search.getResponse();
            if (!response)
                break;
            if (response->type == LdapResponse::Result) {
                // Throws if the server ended the search with an error. The exception leaves run(),
                // and the job's base class turns it into a report. On success the loop simply
                // ends.
                response->raise();
                break;
            }
            // Other responses, such as references, are neither counted nor listed.
            if (response->type != LdapResponse::Entry)
                continue;
            // Here n is still the number of entries before this one, so the first entry is tested
            // as 0. The hook below gets the raised count, so the fortieth entry arrives there as
            // 40.
            if (isProgressEntry(n))
                postProgress(1, response->entry.dn(), n);
            rows << response->entry.dn();
            m_outcome.read = ++n;
            if (afterEntry)
                afterEntry(n);
            if (pauseMs)
                QThread::msleep(pauseMs);
        }
        clearOutstandingSearch();
        // A read that was ended early returns here, so a partial list is never handed over.
        if (!shouldContinue())
            return;
        std::sort(rows.begin(), rows.end());
        postProgress(2);
        // The rows are captured by value, because run() and its locals may be gone by the time the
        // posted step runs.
        postResults([this, rows] {
            m_outcome.handed = rows;
            m_outcome.handedOver = true;
            // thread() is the thread the job object belongs to, so this records whether the step
            // ran there and not on the worker.
            m_outcome.resultsOnUiThread = QThread::currentThread() == thread();
        });
    }
    void cancelled() override { m_outcome.cancelled = true; }
    void released() override { m_outcome.released = true; }

private:
    LdapConnection &m_connection;
    QString m_base;
    Outcome &m_outcome;
};

} // namespace

// The job frame against the fixture's 300 devices: quick reads never show a
// window, slow ones do; stop, Cancel and the close box end the read; worker
// failures reach the user as a report and never leave the thread.
class TestBackgroundJob : public QObject
{
    Q_OBJECT

    const TestServer &server() { return TestServer::shared(); }
    QString devices() { return QStringLiteral("ou=Devices,") + server().baseDn; }

    // This name hides QObject::connect inside the class, so a test method that connects signals
    // must write the qualified name.
    void connect(LdapConnection &c)
    {
        connectAsRoot(c, server());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without this, writing to a connection the server has closed could end the whole test
        // process on Unix.
        LdapConnection::ignoreSigpipe();
        SessionLog::setLogToFileSource([] { return false; });
        // A failure here makes Qt Test skip all the tests, which would be pointless without the
        // server.
        QVERIFY2(server().isValid(), "the slapd fixture did not run");
    }
    // Runs after each test. An answerer may hold references to a test's locals, so it must not
    // outlive that test.
    void cleanup() { Prompts::setAnswerer({}); }

    void progressEntries()
    {
        QList<int> shown;
        for (int i = 0; i < 120; ++i)
            if (BackgroundJob::isProgressEntry(i))
                shown << i;
        // The first entry is reported, then the second and each fiftieth after it: 1, 51, 101.
        QCOMPARE(shown, QList<int>({0, 1, 51, 101}));
    }

    void window()
    {
        JobProgressWindow w(nullptr, QStringLiteral("Reading Child Records"), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("Reading Child Records"));
        QCOMPARE(w.size(), QSize(480, 173));
        QCOMPARE(w.windowModality(), Qt::ApplicationModal);
        QCOMPARE(w.progressBar()->maximum(), 5);
        QCOMPARE(w.cancelButton()->text(), QStringLiteral("   Cancel   "));
        QVERIFY(w.caption()->text().isEmpty());
        // Plain text, so that a DN with characters such as "<" shows as it is.
        QCOMPARE(w.caption()->textFormat(), Qt::PlainText);
        QVERIFY(!w.findChildren<QLabel *>().isEmpty());
        bool found = false;
        // The fixed line is looked for among all labels, wherever it stands in the layout.
        for (QLabel *l : w.findChildren<QLabel *>())
            found |= l->text() == QLatin1String("Operation in progress, please wait.....");
        QVERIFY(found);
    }

    void quickReadShowsNoWindow()
    {
        LdapConnection c;
        connect(c);
        Outcome outcome;
        // Not deleted by the test, as the job does that itself. The outcome must outlive it, hence
        // the wait for finished.
        auto *job = new ReadChildrenJob(c, devices(), outcome);
        job->setWaitCursor(true);
        job->start();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finished, 10000);
        QVERIFY(outcome.handedOver);
        QVERIFY(outcome.resultsOnUiThread);
        QCOMPARE(outcome.handed.size(), 300);
        QCOMPARE(outcome.handed.first(), QStringLiteral("cn=device000,") + devices());
        QVERIFY(std::is_sorted(outcome.handed.begin(), outcome.handed.end()));
        QVERIFY(!outcome.windowWasShown);
        QVERIFY(outcome.released && !outcome.cancelled);
        // The wait cursor asked for above must be taken back by the end of the job.
        QVERIFY(!QApplication::overrideCursor());
    }

    void stopBetweenEntries()
    {
        LdapConnection c;
        connect(c);
        Outcome outcome;
        auto *job = new ReadChildrenJob(c, devices(), outcome);
        job->afterEntry = [job](int n) {
            // The stop is called on the worker itself, between two entries, so the count below is
            // exactly 40 and not just near it.
            if (n == 40)
                job->stop();
        };
        job->start();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finished, 10000);
        QCOMPARE(outcome.read.load(), 40);
        QVERIFY(!outcome.handedOver);
        // A stop is not a Cancel: no partial-result handling.
        QVERIFY(!outcome.cancelled);
    }

    // A slow read shows its window after the delay; Cancel ends it with the
    // job's own handling, the close box without.
    void userEndsSlowRead_data()
    {
        QTest::addColumn<bool>("viaCancel");
        QTest::newRow("Cancel") << true;
        QTest::newRow("close box") << false;
    }
    void userEndsSlowRead()
    {
        QFETCH(bool, viaCancel);
        LdapConnection c;
        connect(c);
        Outcome outcome;
        // A guarded pointer, since the job deletes itself; the test later waits for it to become
        // null.
        QPointer<ReadChildrenJob> job = new ReadChildrenJob(c, devices(), outcome);
        // 300 entries at 20 ms take at least 6 seconds, far longer than the 100 ms delay before
        // the window shows, so there is time to end the read midway.
        job->pauseMs = 20;
        job->setShowDelay(100);
        job->start();
        QTRY_VERIFY_WITH_TIMEOUT(JobProgressView::windowOf(job) && JobProgressView::windowOf(job)->isVisible(), 5000);
        // Waits until progress has arrived, so the read is under way when the user ends it.
        QTRY_VERIFY(JobProgressView::windowOf(job)->caption()->text().startsWith(QLatin1String("Reading Entry #: ")));
        if (viaCancel)
            QTest::mouseClick(JobProgressView::windowOf(job)->cancelButton(), Qt::LeftButton);
        else
            JobProgressView::windowOf(job)->close();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finished, 5000);
        // The job's own cancel handling runs for the button but not for the close box.
        QCOMPARE(outcome.cancelled, viaCancel);
        QVERIFY(!outcome.handedOver);
        QVERIFY(outcome.windowWasShown);
        QVERIFY(outcome.read.load() < 300);
        QTRY_VERIFY(!job);

        // The abandoned search leaves the connection good for the next read.
        Outcome again;
        auto *next = new ReadChildrenJob(c, devices(), again);
        next->start();
        QTRY_VERIFY_WITH_TIMEOUT(again.finished, 10000);
        QCOMPARE(again.handed.size(), 300);
    }

    // Once the results are handed over, a late Cancel must neither stop the job nor start its
    // cancel handling, even though the worker is still running.
    void cancelAfterHandOverChangesNothing()
    {
        struct HandOverThenWait : BackgroundJob
        {
            // Holds the worker inside run() until the test sets it, which fixes the moment of the
            // Cancel: after the hand-over, before the end.
            std::promise<void> go;
            Outcome &outcome;
            explicit HandOverThenWait(Outcome &o) : BackgroundJob(nullptr, nullptr, {}), outcome(o)
            {
                QObject::connect(this, &BackgroundJob::finished, this, [this] { outcome.finished = true; });
            }
            void run() override
            {
                postResults([this] { outcome.handedOver = true; });
                go.get_future().wait();
            }
            void cancelled() override { outcome.cancelled = true; }
        };
        Outcome outcome;
        auto *job = new HandOverThenWait(outcome);
        job->start();
        QTRY_VERIFY(outcome.handedOver);
        job->cancel();
        QVERIFY(!job->isStopped());
        // Lets the worker go; without it run() would wait for ever and finished would not come.
        job->go.set_value();
        QTRY_VERIFY(outcome.finished);
        QVERIFY(!outcome.cancelled);
    }

    void workerFailureIsReported_data()
    {
        QTest::addColumn<bool>("ldapFailure");
        QTest::newRow("LDAP error") << true;
        QTest::newRow("other exception") << false;
    }
    void workerFailureIsReported()
    {
        QFETCH(bool, ldapFailure);
        QList<PromptRequest> asked;
        // Stands in for the user: it notes each request and answers 0, so no one has to close a
        // dialog.
        Prompts::setAnswerer([&](const PromptRequest &r) {
            asked << r;
            return 0;
        });
        SessionLog log(QStringLiteral("jobs"));
        QPlainTextEdit console;
        SessionLogView::attach(&log, &console);

        LdapConnection c;
        connect(c);
        Outcome outcome;
        BackgroundJob *job = nullptr;
        if (ldapFailure) {
            // The base entry does not exist, so the search ends with an error result, which the
            // job throws from run().
            job = new ReadChildrenJob(c, QStringLiteral("ou=Nowhere,") + server().baseDn, outcome, &log);
        } else {
            auto *reader = new ReadChildrenJob(c, devices(), outcome, &log);
            reader->afterEntry = [](int n) {
                // An exception that has nothing to do with LDAP, thrown midway after the fifth
                // entry.
                if (n == 5)
                    throw std::runtime_error("device list broken");
            };
            job = reader;
        }
        job->start();
        QTRY_VERIFY_WITH_TIMEOUT(outcome.finished, 10000);
        // One failure gives one report, not several.
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QStringLiteral("Error Occured"));
        // The text of an exception reaches the user unchanged. The LDAP text depends on the
        // server, so that case is just checked for not being empty.
        if (!ldapFailure)
            QCOMPARE(asked.first().message, QStringLiteral("device list broken"));
        QVERIFY(!asked.first().message.isEmpty());
        QTRY_VERIFY(console.toPlainText().contains(QStringLiteral("Error: ") + asked.first().message));
        QVERIFY(!outcome.handedOver);
        // A failed job is released like a successful one.
        QVERIFY(outcome.released);
    }

    // Lines posted from the worker reach the console in the order they were posted.
    void logLinesGoToTheSessionLog()
    {
        struct Logger : BackgroundJob
        {
            // A reference to the test's flag, since the job is gone when the test reads it.
            bool &done;
            Logger(SessionLog *log, bool &d) : BackgroundJob(nullptr, log, {}), done(d)
            {
                QObject::connect(this, &BackgroundJob::finished, this, [this] { done = true; });
            }
            void run() override
            {
                postLog(QStringLiteral("first\n"));
                postLog(QStringLiteral("second\n"));
            }
        };
        SessionLog log(QStringLiteral("jobs"));
        QPlainTextEdit console;
        SessionLogView::attach(&log, &console);
        bool done = false;
        (new Logger(&log, done))->start();
        QTRY_VERIFY(done);
        // Polled, so the test does not depend on the text being there the moment finished arrives.
        QTRY_COMPARE(console.toPlainText(), QStringLiteral("first\nsecond\n"));
    }

    void aStepWaitingInADialogKeepsItsJob()
    {
        // The worker posts a step that opens a real dialog, then ends: the
        // job's last steps run inside the dialog's event loop, and the job
        // must still be there when the dialog returns.
        struct AskingJob : BackgroundJob
        {
            bool &stillThere;
            QString m_afterDialog;
            AskingJob(bool &s) : BackgroundJob(nullptr, nullptr, {}), stillThere(s) {}
            void run() override
            {
                post([this] {
                    // Becomes null if the job is deleted while the box is open, so it can be asked
                    // after exec() without touching the job.
                    QPointer<BackgroundJob> self(this);
                    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error Occured"), QStringLiteral("refused"));
                    // Closes the box after 300 ms, which leaves the worker time to end meanwhile.
                    // With the box as context, the timer cannot fire after the box is gone.
                    QTimer::singleShot(300, &box, &QMessageBox::accept);
                    box.exec();
                    // Noted in the test's own variable, which can be written whether or not the
                    // job survived.
                    stillThere = !self.isNull();
                    if (self)
                        m_afterDialog = QStringLiteral("the step goes on");
                });
            }
        };
        bool stillThere = false;
        QPointer<BackgroundJob> job = new AskingJob(stillThere);
        job->start();
        // The job must still delete itself once the step has returned, so that waiting in a dialog
        // delays its end but does not prevent it.
        QTRY_VERIFY_WITH_TIMEOUT(job.isNull(), 10000);
        QVERIFY(stillThere);
    }
};

// The jobs need an application with an event loop for their posted steps, and this macro provides
// it.
QTEST_MAIN(TestBackgroundJob)
#include "tst_BackgroundJob.moc"
