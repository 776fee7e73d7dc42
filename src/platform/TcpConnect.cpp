/*
 * Resolves a host name and tries its addresses in resolver order until one connects, with a single
 * deadline shared by all attempts. Sockets start non-blocking so that poll can do the waiting, and
 * the connected one is made blocking again before it is returned. The caller then owns that
 * descriptor; a socket that fails or is cancelled is closed here.
 */
#include "platform/TcpConnect.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

TcpConnect TcpConnect::to(const QString &host, int port, int timeoutMs, const std::atomic<bool> *cancelled)
{
    TcpConnect result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    const int rc = getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &addresses);
    if (rc != 0) {
        result.outcome = Outcome::UnknownHost;
        result.hostError = QString::fromLocal8Bit(gai_strerror(rc));
        return result;
    }
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(addresses, freeaddrinfo);

    const QDeadlineTimer deadline(timeoutMs > 0 ? timeoutMs : -1);
    result.error = ETIMEDOUT;
    for (addrinfo *ai = addresses; ai; ai = ai->ai_next) {
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (fd < 0) {
            result.error = errno;
            continue;
        }
        int err = 0;
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                int n;
                do {
                    if (cancelled && *cancelled) {
                        ::close(fd);
                        result.outcome = Outcome::Cancelled;
                        return result;
                    }
                    const qint64 left = deadline.remainingTime();
                    // Without a limit remainingTime() is -1, so each turn is 50 ms; with 120 ms
                    // left the turns are about 50, 50 and 20. The cancel flag is looked at before
                    // each one.
                    n = ::poll(&p, 1, left < 0 ? 50 : int(qMin<qint64>(left, 50)));
                } while ((n < 0 && errno == EINTR) || (n == 0 && !deadline.hasExpired()));
                // A refused connection also wakes poll, so being ready does not mean connected:
                // SO_ERROR holds the result, 0 for success.
                socklen_t len = sizeof err;
                if (n == 0)
                    err = ETIMEDOUT;
                else if (n < 0)
                    err = errno;
                else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                    err = errno;
            }
        }
        if (err == 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            result.outcome = Outcome::Connected;
            result.fd = fd;
            return result;
        }
        ::close(fd);
        result.error = err;
        // The deadline is not renewed per address: once it has passed, the remaining ones are
        // skipped.
        if (deadline.hasExpired())
            break;
    }
    return result;
}
