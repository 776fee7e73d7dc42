#pragma once

#include <QString>
#include <QStringList>

// What a test needs to know about a running private slapd: where it listens,
// its naming context and its root credentials. The shared server is started
// once per test run by the CTest fixture; a test that needs a server of its
// own (referrals, copies between servers) starts a SecondServer.
struct TestServer
{
    QString host;
    int port = 0;
    int ldapsPort = 0;
    QString baseDn;
    QString rootDn;
    QString rootPassword;
    QString certificateFile; // PEM, self-signed, subjectAltName 127.0.0.1 and localhost
    QString privateKeyFile;
    QString directory;

    bool isValid() const { return port != 0; }

    // The shared fixture server; fails the calling test (QFAIL semantics are
    // the caller's) when the fixture did not run: check isValid().
    static const TestServer &shared();

    // Reads a server.ini written by the fixture script.
    static TestServer fromDirectory(const QString &dir);

    // A password that every sample user has ("secret"), in the scheme named
    // by the user's description attribute.
    static QString samplePassword() { return QStringLiteral("secret"); }
};

// A further slapd started on demand and stopped when this object goes.
class SecondServer
{
public:
    // Starts a server in dir; empty = no entries, only the naming context is
    // configured (add the base entry yourself).
    // options: further options of the fixture script ("--without-group-schema").
    explicit SecondServer(const QString &dir, bool empty = false, const QStringList &options = {});
    ~SecondServer();
    SecondServer(const SecondServer &) = delete;
    SecondServer &operator=(const SecondServer &) = delete;

    const TestServer &server() const { return m_server; }

    // A server that stops answering: SIGSTOP now, SIGCONT when the pause
    // goes (also when the test fails). The stop is delivered asynchronously:
    // wait for isStopped() before relying on it.
    class Pause
    {
    public:
        explicit Pause(long long pid);
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        long long m_pid;
    };
    long long pid() const;
    bool isStopped() const;

private:
    QString m_dir;
    TestServer m_server;
};
