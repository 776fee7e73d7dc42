#pragma once

#include "ui/ErrorStatus.h"

#include <QString>

#include <exception>
#include <functional>

class QWidget;
class LineLog;

// How every failure is reported, from any thread: the exception goes to
// standard error on the calling thread, then the user-interface thread writes
// "Error: <message>" to the session's log (when there is one) and shows the
// error dialog over the session's window. A worker never opens a dialog
// itself. The session's window and log may be null (no session at hand).
class ErrorReporter
{
public:
    // A failed run (SQL, group listing, ...): does not wait. A string index
    // error (std::out_of_range) is shown as "SQL Syntax Error " with the
    // reason "Invalid SQL Statement" and the error's own text in the
    // details; the log line always has the message.
    static void reportError(QWidget *shell, LineLog *log, std::exception_ptr error, const QString &message,
                            const QString &title);

    // A failed LDAP operation: does not wait. Shown under "Error occured while
    // creating entry"; result code 68 gets the hint to go back and change the DN.
    static void reportLdapError(QWidget *shell, LineLog *log, std::exception_ptr error);

    // A failed entry of a running subtree job: waits for the user's answer
    // and returns it (0 OK, 7 Abort, 1 closed). On Abort, stopJob runs once
    // on the user-interface thread before the worker goes on.
    static int reportEntryCreateError(QWidget *shell, LineLog *log, std::exception_ptr error,
                                      const std::function<void()> &stopJob);

    // A failure the user-interface thread reports itself, at once: standard
    // error, then the error dialog with the failure's reason; returns its code.
    static int showErrorDialog(QWidget *shell, const QString &title, const QString &message,
                               std::exception_ptr error);

    // An exception nobody reported (a worker body or a queued call that threw).
    static void reportUnexpected(std::exception_ptr error, const QString &title);
    // Makes reportUnexpected the hand-off's reporter of exceptions that
    // workers and hand-offs let out (the program does so at start-up).
    static void installAsUnexpectedErrorReporter();

    static const QString &entryErrorTitle();
    static const QString &entryExistsMessage();

    // What the entry reporters show for an LDAP failure.
    static QString ldapMessage(std::exception_ptr error);
    static ErrorStatus statusFor(std::exception_ptr error);
};
