/*
 * Exercises TlsTransport from connect to close against two kinds of server: a shared slapd fixture
 * and small TLS servers whose side of the talk is a callback. The tests cover the certificate
 * decision, version limits, reads and writes, timeouts, use from two threads and client keys. Some
 * drive the transport through libldap's Sockbuf, the others call read and write directly. Results
 * that a server callback stores in locals are looked at after server.wait() has returned.
 */
#include "TestCertificates.h"
#include "TestServer.h"
#include "TestTlsServer.h"

#include "platform/TlsTransport.h"

#include <lber.h>

#include <poll.h>
#include <csignal>
#include <cstring>
#include <thread>

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Gives the fixture's certificate in the form that trust lists and peer chains use, so it can be
// compared with them directly. An unreadable file gives an empty array, which initTestCase rejects
// before other tests depend on it.
QByteArray fixtureCertificate()
{
    QFile f(TestServer::shared().certificateFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return TestIdentity::fromPem(f.readAll());
}

// The default range is the one for an unset version: at least TLS 1.2, with no upper limit.
std::shared_ptr<TlsContext> contextTrusting(const QList<QByteArray> &trusted, const QList<TlsClientIdentity> &ids = {},
                                            TlsVersionRange versions = TlsVersionRange::fromSslVersion(std::nullopt))
{
    return std::make_shared<TlsContext>(trusted, ids, versions);
}

// An anonymous simple bind, message id 1, as the bytes of the LDAP wire.
const QByteArray anonymousBind = QByteArray::fromHex("300c020101600702010304008000");

// The result code of a BindResponse read from the wire, or -1.
int bindResultCode(const QByteArray &response)
{
    // 30 LL 02 01 01 61 LL 0a 01 CODE ...
    if (response.size() < 10 || quint8(response[0]) != 0x30 || quint8(response[5]) != 0x61)
        return -1;
    // The fixed offset holds for one-byte lengths and a one-byte message id. In 30 0c 02 01 01 61
    // 07 0a 01 00 the response tag 61 is at index 5 and the code 00 at index 9.
    return quint8(response[9]);
}

// Binds anonymously through libldap's BER layer over the transport's
// Sockbuf_IO, as the LDAP layer will; the result code, or -1.
int bindThroughSockbuf(TlsTransport &transport)
{
    Sockbuf *sb = ber_sockbuf_alloc();
    // From here on the Sockbuf is what closes the descriptor, through its TCP layer; fd is kept
    // for poll.
    int fd = transport.handOverSocket();
    ber_sockbuf_add_io(sb, &ber_sockbuf_io_tcp, LBER_SBIOD_LEVEL_PROVIDER, &fd);
    ber_sockbuf_add_io(sb, TlsTransport::sockbufIo(), LBER_SBIOD_LEVEL_TRANSPORT, transport.sockbufContext());
    BerElement *request = ber_alloc_t(LBER_USE_DER);
    // Builds the same message as anonymousBind: id 1, then under tag 0x60 version 3, an empty name
    // and an empty password tagged 0x80.
    ber_printf(request, "{it{isto}}", 1, ber_tag_t(0x60), 3, "", ber_tag_t(0x80), "", ber_len_t(0));
    int code = -1;
    // The flag frees the request even when the flush fails, so no ber_free follows for it.
    if (ber_flush2(sb, request, LBER_FLUSH_FREE_ALWAYS) == 0) {
        BerElement *response = ber_alloc_t(LBER_USE_DER);
        ber_len_t len = 0;
        ber_int_t id = 0;
        ber_int_t result = -1;
        // ber_get_next takes the message's outer SEQUENCE. A read finds what
        // has come so far; as libldap does, wait on the socket and go on.
        ber_tag_t tag = LBER_DEFAULT;
        // Waits at most 50 times 100 ms, about five seconds. The same response element goes into
        // every call because it holds the part of a message read so far.
        for (int turn = 0; turn < 50; ++turn) {
            tag = ber_get_next(sb, &len, response);
            // LBER_DEFAULT with any other errno is a real failure, and waiting would not help.
            if (tag != LBER_DEFAULT || (errno != EWOULDBLOCK && errno != EAGAIN))
                break;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
        }
        // Reads the message id, steps into the response and takes its enumerated result code. An
        // answer to some other id counts as a failure.
        if (tag != LBER_DEFAULT && ber_scanf(response, "i{e", &id, &result) != LBER_ERROR)
            code = id == 1 ? result : -1;
        ber_free(response, 1);
    }
    ber_sockbuf_free(sb); // closes the layer (close_notify) and the socket
    return code;
}

// The zero timeout makes this a look, not a wait. It sees what the kernel holds for the socket,
// not bytes the transport has already taken in; a hang-up or socket error counts as data too.
bool socketHasData(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

} // namespace

class TestTlsTransport : public QObject
{
    Q_OBJECT

    TestIdentity m_server = TestIdentity::make(QStringLiteral("localhost"), QStringLiteral("IP:127.0.0.1,DNS:localhost"));

    // Connects to a test server trusting its certificate; returns the transport.
    std::unique_ptr<TlsTransport> connectTo(const TestTlsServer &server, const QString &host = QStringLiteral("127.0.0.1"),
                                            int ioTimeoutMs = 5000)
    {
        // The trust list holds the server's certificate and the default host is named in it, so no
        // decision callback is needed. A failed connect throws out of this helper.
        auto t = std::make_unique<TlsTransport>(contextTrusting({m_server.certificate}));
        t->connect(host, server.port(), 5000, ioTimeoutMs, nullptr);
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a connection the peer has closed raises SIGPIPE, which would end the whole
        // test run. Ignored, it turns into an ordinary write error.
        std::signal(SIGPIPE, SIG_IGN);
        QVERIFY2(TestServer::shared().isValid(), "the slapd fixture did not run");
        QVERIFY(!fixtureCertificate().isEmpty());
    }

    // Covers the whole path once: a real LDAP server, a certificate check that passes, then a bind
    // through libldap's BER layer.
    void trustedServerBindsOverTheLdapLayer()
    {
        const TestServer &s = TestServer::shared();
        TlsTransport t(contextTrusting({fixtureCertificate()}));
        // Takes a copy of the check, so that it can be examined after connect has returned.
        TlsPeerCheck seen;
        t.connect(s.host, s.ldapsPort, 5000, 5000, [&](const TlsPeerCheck &check) {
            seen = check;
            return check.trusted();
        });
        QVERIFY(seen.trusted());
        QCOMPARE(seen.verifyError, 0);
        // value(0) gives an empty array for an empty chain, so the comparison fails instead of
        // asserting.
        QCOMPARE(seen.chain.value(0), fixtureCertificate());
        QCOMPARE(t.peerCertificate(), fixtureCertificate());
        QVERIFY(t.protocolVersion() == QLatin1String("TLSv1.2") || t.protocolVersion() == QLatin1String("TLSv1.3"));
        // Result code 0 is LDAP's success. The bind comes last because it hands the socket over
        // and closes it.
        QCOMPARE(bindThroughSockbuf(t), 0);
    }

    void unknownCertificateIsLeftToTheDecision_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted for this connection") << true;
        QTest::newRow("refused") << false;
    }
    void unknownCertificateIsLeftToTheDecision()
    {
        QFETCH(bool, accept);
        const TestServer &s = TestServer::shared();
        // A trust store without the fixture's certificate.
        TlsTransport t(contextTrusting({m_server.certificate}));
        TlsPeerCheck seen;
        // Counts the questions: the decision must be asked for exactly once, whichever way it
        // goes.
        int asked = 0;
        // Wrapped in a lambda so that one call serves both the plain path and the exception macro.
        auto connect = [&] {
            t.connect(s.host, s.ldapsPort, 5000, 5000, [&](const TlsPeerCheck &check) {
                ++asked;
                seen = check;
                return accept;
            });
        };
        if (accept) {
            connect();
            QCOMPARE(t.write(anonymousBind.constData(), anonymousBind.size()), anonymousBind.size());
            char buf[64];
            const qint64 n = t.read(buf, sizeof buf);
            // A failed read returns -1. It is raised to 0 here to give an empty array, for which
            // bindResultCode returns -1.
            QCOMPARE(bindResultCode(QByteArray(buf, int(qMax<qint64>(n, 0)))), 0);
        } else {
            QVERIFY_THROWS_EXCEPTION(TlsException, connect());
            // A refusal leaves no usable connection behind: the descriptor is gone and writes
            // fail.
            QCOMPARE(t.fd(), -1);
            QCOMPARE(t.write("x", 1), -1);
        }
        QCOMPARE(asked, 1);
        QVERIFY(!seen.chainTrusted);
        QVERIFY(seen.hostMatches);
        // The certificate is self-signed and stands alone at depth 0, which gives this error. The
        // host still matches, as the two findings are reported separately.
        QCOMPARE(seen.verifyError, int(X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT));
        QVERIFY(!seen.verifyErrorText.isEmpty());
        QCOMPARE(seen.chain, QList<QByteArray>{fixtureCertificate()});
    }

    void refusalSendsNoApplicationByte()
    {
        // The start value tells a callback that never ran from one that ran and read nothing. Like
        // the other locals the callbacks use, it is declared before the server and so outlives it.
        QByteArray received = "unset";
        TestTlsServer server(m_server, [&](SSL *ssl) { received = TestTlsServer::readAll(ssl); });
        TlsTransport t(contextTrusting({}));
        QVERIFY_THROWS_EXCEPTION(TlsException, t.connect(QStringLiteral("127.0.0.1"), server.port(), 5000, 5000,
                                                         [](const TlsPeerCheck &) { return false; }));
        server.wait();
        // The server side did finish its handshake, so the empty result means that no data
        // followed it, not that the connection broke off earlier.
        QVERIFY(server.handshook());
        QCOMPARE(received, QByteArray());
    }

    void hostNameIsChecked_data()
    {
        QTest::addColumn<QString>("san");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("matches");
        // What the server saw as the requested name. TLS sends DNS names there but not IP
        // addresses, so only the localhost rows expect one.
        QTest::addColumn<QString>("sni");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("IP in SAN") << "IP:127.0.0.1" << "127.0.0.1" << true << "" << true;
        // The certificate itself is trusted here; only the host is wrong.
        QTest::newRow("IP not in SAN") << "DNS:other.example" << "127.0.0.1" << false << "" << true;
        QTest::newRow("name in SAN") << "DNS:localhost" << "localhost" << true << "localhost" << true;
        QTest::newRow("name not in SAN") << "DNS:other.example,IP:127.0.0.1" << "localhost" << false << "localhost" << true;
        // The test gives each certificate the common name localhost, so this row would match if
        // that name were still consulted.
        QTest::newRow("CN alone is not enough beside a SAN")
            << "DNS:other.example" << "localhost" << false << "localhost" << true;
        // Both checks fail, and each must say so: an untrusted chain does not hide the host
        // mismatch.
        QTest::newRow("unknown and for another host") << "DNS:other.example" << "127.0.0.1" << false << "" << false;
    }
    void hostNameIsChecked()
    {
        QFETCH(QString, san);
        QFETCH(QString, host);
        QFETCH(bool, matches);
        QFETCH(QString, sni);
        QFETCH(bool, trusted);
        const TestIdentity identity = TestIdentity::make(QStringLiteral("localhost"), san);
        TestTlsServer server(identity, [](SSL *) {});
        TlsTransport t(contextTrusting(trusted ? QList<QByteArray>{identity.certificate} : QList<QByteArray>{}));
        TlsPeerCheck seen;
        t.connect(host, server.port(), 5000, 5000, [&](const TlsPeerCheck &check) {
            seen = check;
            // Accepts whatever was found, so that the mismatch rows connect too and their findings
            // can be compared.
            return true;
        });
        t.close();
        server.wait();
        // A trusted certificate for another host is not trusted silently.
        QCOMPARE(seen.chainTrusted, trusted);
        QCOMPARE(seen.hostMatches, matches);
        // Comparing with matches alone is enough because no row pairs an unknown certificate with
        // a matching host.
        QCOMPARE(seen.trusted(), matches);
        QCOMPARE(server.serverName(), sni);
    }

    void trustedServerCertificateNeedsNoIssuer()
    {
        // A stored server certificate (not a CA) is trusted as it is.
        const TestIdentity ca = TestIdentity::make(QStringLiteral("Issuing CA"));
        // Signed by the CA above, so it is not self-signed and its issuer is a different
        // certificate.
        const TestIdentity leaf = TestIdentity::make(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1"), false, &ca);
        TestTlsServer server(leaf, [](SSL *) {});
        // Only the leaf is in the trust list. A check that had to build the chain up to a root
        // would fail here.
        TlsTransport t(contextTrusting({leaf.certificate}));
        TlsPeerCheck seen;
        t.connect(QStringLiteral("127.0.0.1"), server.port(), 5000, 5000, [&](const TlsPeerCheck &c) {
            seen = c;
            return true;
        });
        QVERIFY(seen.trusted());
        QCOMPARE(seen.chain.value(0), leaf.certificate);
    }

    void plainPortFailsOnceCleanly()
    {
        const TestServer &s = TestServer::shared();
        TlsTransport t(contextTrusting({fixtureCertificate()}));
        int asked = 0;
        try {
            // The comma expression counts the call and then accepts, so a failure cannot come from
            // a refusal by the callback.
            t.connect(s.host, s.port, 5000, 5000, [&](const TlsPeerCheck &) { return ++asked, true; });
            QFAIL("a plain LDAP port handshook");
        } catch (const TlsException &e) {
            QVERIFY(!e.message().isEmpty());
        }
        // A plain LDAP server sends no certificate, so there is nothing to ask about.
        QCOMPARE(asked, 0);
        QCOMPARE(t.fd(), -1);
        // Even an empty read reports -1 after a failed connect; 0 would look like an end of
        // stream.
        QCOMPARE(t.read(nullptr, 0), -1);
        // A transport is one attempt: trying again takes a new one.
        QVERIFY_THROWS_EXCEPTION(TlsException, t.connect(s.host, s.ldapsPort, 5000, 5000, nullptr));
    }

    void connectFailures()
    {
        TlsTransport refused(contextTrusting({}));
        // A port nobody listens on: the listener of a server that is gone.
        int port = 0;
        {
            TestTlsServer gone(m_server, [](SSL *) {});
            // Taken while the server is alive; leaving the block closes its listener.
            port = gone.port();
        }
        QVERIFY_THROWS_EXCEPTION(TlsException, refused.connect(QStringLiteral("127.0.0.1"), port, 2000, 2000, nullptr));
        TlsTransport unknown(contextTrusting({}));
        // A failed name lookup surfaces as the same exception type as a refused connection.
        QVERIFY_THROWS_EXCEPTION(TlsException, unknown.connect(QStringLiteral("no-such-host.invalid"), 636, 2000, 2000, nullptr));

        // A server that takes the connection and never answers: the handshake
        // gives up after the read timeout instead of hanging the connect.
        const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 for bind to choose; getsockname below fetches it for the connect.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(silent, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(silent, 1);
        socklen_t len = sizeof addr;
        getsockname(silent, reinterpret_cast<sockaddr *>(&addr), &len);
        // The kernel completes the TCP connection from the listen backlog although accept is never
        // called. The TCP connect therefore succeeds and the wait falls in the handshake.
        TlsTransport hung(contextTrusting({}));
        QElapsedTimer timer;
        timer.start();
        try {
            // The connect limit is 2000 ms and the read limit 300 ms; the read limit is the one
            // that ends this attempt.
            hung.connect(QStringLiteral("127.0.0.1"), ntohs(addr.sin_port), 2000, 300, nullptr);
            QFAIL("a silent server handshook");
        } catch (const TlsException &e) {
            QCOMPARE(e.message(), QStringLiteral("The TLS handshake timed out"));
        }
        // A loose bound, far above 300 ms, so that a slow machine does not fail the test while a
        // hang still does.
        QVERIFY(timer.elapsed() < 5000);
        ::close(silent);
    }

    void hostHoldingNulIsRefused()
    {
        TestTlsServer server(m_server, [](SSL *) {});
        TlsTransport t(contextTrusting({m_server.certificate}));
        try {
            t.connect(QStringLiteral("127.0.0.1") + QChar(0) + QStringLiteral(".example"), server.port(), 2000, 2000, nullptr);
            QFAIL("connected to the host before the NUL");
        } catch (const TlsException &e) {
            // The message shows the NUL as \00, so the full name stays readable.
            QCOMPARE(e.message(), QStringLiteral("The host name holds a NUL byte: \"127.0.0.1\\00.example\""));
        }
        QCOMPARE(t.fd(), -1);
        // Nobody came: the server's accept ends when it goes.
    }

    void sslVersionMapping_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<int>("minimum");
        // A maximum of 0 sets no upper limit, as in OpenSSL's own version settings.
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("warns");
        QTest::newRow("unset") << std::optional<QString>() << TLS1_2_VERSION << 0 << false;
        QTest::newRow("TLS") << std::optional<QString>("TLS") << TLS1_2_VERSION << 0 << false;
        // The comparison is case-sensitive: "TLS" passes silently, "tls" gives the same range but
        // warns.
        QTest::newRow("tls") << std::optional<QString>("tls") << TLS1_2_VERSION << 0 << true;
        QTest::newRow("SSL") << std::optional<QString>("SSL") << TLS1_2_VERSION << 0 << true;
        // The name sets the upper end only. The lower end stays at TLS 1.2, so a server limited to
        // 1.2 is still accepted.
        QTest::newRow("TLSv1.3") << std::optional<QString>("TLSv1.3") << TLS1_2_VERSION << TLS1_3_VERSION << true;
        QTest::newRow("TLSv1.2") << std::optional<QString>("TLSv1.2") << TLS1_2_VERSION << TLS1_2_VERSION << true;
        // Versions below the floor are raised at both ends, so an old setting yields exactly TLS
        // 1.2 and not an empty range.
        QTest::newRow("TLSv1.1 raised") << std::optional<QString>("TLSv1.1") << TLS1_2_VERSION << TLS1_2_VERSION << true;
        QTest::newRow("TLSv1 raised") << std::optional<QString>("TLSv1") << TLS1_2_VERSION << TLS1_2_VERSION << true;
        QTest::newRow("SSLv3 raised") << std::optional<QString>("SSLv3") << TLS1_2_VERSION << TLS1_2_VERSION << true;
        QTest::newRow("unknown") << std::optional<QString>("Bogus") << TLS1_2_VERSION << 0 << true;
        QTest::newRow("empty") << std::optional<QString>("") << TLS1_2_VERSION << 0 << true;
    }
    void sslVersionMapping()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(bool, warns);
        // Filled beforehand to show that the function clears the text when there is nothing to
        // warn about.
        QString warning = QStringLiteral("untouched");
        const TlsVersionRange range = TlsVersionRange::fromSslVersion(value, &warning);
        QCOMPARE(range.minimum, minimum);
        QCOMPARE(range.maximum, maximum);
        // Reading *value is valid here because the one row without a value does not warn.
        if (warns)
            QCOMPARE(warning, QStringLiteral("SECURITY WARNING: Using non-standard ssl version: '%1'").arg(*value));
        else
            QVERIFY(warning.isEmpty());
    }

    void versionRangeIsApplied()
    {
        int seenVersion = 0;
        // This server sets no version limit of its own, so ending up at TLS 1.2 shows that the
        // client's maximum took effect.
        TestTlsServer server(m_server, [&](SSL *ssl) { seenVersion = SSL_version(ssl); });
        TlsTransport t(contextTrusting({m_server.certificate}, {}, TlsVersionRange::fromSslVersion(QStringLiteral("TLSv1.2"))));
        t.connect(QStringLiteral("127.0.0.1"), server.port(), 5000, 5000, nullptr);
        server.wait();
        QCOMPARE(seenVersion, TLS1_2_VERSION);
        QCOMPARE(t.protocolVersion(), QStringLiteral("TLSv1.2"));

        // A server that speaks nothing the floor allows is refused.
        TestTlsServer old(m_server, [](SSL *) {}, {TLS1_1_VERSION});
        TlsTransport t2(contextTrusting({m_server.certificate}));
        // The client's default floor is TLS 1.2 and this server offers 1.1, so they have no
        // version in common and the handshake fails.
        QVERIFY_THROWS_EXCEPTION(TlsException, t2.connect(QStringLiteral("127.0.0.1"), old.port(), 5000, 5000, nullptr));
    }

    void partialReadsReturnTheRestLater()
    {
        const QByteArray payload(1000, 'p');
        // After sending, the server keeps the connection open. Closing it would make the socket
        // readable again and upset the check below that nothing is waiting there.
        TestTlsServer server(m_server, [&](SSL *ssl) {
            SSL_write(ssl, payload.constData(), int(payload.size()));
            TestTlsServer::readAll(ssl); // until the client closes
        });
        auto t = connectTo(server);
        char buf[1000];
        // Takes 10 bytes of a 1000-byte record. The other 990 are already decrypted and have to be
        // kept for the next call.
        QCOMPARE(t->read(buf, 10), 10);
        // The rest of the record is already here: no wait on the socket.
        QTRY_VERIFY(!socketHasData(t->fd()));
        // Must be served from what was kept: the server sends no more data, so waiting on the
        // socket would run into the timeout.
        QCOMPARE(t->read(buf + 10, 990), 990);
        QCOMPARE(QByteArray(buf, 1000), payload);
        t->close();
    }

    void largeWritesGoOutAsSeveralRecords()
    {
        QByteArray payload(100000, Qt::Uninitialized);
        // The bytes run 0, 7, 14 and so on and repeat after 256, so data shifted by less than that
        // does not compare equal.
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 7);
        QByteArray received;
        int reads = 0;
        TestTlsServer server(m_server, [&](SSL *ssl) { received = TestTlsServer::readAll(ssl, payload.size(), &reads); });
        auto t = connectTo(server);
        QCOMPARE(t->write(payload.constData(), payload.size()), payload.size());
        // An empty write succeeds with 0, which keeps it apart from the -1 of a failure.
        QCOMPARE(t->write(payload.constData(), 0), 0);
        server.wait();
        QCOMPARE(received, payload);
        // 100000 bytes over 16384 is a little more than 6, so at least seven records are needed.
        // SSL_read returns data from one record at a time, so the count of reads shows the split.
        QVERIFY2(reads >= 7, qPrintable(QString::number(reads))); // one record holds at most 16 KiB
    }

    void closeNotifyIsEndOfStreamAndWritesAfterCloseFail()
    {
        TestTlsServer server(m_server, [](SSL *ssl) {
            SSL_write(ssl, "bye", 3);
            // Sends close_notify after the data, so the client sees an orderly end and not a
            // broken connection.
            SSL_shutdown(ssl);
        });
        auto t = connectTo(server);
        char buf[16];
        QCOMPARE(t->read(buf, sizeof buf), 3);
        QCOMPARE(t->read(buf, sizeof buf), 0);
        // The end of the stream is lasting: asking again gives 0 again, not an error or a wait.
        QCOMPARE(t->read(buf, sizeof buf), 0);
        t->close();
        QCOMPARE(t->write("x", 1), -1);
        QVERIFY(!t->errorString().isEmpty());
        // After the transport's own close a read gives -1, unlike the 0 for a close by the peer.
        QCOMPARE(t->read(buf, sizeof buf), -1);
    }

    void recordWithoutApplicationDataIsNotEndOfStream()
    {
        TestTlsServer server(m_server, [](SSL *ssl) {
            // A TLS 1.3 key update is a record that carries no application data.
            SSL_key_update(ssl, SSL_KEY_UPDATE_NOT_REQUESTED);
            // SSL_key_update only marks the update as due; this call sends it.
            SSL_do_handshake(ssl);
            // The pause lets the key update arrive by itself, so the client's read meets a record
            // with nothing to return before the data comes.
            QThread::msleep(100);
            SSL_write(ssl, "data", 4);
            TestTlsServer::readAll(ssl);
        });
        auto t = connectTo(server);
        // Guards the set-up: key updates exist only from TLS 1.3 on.
        QCOMPARE(t->protocolVersion(), QStringLiteral("TLSv1.3"));
        char buf[16];
        // The read has to carry on past the key update. A return of 0 at that point would tell the
        // caller that the peer had closed.
        QCOMPARE(t->read(buf, sizeof buf), 4);
        QCOMPARE(QByteArray(buf, 4), QByteArray("data"));
    }

    void renegotiationIsRefused()
    {
        // Fixed to TLS 1.2 below, because TLS 1.3 has no renegotiation.
        TestTlsServer server(m_server, [](SSL *ssl) {
            // This only requests the renegotiation; SSL_do_handshake then sends the HelloRequest.
            SSL_renegotiate(ssl);
            SSL_do_handshake(ssl);
            SSL_write(ssl, "after", 5);
        }, {TLS1_2_VERSION});
        auto t = connectTo(server);
        char buf[16];
        // The read that meets the server's HelloRequest may still hand over
        // data sent before the refusal; the next one fails.
        qint64 n = t->read(buf, sizeof buf);
        if (n > 0)
            n = t->read(buf, sizeof buf);
        QCOMPARE(n, -1);
        QCOMPARE(t->errorString(), QStringLiteral("rehandshaking not yet implemented"));
        // The refusal ends the connection in both directions: a write fails as well and still
        // gives the first cause.
        QCOMPARE(t->write("x", 1), -1);
        QCOMPARE(t->errorString(), QStringLiteral("rehandshaking not yet implemented"));
    }

    // A read waiting for the server holds nothing another thread needs: a
    // write goes out meanwhile (here the very one the server waits for), and
    // a close ends the read at once.
    void aWaitingReadDoesNotHoldUpAWrite()
    {
        QByteArray received;
        // The server answers only after it has the four bytes, so the waiting read can end in
        // success only if the write gets through meanwhile.
        TestTlsServer server(m_server, [&](SSL *ssl) {
            received = TestTlsServer::readAll(ssl, 4);
            SSL_write(ssl, "pong", 4);
            TestTlsServer::readAll(ssl);
        });
        auto t = connectTo(server); // reads time out after 5 s
        char buf[16];
        qint64 got = 0;
        std::thread reader([&] { got = t->read(buf, sizeof buf); });
        // Gives the reader time to be waiting inside read before the write starts.
        QThread::msleep(200);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(t->write("ping", 4), 4);
        const qint64 writeTook = clock.elapsed();
        reader.join();
        // If the read held up the write, it would do so until its 5 s timeout; one second
        // separates the two cases clearly.
        QVERIFY2(writeTook < 1000, qPrintable(QString::number(writeTook)));
        // got and buf belong to the reader thread until the join above, so they are looked at only
        // after it.
        QCOMPARE(got, 4);
        QCOMPARE(QByteArray(buf, 4), QByteArray("pong"));
        t->close();
        server.wait();
        QCOMPARE(received, QByteArray("ping"));
    }

    void aWaitingReadEndsOnClose()
    {
        // The server sends nothing and waits for the client, so only the close can end the read
        // early.
        TestTlsServer server(m_server, [](SSL *ssl) { TestTlsServer::readAll(ssl); });
        auto t = connectTo(server);
        char buf[16];
        qint64 got = 0;
        QElapsedTimer clock;
        std::thread reader([&] { got = t->read(buf, sizeof buf); });
        QThread::msleep(200);
        // Started after the pause, so it measures just the close and the end of the read.
        clock.start();
        t->close();
        reader.join();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // A local close must not look like the peer's end of stream, which is 0.
        QCOMPARE(got, -1);
    }

    // libldap reads under the LDAP handle's lock and takes EWOULDBLOCK as
    // "not yet": through the Sockbuf layer a read never waits for the server.
    void sockbufReadTakesOnlyWhatHasCome()
    {
        // A successful BindResponse for message id 1: 14 bytes, with 0a 01 00 as the result code.
        const QByteArray bindResponse = QByteArray::fromHex("300c02010161070a010004000400");
        TestTlsServer server(m_server, [&](SSL *ssl) {
            // Holds the answer back until the client has sent one byte, so that the first read is
            // certain to find no response.
            TestTlsServer::readAll(ssl, 1);
            SSL_write(ssl, bindResponse.constData(), int(bindResponse.size()));
            TestTlsServer::readAll(ssl);
        });
        auto t = connectTo(server);
        Sockbuf *sb = ber_sockbuf_alloc();
        int fd = t->handOverSocket();
        ber_sockbuf_add_io(sb, &ber_sockbuf_io_tcp, LBER_SBIOD_LEVEL_PROVIDER, &fd);
        ber_sockbuf_add_io(sb, TlsTransport::sockbufIo(), LBER_SBIOD_LEVEL_TRANSPORT, t->sockbufContext());
        BerElement *response = ber_alloc_t(LBER_USE_DER);
        ber_len_t len = 0;
        QElapsedTimer clock;
        clock.start();
        // With nothing there yet, the call must return at once and not use up the transport's 5 s
        // read timeout.
        QCOMPARE(ber_get_next(sb, &len, response), LBER_DEFAULT);
        // errno is what separates "not yet" from a failure, so it is checked right after the call
        // that set it.
        QVERIFY2(errno == EWOULDBLOCK || errno == EAGAIN, strerror(errno));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // Sent through the transport itself, which can still write after its socket was handed
        // over. This byte releases the server's answer.
        QCOMPARE(t->write("x", 1), 1);
        ber_tag_t tag = LBER_DEFAULT;
        // Waits on the socket between tries, as libldap would, for at most about five seconds.
        for (int turn = 0; turn < 50 && tag == LBER_DEFAULT; ++turn) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            tag = ber_get_next(sb, &len, response);
        }
        QCOMPARE(tag, ber_tag_t(LBER_SEQUENCE));
        // The length covers the contents without the tag and length bytes: 14 - 2 = 12, the 0c in
        // the response.
        QCOMPARE(len, ber_len_t(bindResponse.size() - 2));
        ber_free(response, 1);
        ber_sockbuf_free(sb);
    }

    void readTimesOut()
    {
        // The server stays connected and silent; if it closed, the read would report an end of
        // stream instead.
        TestTlsServer server(m_server, [](SSL *ssl) { TestTlsServer::readAll(ssl); });
        auto t = connectTo(server, QStringLiteral("127.0.0.1"), 200);
        char buf[4];
        QCOMPARE(t->read(buf, sizeof buf), -1);
        // This errno lets a caller tell a timeout from a broken connection, since both return -1.
        QCOMPARE(errno, EWOULDBLOCK);
        t->close();
    }

    void clientCertificateIsOfferedWhenAsked_data()
    {
        QTest::addColumn<bool>("withIdentity");
        QTest::newRow("with a client key") << true;
        QTest::newRow("without") << false;
    }
    void clientCertificateIsOfferedWhenAsked()
    {
        QFETCH(bool, withIdentity);
        const TestIdentity ca = TestIdentity::make(QStringLiteral("Client CA"));
        const TestIdentity other = TestIdentity::make(QStringLiteral("Other CA"));
        const TestIdentity user = TestIdentity::make(QStringLiteral("user"), {}, false, &ca, 2);
        const TestIdentity stranger = TestIdentity::make(QStringLiteral("stranger"), {}, false, &other, 3);
        QByteArray received;
        // TLS 1.2 makes a missing certificate fail the connect itself. In TLS 1.3 the client
        // finishes its handshake before the server has judged the certificate, so the error would
        // show up only later.
        TestTlsServer server(m_server, [&](SSL *ssl) { received = TestTlsServer::readAll(ssl, 2); },
                             {TLS1_2_VERSION, &ca});
        // The identity whose issuer the server names is chosen, not the first.
        QList<TlsClientIdentity> ids;
        // The stranger comes first, so a transport that simply took the first identity would offer
        // one from the wrong issuer. The user's chain also carries the CA certificate.
        if (withIdentity)
            ids = {{stranger.privateKey, {stranger.certificate}}, {user.privateKey, {user.certificate, ca.certificate}}};
        TlsTransport t(contextTrusting({m_server.certificate}, ids));
        auto connect = [&] {
            t.connect(QStringLiteral("127.0.0.1"), server.port(), 5000, 5000, nullptr);
            QCOMPARE(t.write("hi", 2), 2);
        };
        if (withIdentity) {
            connect();
            server.wait();
            QVERIFY(server.sawClientCertificate());
            QCOMPARE(received, QByteArray("hi"));
        } else {
            // Without an identity the client can still answer the request, but with no
            // certificate, and this server then ends the handshake.
            QVERIFY_THROWS_EXCEPTION(TlsException, connect());
            server.wait();
            QVERIFY(!server.handshook());
        }
    }

    void clientIdentitiesComeFromTheKeystore()
    {
        const TestIdentity a = TestIdentity::make(QStringLiteral("a"));
        const TestIdentity b = TestIdentity::make(QStringLiteral("b"));
        // The key of one identity with the certificate of another is refused when the context is
        // built, before there is any connection.
        QVERIFY_THROWS_EXCEPTION(TlsException, TlsContext({}, {{a.privateKey, {b.certificate}}}, {}));

        Keystore ks(Keystore::jksType);
        // A certificate entry has no private key, so it must not turn up among the identities; the
        // size check below expects the key entry alone.
        ks.setCertificateEntry(QStringLiteral("trusted"), b.certificate);
        ks.setKeyEntry(QStringLiteral("a"), a.privateKey, QStringLiteral("pw"), {a.certificate});
        const QList<TlsClientIdentity> ids = TlsClientIdentity::fromKeystore(ks, QStringLiteral("pw"));
        QCOMPARE(ids.size(), 1);
        QCOMPARE(ids[0].privateKey, a.privateKey);
        QCOMPARE(ids[0].chain, QList<QByteArray>{a.certificate});
        // A key the keystore password does not open fails the set-up.
        try {
            TlsClientIdentity::fromKeystore(ks, QStringLiteral("other"));
            QFAIL("a wrong key password opened the key");
        } catch (const KeystoreException &e) {
            QCOMPARE(e.kind(), KeystoreException::WrongPassword);
        }
    }
};

QTEST_GUILESS_MAIN(TestTlsTransport)
#include "tst_TlsTransport.moc"
