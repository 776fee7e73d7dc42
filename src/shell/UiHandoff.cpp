/*
 * Runs callables on the thread that a QObject lives in, queued or waited for, and turns exceptions
 * into reports or text. async and sync share runCaught, which keeps an exception from unwinding
 * into Qt's event loop. joinAnswering lets the calling thread wait for a worker while it still
 * serves the worker's sync calls.
 */
#include "shell/UiHandoff.h"

#include "ldap/LdapException.h"
#include "shell/ErrorReporter.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <typeinfo>

namespace {

// The demangled name is a malloc buffer that the caller must free; when demangling fails, the raw
// name is used and free gets a harmless null.
QString typeName(const std::type_info &type)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return name;
}

void runCaught(const std::function<void()> &call)
{
    try {
        call();
    } catch (...) {
        ErrorReporter::reportUnexpected(std::current_exception(), QString());
    }
}

} // namespace

void UiHandoff::async(QObject *context, std::function<void()> call)
{
    if (!context)
        return;
    // Queued even when the caller is already on that thread. If context is destroyed first, Qt
    // drops the call.
    QMetaObject::invokeMethod(context, [call = std::move(call)] { runCaught(call); }, Qt::QueuedConnection);
}

bool UiHandoff::sync(QObject *context, std::function<void()> call)
{
    QPointer<QObject> guard(context);
    if (!guard)
        return false;
    // A blocking queued call to the caller's own thread would deadlock, so the call runs directly
    // here.
    if (QThread::currentThread() == context->thread()) {
        runCaught(call);
        return true;
    }
    // Stays false if context goes before its turn comes. A call that throws still counts as run,
    // because runCaught has reported the exception.
    bool ran = false;
    QMetaObject::invokeMethod(
        context,
        [&] {
            runCaught(call);
            ran = true;
        },
        Qt::BlockingQueuedConnection);
    return ran;
}

// An exception that left a std::thread's function would end the program.
void UiHandoff::runWorkerBody(const std::function<void()> &body, const QString &errorTitle)
{
    try {
        body();
    } catch (...) {
        ErrorReporter::reportUnexpected(std::current_exception(), errorTitle);
    }
}

// Rethrowing gives access to the type: a std::runtime_error with "disk full" becomes
// "std::runtime_error: disk full". A null pointer gives an empty string.
QString UiHandoff::exceptionText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const LdapException &e) {
        return QStringLiteral("%1: %2").arg(typeName(typeid(e)), e.description());
    } catch (const std::exception &e) {
        return QStringLiteral("%1: %2").arg(typeName(typeid(e)), QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QString();
}

QString UiHandoff::exceptionMessage(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const LdapException &e) {
        // What the server said, else the result code's own name.
        return e.serverMessage().isEmpty() ? e.message() : e.serverMessage();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QString();
}

void UiHandoff::joinAnswering(const std::atomic<bool> &running, std::thread &worker)
{
    // A plain join would deadlock with a worker blocked in sync on this thread. The worker must
    // clear running only after its last such call.
    while (running.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (worker.joinable())
        worker.join();
}
