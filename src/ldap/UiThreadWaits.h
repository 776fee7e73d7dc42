#pragma once

// Keeps the user-interface thread off the network. A connection the program
// works on (a session's) is marked guarded; when the guard is on (the test
// and sanitizer runs set PELTAR_UI_THREAD_GUARD to "fatal", or to "report"
// for a warning only), a wait of such a connection for its server made on
// the user-interface thread (the QCoreApplication's) ends the program with
// the stack of the caller, unless the wait is one of the named exceptions
// below, each entered by the code that makes it (Allowed). Without the
// variable nothing is checked.
class UiThreadWaits
{
public:
    // The waits still made on the user-interface thread; each one's reason
    // is in reasonOf().
    enum class Exception {
        SqlStatement,    // SqlWorkspace::runStatement
        CopyEntryAsLdif, // CopyEntryAsLdifTask
    };

    // What the caller waits for ("a search response", "a result") is named
    // in the report.
    static void check(const char *what);
    // Whether a wait may be made here and now (used by check()).
    static bool isAllowedHere();
    static const char *reasonOf(Exception exception);

    // Marks the calling thread's waits as the exception while it lives.
    class Allowed
    {
    public:
        explicit Allowed(Exception exception);
        ~Allowed();
        Allowed(const Allowed &) = delete;
        Allowed &operator=(const Allowed &) = delete;

    private:
        const Allowed *m_outer;
    };
};
