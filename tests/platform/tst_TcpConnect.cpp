/*
 * Runs TcpConnect::to against a loopback listener and checks the kind of outcome, the descriptor
 * and the reason given. Each row picks a host and whether the listener is still open, so that one
 * test body covers success, refusal and a failed name lookup.
 */
#include "platform/TcpConnect.h"

#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket on a loopback port of the system's choosing.
struct Listener
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener()
    {
        // The port is left 0, so bind picks a free one and getsockname reads it back. If a step
        // fails, port stays 0 and the test stops at its check.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        // Makes a second close do nothing: the refused row closes by hand and the destructor
        // closes again.
        fd = -1;
    }
};

} // namespace

class TestTcpConnect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void outcomes_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("error");
        QTest::newRow("connected") << QStringLiteral("127.0.0.1") << true << int(TcpConnect::Outcome::Connected) << 0;
        QTest::newRow("refused") << QStringLiteral("127.0.0.1") << false << int(TcpConnect::Outcome::Failed)
                                 << ECONNREFUSED;
        // The .invalid domain is reserved and never resolves.
        QTest::newRow("unknown host") << QStringLiteral("no-such-host.invalid") << true
                                      << int(TcpConnect::Outcome::UnknownHost) << 0;
    }

    // A socket comes back blocking and without Nagle's delay; a failure
    // says which kind it was and why.
    void outcomes()
    {
        QFETCH(QString, host);
        QFETCH(bool, listening);
        QFETCH(int, outcome);
        QFETCH(int, error);
        Listener server;
        QVERIFY(server.port > 0);
        // The port was bound a moment ago and now has no listener, so the connect is refused.
        if (!listening)
            server.close();
        const TcpConnect tcp = TcpConnect::to(host, server.port, 2000, nullptr);
        QCOMPARE(int(tcp.outcome), outcome);
        if (tcp.outcome == TcpConnect::Outcome::Connected) {
            QVERIFY(tcp.fd >= 0);
            QCOMPARE(fcntl(tcp.fd, F_GETFL) & O_NONBLOCK, 0);
            int on = 0;
            socklen_t len = sizeof on;
            QCOMPARE(getsockopt(tcp.fd, IPPROTO_TCP, TCP_NODELAY, &on, &len), 0);
            QVERIFY(on);
            ::close(tcp.fd);
        } else {
            QCOMPARE(tcp.fd, -1);
        }
        // The error number is compared for Failed alone; the 0 in the other rows is not checked.
        if (tcp.outcome == TcpConnect::Outcome::Failed)
            QCOMPARE(tcp.error, error);
        if (tcp.outcome == TcpConnect::Outcome::UnknownHost)
            QVERIFY(!tcp.hostError.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTcpConnect)
#include "tst_TcpConnect.moc"
