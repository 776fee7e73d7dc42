#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

// The one way work on other threads reaches the user-interface thread.
//
// async: a queued call bound to a context object living on the user-interface
// thread; when the context is destroyed before the call runs, the call is
// dropped. sync: the caller waits until the call has run; from the context's
// own thread it is a direct call (a blocking queued call to oneself would
// deadlock). Exceptions never cross either hand-off: a call that throws is
// reported and the exception stops there.
class UiHandoff
{
public:
    static void async(QObject *context, std::function<void()> call);
    // Returns false when the context was already gone and nothing ran.
    static bool sync(QObject *context, std::function<void()> call);

    // Runs a worker thread's body. Every exception it lets out goes to the
    // unexpected-error reporter under the title given, so no exception ever
    // leaves a thread.
    static void runWorkerBody(const std::function<void()> &body, const QString &errorTitle = QString());

    // Who hears of an exception that a hand-off or a worker body let out: the
    // program installs the error dialog (ErrorReporter::installAsUnexpectedErrorReporter)
    // at start-up. Without one the text goes to standard error.
    using UnexpectedErrorReporter = std::function<void(std::exception_ptr error, const QString &title)>;
    static void setUnexpectedErrorReporter(UnexpectedErrorReporter reporter);
    // From the user-interface thread: joins a worker that clears running when
    // its body ends, answering its sync hand-offs meanwhile (a worker waiting
    // in one could otherwise never end).
    static void joinAnswering(const std::atomic<bool> &running, std::thread &worker);
    // From the user-interface thread: runs body on a worker of its own and
    // returns when it has ended, running this thread's events meanwhile (so
    // windows repaint and answer); what body throws is raised here.
    static void runAnswering(const std::function<void()> &body);

    // The text form of a caught exception ("type: message") and its message
    // (for an LDAP failure the server's message, else the result's name).
    static QString exceptionText(std::exception_ptr error);
    static QString exceptionMessage(std::exception_ptr error);
};
