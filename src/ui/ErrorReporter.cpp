/*
 * Reports caught exceptions in one order: text to standard error, then a status and message worked
 * out from the exception, then the dialog, opened by showError through Prompts. reportError,
 * reportLdapError and reportEntryCreateError also write to the session's log. Those that queue
 * their work return before the dialog is shown, while reportEntryCreateError blocks its caller
 * until there is an answer. showErrorDialog makes no hand-off at all, so it must already be called
 * on the user-interface thread.
 */
#include "ui/ErrorReporter.h"

#include "ldap/LdapException.h"
#include "ui/DialogCode.h"
#include "ui/Prompts.h"
#include "platform/LineLog.h"
#include "ui/StatusErrorDialog.h"
#include "platform/UiHandoff.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <stdexcept>

namespace {

void writeToStandardError(std::exception_ptr error)
{
    // The text is passed as an argument, not as the format, so a percent sign in an exception's
    // text prints as it stands.
    std::fprintf(stderr, "%s\n", qPrintable(UiHandoff::exceptionText(error)));
    std::fflush(stderr);
}

// Gives the hand-off an object to run against: the window if there is one, otherwise the
// application object.
QObject *contextFor(QWidget *shell)
{
    return shell ? static_cast<QObject *>(shell) : QCoreApplication::instance();
}

// An exception_ptr cannot be inspected directly, so it is rethrown and the catch clauses sort out
// its type. A null pointer or any other exception gives false, and nothing leaves the function.
bool isStringIndexError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::out_of_range &) {
        return true;
    } catch (...) {
    }
    return false;
}

// Uses the same rethrow to reach the LDAP result code. A null pointer or an exception of another
// type gives -1, which cannot be mistaken for the 68 that ldapMessage looks for.
int resultCodeOf(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const LdapException &e) {
        return e.resultCode();
    } catch (...) {
    }
    return -1;
}

// The request describes the prompt by kind, title, message and reason; the dialog itself is opened
// only inside the callback. withAbort picks the variant that offers Abort, and the code that comes
// back is passed on unchanged.
int showError(QWidget *shell, const QString &kind, const QString &title, const QString &message,
              const ErrorStatus &status, bool withAbort)
{
    PromptRequest request{kind, title, message, status.message};
    return Prompts::ask(request, [&] {
        return withAbort ? StatusErrorDialog::openWithAbort(shell, title, message, status)
                         : StatusErrorDialog::openError(shell, title, message, status);
    });
}

void logError(LineLog *log, const QString &message)
{
    if (log)
        log->log(LineLog::errorLine(message));
}

} // namespace

// The string is a function-local static, so the returned reference stays valid after the call and
// every caller shares one copy.
const QString &ErrorReporter::entryErrorTitle()
{
    static const QString title = QStringLiteral("Error occured while creating entry");
    return title;
}

const QString &ErrorReporter::entryExistsMessage()
{
    static const QString text =
        QStringLiteral("Entry Already exists, please Click '< Back' Button, change the DN and try again");
    return text;
}

ErrorStatus ErrorReporter::statusFor(std::exception_ptr error)
{
    return ErrorStatus::error(UiHandoff::exceptionMessage(error), UiHandoff::exceptionText(error));
}

// Code 68 is LDAP's "entry already exists" and gets the fixed hint; any other failure, including
// one that is not an LdapException (-1), shows the exception's own message.
QString ErrorReporter::ldapMessage(std::exception_ptr error)
{
    if (resultCodeOf(error) == 68)
        return entryExistsMessage();
    return UiHandoff::exceptionMessage(error);
}

void ErrorReporter::reportError(QWidget *shell, LineLog *log, std::exception_ptr error, const QString &message,
                                const QString &title)
{
    writeToStandardError(error);
    // The queued block may run after the window or log has been destroyed. A QPointer then reads
    // as null, where a raw pointer would dangle; logError skips a null log and the dialog opens
    // without a parent.
    QPointer<QWidget> window(shell);
    QPointer<LineLog> sessionLog(log);
    UiHandoff::async(contextFor(shell), [=] {
        QString dialogMessage = message;
        ErrorStatus status = statusFor(error);
        if (isStringIndexError(error)) {
            // The details say where the statement could not be cut.
            dialogMessage = QStringLiteral("SQL Syntax Error ");
            status = ErrorStatus::error(QStringLiteral("Invalid SQL Statement"), UiHandoff::exceptionText(error));
        }
        // Logs the caller's message, not dialogMessage, so the log keeps the original wording even
        // when the dialog says "SQL Syntax Error ".
        logError(sessionLog, message);
        showError(window, QStringLiteral("ErrorDialog"), title, dialogMessage, status, false);
    });
}

void ErrorReporter::reportLdapError(QWidget *shell, LineLog *log, std::exception_ptr error)
{
    writeToStandardError(error);
    QPointer<QWidget> window(shell);
    QPointer<LineLog> sessionLog(log);
    UiHandoff::async(contextFor(shell), [=] {
        const QString message = ldapMessage(error);
        logError(sessionLog, message);
        showError(window, QStringLiteral("ErrorDialog"), entryErrorTitle(), message, statusFor(error), false);
    });
}

int ErrorReporter::reportEntryCreateError(QWidget *shell, LineLog *log, std::exception_ptr error,
                                          const std::function<void()> &stopJob)
{
    writeToStandardError(error);
    QPointer<QWidget> window(shell);
    QPointer<LineLog> sessionLog(log);
    int answer = DialogCode::Ok;
    // Capturing by reference is possible because sync does not return before the block has run, so
    // answer and the parameters are still alive. The queued reporters copy with [=] instead.
    UiHandoff::sync(contextFor(shell), [&] {
        const QString message = ldapMessage(error);
        logError(sessionLog, message);
        answer = showError(window, QStringLiteral("StatusErrorDialog"), entryErrorTitle(), message,
                           statusFor(error), true);
        // stopJob may be empty, so it is tested before the call. It runs inside the block, hence
        // before the waiting worker gets its answer.
        if (answer == DialogCode::Abort && stopJob)
            stopJob();
    });
    return answer;
}

int ErrorReporter::showErrorDialog(QWidget *shell, const QString &title, const QString &message,
                                   std::exception_ptr error)
{
    writeToStandardError(error);
    return showError(shell, QStringLiteral("ErrorDialog"), title, message, statusFor(error), false);
}

void ErrorReporter::reportUnexpected(std::exception_ptr error, const QString &title)
{
    writeToStandardError(error);
    // An empty title asks for standard error only. Without an application object there is no event
    // loop to show a dialog on, so the printed text is the whole report.
    if (title.isEmpty() || !QCoreApplication::instance())
        return;
    UiHandoff::async(QCoreApplication::instance(), [=] {
        showError(nullptr, QStringLiteral("ErrorDialog"), title, UiHandoff::exceptionMessage(error),
                  statusFor(error), false);
    });
}

void ErrorReporter::installAsUnexpectedErrorReporter()
{
    UiHandoff::setUnexpectedErrorReporter(&ErrorReporter::reportUnexpected);
}
