#pragma once

#include <QString>

#include <atomic>

// A TCP connection made without blocking longer than a time limit: each of
// the host's addresses in turn, the wait in short slices so that a cancel
// ends it at once. The socket comes back blocking (the TLS handshake and
// libldap expect one), with TCP_NODELAY set: requests and their answers are
// small and must not wait for one another.
struct TcpConnect
{
    enum class Outcome { Connected, UnknownHost, Cancelled, Failed };

    Outcome outcome = Outcome::Failed;
    int fd = -1;
    // Failed: the last address's errno (ETIMEDOUT when the time ran out).
    int error = 0;
    // UnknownHost: the resolver's words.
    QString hostError;

    // timeoutMs <= 0: no limit. The host must hold no NUL: the caller
    // refuses such a name in its own words.
    static TcpConnect to(const QString &host, int port, int timeoutMs, const std::atomic<bool> *cancelled);
};
