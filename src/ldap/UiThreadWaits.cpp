/*
 * Reports or stops a wait made on the user-interface thread. check() asks the mode first, then
 * whether the calling thread may wait, and only then collects the stack. Permission comes from the
 * Allowed objects alive on that thread, which form a chain through m_outer with innermost as its
 * head.
 */
#include "ldap/UiThreadWaits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Mode { Off, Report, Fatal };

Mode mode()
{
    // The environment is read once, on the first call; later changes to the variable have no
    // effect.
    static const Mode m = [] {
        const QByteArray value = qgetenv("PELTAR_UI_THREAD_GUARD");
        if (value == "fatal")
            return Mode::Fatal;
        if (value == "report")
            return Mode::Report;
        return Mode::Off;
    }();
    return m;
}

// One chain per thread, so a marker set on one thread never excuses a wait on another.
thread_local const UiThreadWaits::Allowed *innermost = nullptr;

bool onUserInterfaceThread()
{
    // Without an application object no thread counts as the user-interface thread, and waits are
    // allowed.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// "binary(mangled+0x12) [0x...]" with the name demangled where there is one.
QByteArray frameText(const char *symbol)
{
    const char *open = std::strchr(symbol, '(');
    const char *plus = open ? std::strchr(open, '+') : nullptr;
    // "app(+0x12)" has no name between "(" and "+", so the whole symbol is kept.
    if (!open || !plus || plus == open + 1)
        return QByteArray(symbol);
    const QByteArray mangled(open + 1, plus - open - 1);
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    const QByteArray name = status == 0 && demangled ? QByteArray(demangled) : mangled;
    // The demangler allocates its result with malloc; free() also accepts the null of a failed
    // call.
    std::free(demangled);
    return name;
}

// The caller's stack, the LDAP layer's own frames left out.
QByteArray callerStack()
{
    void *frames[48];
    const int count = backtrace(frames, 48);
    char **symbols = backtrace_symbols(frames, count);
    QByteArray text;
    int shown = 0;
    // Frame 0 is this function itself. A null symbols array leaves the text empty.
    for (int i = 1; symbols && i < count && shown < 24; ++i) {
        const QByteArray frame = frameText(symbols[i]);
        if (frame.startsWith("UiThreadWaits::") || frame.startsWith("LdapHandle::")
            || frame.startsWith("LdapSearchQueue::") || frame.startsWith("LdapSearchResults::"))
            continue;
        text += "    " + frame + '\n';
        ++shown;
    }
    std::free(symbols);
    return text;
}

} // namespace

const char *UiThreadWaits::reasonOf(Exception exception)
{
    switch (exception) {
    case Exception::SqlStatement:
        return "the SQL tab runs a statement's reads and writes (INSERT, UPDATE, DELETE, the counted SELECT) "
               "where Run was pressed; the statement runner is not on the job frame yet";
    case Exception::CopyEntryAsLdif:
        return "Copy Entry as LDIF reads the entries it puts on the clipboard in place; not moved yet";
    }
    return "";
}

bool UiThreadWaits::isAllowedHere()
{
    return innermost || !onUserInterfaceThread();
}

void UiThreadWaits::check(const char *what)
{
    if (mode() == Mode::Off || isAllowedHere())
        return;
    const QByteArray report = QByteArray("UI-THREAD-WAIT: the user-interface thread waits for ") + what
                              + " of a session's connection; the caller:\n" + callerStack();
    if (mode() == Mode::Fatal)
        qFatal("%s", report.constData());
    std::fprintf(stderr, "%s", report.constData());
}

UiThreadWaits::Allowed::Allowed([[maybe_unused]] Exception exception) : m_outer(innermost)
{
    // Markers nest: the destructor puts the outer one back, so they must end in reverse order, as
    // scoped locals do.
    innermost = this;
}

UiThreadWaits::Allowed::~Allowed()
{
    innermost = m_outer;
}
