#include "platform/UiHandoff.h"

#include "platform/DescribedException.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <cxxabi.h>

#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <typeinfo>

namespace {

QString typeName(const std::type_info &type)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return name;
}

UiHandoff::UnexpectedErrorReporter &unexpectedErrorReporter()
{
    static UiHandoff::UnexpectedErrorReporter reporter;
    return reporter;
}

void reportUnexpected(std::exception_ptr error, const QString &title)
{
    if (const UiHandoff::UnexpectedErrorReporter &reporter = unexpectedErrorReporter())
        reporter(error, title);
    else
        std::fprintf(stderr, "%s\n", qPrintable(UiHandoff::exceptionText(error)));
}

void runCaught(const std::function<void()> &call)
{
    try {
        call();
    } catch (...) {
        reportUnexpected(std::current_exception(), QString());
    }
}

} // namespace

void UiHandoff::async(QObject *context, std::function<void()> call)
{
    if (!context)
        return;
    QMetaObject::invokeMethod(context, [call = std::move(call)] { runCaught(call); }, Qt::QueuedConnection);
}

bool UiHandoff::sync(QObject *context, std::function<void()> call)
{
    QPointer<QObject> guard(context);
    if (!guard)
        return false;
    if (QThread::currentThread() == context->thread()) {
        runCaught(call);
        return true;
    }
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

void UiHandoff::runWorkerBody(const std::function<void()> &body, const QString &errorTitle)
{
    try {
        body();
    } catch (...) {
        reportUnexpected(std::current_exception(), errorTitle);
    }
}

void UiHandoff::setUnexpectedErrorReporter(UnexpectedErrorReporter reporter)
{
    unexpectedErrorReporter() = std::move(reporter);
}

QString UiHandoff::exceptionText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const DescribedException &e) {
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
    } catch (const DescribedException &e) {
        return e.userMessage();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QString();
}

void UiHandoff::joinAnswering(const std::atomic<bool> &running, std::thread &worker)
{
    while (running.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (worker.joinable())
        worker.join();
}

void UiHandoff::runAnswering(const std::function<void()> &body)
{
    std::exception_ptr failure;
    std::atomic<bool> running{true};
    std::thread worker([&] {
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
        running = false;
    });
    joinAnswering(running, worker);
    if (failure)
        std::rethrow_exception(failure);
}
