/*
 * Checks how an exception becomes a line in the session log and a dialog for the user, including
 * when it is reported from a worker thread. The tests hand exceptions to ErrorReporter, let an
 * answerer in Prompts record and answer each dialog, and read the log back from a console widget
 * attached to it. A fixed clock makes the log lines predictable. The last two tests turn to the
 * status dialog itself: its texts, its buttons and the cases where it stays closed.
 */
#include "ui/SessionLogView.h"
#include "ldap/LdapException.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/Prompts.h"
#include "session/SessionLog.h"
#include "ui/StatusErrorDialog.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <thread>

class TestErrorReporter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void workerErrorIsLoggedAndShown();
    void stringIndexErrorIsAnSqlSyntaxError();
    void entryExistsGetsItsHint();
    void abortStopsTheWaitingJobOnce();
    void reportOnTheUiThreadDoesNotDeadlock();
    void dialogButtonsAndDetails();
    void statusOutsideTheMaskIsNotShown();

private:
    // Shows the log in the console and answers every dialog with OK.
    void watch(SessionLog &log, QPlainTextEdit &console);
    // Each dialog request in the order it arrived; emptied after every test.
    QList<PromptRequest> m_asked;
};

// Attaches the console and waits for the log's background work before any error is reported, so
// the tests can compare the console's whole text.
void TestErrorReporter::watch(SessionLog &log, QPlainTextEdit &console)
{
    SessionLogView::attach(&log, &console);
    log.waitForBackgroundWork();
    Prompts::setAnswerer([this](const PromptRequest &request) {
        m_asked << request;
        return int(DialogCode::Ok);
    });
}

void TestErrorReporter::initTestCase()
{
    // Keeps the tests from logging to a file.
    SessionLog::setLogToFileSource([] { return false; });
    // 3 February 2027, 16:05:09, is the source of the "|02-03-27-16:05:09|" prefix in the expected
    // lines: month, day, two-digit year, then the time.
    SessionLog::setClock([] { return QDateTime(QDate(2027, 2, 3), QTime(16, 5, 9)); });
}

// Runs after each test, even a failed one. Answerers here capture the test object or a test's
// local variables, so none may stay installed for the next test.
void TestErrorReporter::cleanup()
{
    Prompts::setAnswerer({});
    m_asked.clear();
}

void TestErrorReporter::workerErrorIsLoggedAndShown()
{
    QWidget shell;
    SessionLog log("errors");
    QPlainTextEdit console;
    watch(log, console);
    std::thread worker([&] {
        try {
            throw LdapException(LdapResultCode::NoSuchObject, {}, "no such entry: ou=x");
        } catch (...) {
            // current_exception() has to be called inside the catch block. The pointer it returns
            // keeps the exception alive after the worker has left that block.
            ErrorReporter::reportLdapError(&shell, &log, std::current_exception());
        }
    });
    // No event loop runs during join(), so this report must return without waiting for the UI
    // thread, or both threads would hang. The dialog request arrives later, while QTRY_COMPARE
    // processes events.
    worker.join();
    QTRY_COMPARE(m_asked.size(), 1);
    QCOMPARE(m_asked[0].title, QStringLiteral("Error occured while creating entry"));
    QCOMPARE(m_asked[0].message, QStringLiteral("no such entry: ou=x"));
    QCOMPARE(m_asked[0].kind, QStringLiteral("ErrorDialog"));
    QTRY_COMPARE(console.toPlainText(), QStringLiteral("|02-03-27-16:05:09|  Error: no such entry: ou=x\n"));

    // An ordinary C++ exception gets code 0 and its what() text as the message. The exception text
    // puts the type name in front.
    const ErrorStatus status = ErrorReporter::statusFor(std::make_exception_ptr(std::runtime_error("busy")));
    QCOMPARE(status.severity, int(ErrorStatus::Error));
    QCOMPARE(status.pluginId, QStringLiteral("Plug12"));
    QCOMPARE(status.code, 0);
    QCOMPARE(status.message, QStringLiteral("busy"));
    QCOMPARE(status.exceptionText, QStringLiteral("std::runtime_error: busy"));
}

// An out_of_range error is presented as bad SQL with fixed texts, and its own "7" is not shown.
// Other exceptions keep the caller's message and put what() in the details.
void TestErrorReporter::stringIndexErrorIsAnSqlSyntaxError()
{
    SessionLog log("sql");
    QPlainTextEdit console;
    watch(log, console);
    ErrorReporter::reportError(nullptr, &log, std::make_exception_ptr(std::out_of_range("7")), "Error Occured",
                               "SQL Error");
    ErrorReporter::reportError(nullptr, &log, std::make_exception_ptr(std::runtime_error("no table")),
                               "Error Occured", "SQL Error");
    QTRY_COMPARE(m_asked.size(), 2);
    QCOMPARE(m_asked[0].title, QStringLiteral("SQL Error"));
    QCOMPARE(m_asked[0].message, QStringLiteral("SQL Syntax Error "));
    QCOMPARE(m_asked[0].details, QStringLiteral("Invalid SQL Statement"));
    QCOMPARE(m_asked[1].message, QStringLiteral("Error Occured"));
    QCOMPARE(m_asked[1].details, QStringLiteral("no table"));
    // The log does not follow the dialog here: both lines carry the caller's message, including
    // the one shown as a syntax error.
    QTRY_COMPARE(console.toPlainText(), QStringLiteral("|02-03-27-16:05:09|  Error: Error Occured\n"
                                                       "|02-03-27-16:05:09|  Error: Error Occured\n"));
}

void TestErrorReporter::entryExistsGetsItsHint()
{
    SessionLog log("exists");
    QPlainTextEdit console;
    watch(log, console);
    // Created with a result code only, so the details checked below come from the code's own name.
    const auto error = std::make_exception_ptr(LdapException(LdapResultCode::EntryAlreadyExists));
    ErrorReporter::reportLdapError(nullptr, &log, error);
    QTRY_COMPARE(m_asked.size(), 1);
    const QString hint = "Entry Already exists, please Click '< Back' Button, change the DN and try again";
    QCOMPARE(m_asked[0].message, hint);
    QCOMPARE(m_asked[0].details, QStringLiteral("Entry Already Exists"));
    // Unlike the SQL case, the log line carries the same hint as the dialog.
    QTRY_COMPARE(console.toPlainText(), "|02-03-27-16:05:09|  Error: " + hint + "\n");
    QVERIFY(ErrorReporter::statusFor(error).exceptionText.startsWith("LdapException: "));
}

// A job over five entries meets an error at each one. The first dialog is answered OK and the
// second Abort, so the job goes on once and then stops.
void TestErrorReporter::abortStopsTheWaitingJobOnce()
{
    QWidget shell;
    SessionLog log("subtree");
    int answers = 0;
    Prompts::setAnswerer([&](const PromptRequest &request) {
        m_asked << request;
        return ++answers == 1 ? int(DialogCode::Ok) : int(DialogCode::Abort);
    });
    int stops = 0;
    QList<int> results;
    bool done = false;
    std::thread worker([&] {
        for (int entry = 0; entry < 5; ++entry) {
            if (stops)
                break;
            // Unlike reportLdapError, this call holds the worker until the dialog is answered,
            // then returns the answer. The callback is how an Abort reaches the job.
            const int answer = ErrorReporter::reportEntryCreateError(
                &shell, &log, std::make_exception_ptr(std::runtime_error("Insufficient Access Rights")),
                [&] { ++stops; });
            results << answer;
        }
        done = true;
    });
    // The wait has to come before join(): the worker's dialogs are answered while this thread
    // processes events, and joining first would block that.
    QTRY_VERIFY(done);
    worker.join();
    // Entry 0 gives OK and entry 1 gives Abort, which raises stops to 1. Entry 2 sees that and
    // leaves the loop, so there are two results, not five.
    QCOMPARE(results, (QList<int>{DialogCode::Ok, DialogCode::Abort}));
    QCOMPARE(stops, 1);
    QCOMPARE(m_asked.last().kind, QStringLiteral("StatusErrorDialog"));
}

// Called on the UI thread itself, the report must ask directly; a request queued to this thread
// and waited for here would never be handled. It also has to work without a parent window or a
// log.
void TestErrorReporter::reportOnTheUiThreadDoesNotDeadlock()
{
    Prompts::setAnswerer([](const PromptRequest &) { return int(DialogCode::Abort); });
    bool stopped = false;
    const int answer = ErrorReporter::reportEntryCreateError(
        nullptr, nullptr, std::make_exception_ptr(std::runtime_error("x")), [&] { stopped = true; });
    QCOMPARE(answer, int(DialogCode::Abort));
    QVERIFY(stopped);
}

void TestErrorReporter::dialogButtonsAndDetails()
{
    // A status with a child and a grandchild, so the indentation of two nested levels can be
    // checked.
    ErrorStatus status = ErrorStatus::error("Server is down", "LdapException: Server is down");
    ErrorStatus child = ErrorStatus::error("child", QString());
    child.children << ErrorStatus::error("grandchild", QString());
    status.children << child;
    // The caller's message comes first and the status message follows as the reason. Without a
    // caller's message the status message stands alone.
    QCOMPARE(StatusErrorDialog::dialogMessage("Failed", status), QStringLiteral("Failed\n\nReason:\n Server is down"));
    QCOMPARE(StatusErrorDialog::dialogMessage(QString(), status), QStringLiteral("Server is down"));
    // The details start with the exception text and indent each level by two more spaces. The
    // copied text below starts with the status message instead and ends every line with a newline.
    QCOMPARE(StatusErrorDialog::detailLines(status),
             (QStringList{"LdapException: Server is down", "  child", "    grandchild"}));
    QCOMPARE(StatusErrorDialog::copyText(status), QStringLiteral("Server is down\n  child\n    grandchild\n"));

    for (const auto &[buttonName, expected] : {std::pair{QStringLiteral("Abort"), int(DialogCode::Abort)},
                                               std::pair{QStringLiteral("OK"), int(DialogCode::Ok)}}) {
        // The title is a null string, so the dialog has to fall back to its default one.
        StatusErrorDialog dialog(nullptr, QString(), "Failed", status);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Problem Occurred"));
        // The name is copied under a new name because C++17 does not let a lambda capture a
        // structured binding directly.
        QTimer::singleShot(0, &dialog, [&dialog, name = buttonName] {
            dialog.toggleDetails();
            for (QPushButton *button : dialog.findChildren<QPushButton *>())
                if (button->text() == name)
                    button->click();
        });
        // No answerer is installed in this test, so openDialog() really shows the dialog and
        // waits; the step queued above is what ends it.
        QCOMPARE(dialog.openDialog(), expected);
        QVERIFY(dialog.detailsShown());
    }
    // Rejecting the dialog, as the Escape key does, answers Cancel and not Abort.
    StatusErrorDialog closed(nullptr, "T", "m", status);
    QTimer::singleShot(0, &closed, [&closed] { closed.reject(); });
    QCOMPARE(closed.openDialog(), int(DialogCode::Cancel));
}

void TestErrorReporter::statusOutsideTheMaskIsNotShown()
{
    // error() gives the status Error severity, so it is lowered afterwards to fall outside the
    // dialog's mask.
    ErrorStatus warning = ErrorStatus::error("careful", QString());
    warning.severity = ErrorStatus::Warning;
    StatusErrorDialog dialog(nullptr, "T", "m", warning, ErrorStatus::Error);
    // A filtered status answers OK at once. Nothing is queued to close the dialog, so one that did
    // open would keep the test waiting here.
    QCOMPARE(dialog.openDialog(), int(DialogCode::Ok));
    QVERIFY(!dialog.isVisible());
    // Without an exception or children there is no Details button.
    StatusErrorDialog plain(nullptr, "T", "m", ErrorStatus::error("x", QString()), StatusErrorDialog::AllSeverities, false);
    QStringList labels;
    for (QPushButton *button : plain.findChildren<QPushButton *>())
        labels << button->text();
    // Compares the full list, so any second button fails the test, not only a Details button.
    QCOMPARE(labels, QStringList{"OK"});
}

QTEST_MAIN(TestErrorReporter)
#include "tst_ErrorReporter.moc"
