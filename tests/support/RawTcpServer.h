#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

// A TCP listener on 127.0.0.1 that is no directory server: it accepts one
// connection and runs the test's script on its socket in a thread of its
// own (send some bytes, hang up, or say nothing at all), then closes it.
// Destroying it ends a script that waits in stopped().
class RawTcpServer
{
public:
    using Script = std::function<void(int fd, RawTcpServer &server)>;

    explicit RawTcpServer(Script script)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listener, 4);
        socklen_t len = sizeof addr;
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this, script] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            m_accepted = true;
            script(fd, *this);
            ::close(fd);
        });
    }
    ~RawTcpServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    RawTcpServer(const RawTcpServer &) = delete;
    RawTcpServer &operator=(const RawTcpServer &) = delete;

    int port() const { return m_port; }
    bool accepted() const { return m_accepted; }
    // For a script that stays silent: true once the server is going away.
    bool stopped() const { return m_stop; }
    // The client closed the connection while silent() listened.
    bool clientHungUp() const { return m_hungUp; }

    // A script that reads what comes and never answers, until the client
    // hangs up or the server goes.
    static void silent(int fd, RawTcpServer &server)
    {
        timeval tv{0, 50000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buffer[4096];
        while (!server.stopped()) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                server.m_hungUp = true;
                return;
            }
        }
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_accepted{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hungUp{false};
};
