/*
 * Runs LDAP sessions against a live slapd. The transport connects first, then its socket, I/O
 * table and context go to the LdapConnection, which binds and searches through them. One test uses
 * the shared server; the other starts its own with a client CA and tries it with and without a
 * client key. In both, the transport is declared before the connection and so is destroyed after
 * it, because the connection works through the transport until it closes.
 */
#include "TestCertificates.h"
#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "platform/Keystore.h"
#include "platform/TlsTransport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// LDAP through the TLS transport end to end: libldap speaks over the
// transport's Sockbuf_IO layer on a socket the transport connected and
// handshook, against the fixture's LDAPS listener.
class TestLdapOverTls : public QObject
{
    Q_OBJECT

    static QByteArray fixtureCertificate()
    {
        QFile f(TestServer::shared().certificateFile);
        return f.open(QIODevice::ReadOnly) ? TestIdentity::fromPem(f.readAll()) : QByteArray();
    }

    static std::shared_ptr<TlsContext> context(const QList<TlsClientIdentity> &ids = {})
    {
        // The fixture's own certificate is the single trust anchor, so a handshake with a server
        // that has another certificate is not covered by this context.
        return std::make_shared<TlsContext>(QList<QByteArray>{fixtureCertificate()}, ids,
                                            TlsVersionRange::fromSslVersion(std::nullopt));
    }

    static void open(TlsTransport &transport, LdapConnection &connection, const TestServer &server)
    {
        // Must come first: the socket and the context handed over in the next call belong to the
        // connection made here.
        transport.connect(server.host, server.ldapsPort, 5000, 10000, nullptr);
        connection.connectOverTransport(transport.handOverSocket(), server.host, server.ldapsPort,
                                        TlsTransport::sockbufIo(), transport.sockbufContext());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Writing to a socket that the server has closed raises SIGPIPE, whose default action
        // would end the whole test process instead of returning an error.
        LdapConnection::ignoreSigpipe();
        // If initTestCase fails, Qt Test does not run the test functions, so they can rely on a
        // running server.
        QVERIFY2(TestServer::shared().isValid(), "the slapd fixture did not run");
    }

    void bindAndSearchOverLdaps()
    {
        const TestServer &s = TestServer::shared();
        TlsTransport transport(context()); // outlives the connection
        LdapConnection connection;
        open(transport, connection, s);
        connection.bind(3, s.rootDn, s.rootPassword.toUtf8());
        QVERIFY(connection.isBound());
        QCOMPARE(connection.read(QStringLiteral("uid=alice,ou=People,") + s.baseDn).dn(),
                 QStringLiteral("uid=alice,ou=People,") + s.baseDn);

        // 300 entries: many records, several messages in one record and one
        // message across records, all through the layer's reads.
        LdapSearchResults devices = connection.search(QStringLiteral("ou=Devices,") + s.baseDn,
                                                      LdapConnection::ScopeOneLevel, {}, {}, false);
        int count = 0;
        while (devices.hasMore()) {
            devices.next();
            ++count;
        }
        QCOMPARE(count, 300);
        connection.disconnect();
        QVERIFY(!connection.isConnected());
        QCOMPARE(transport.write("x", 1), -1); // the layer closed with the connection
    }

    void clientCertificateAuthentication_data()
    {
        QTest::addColumn<bool>("withClientKey");
        QTest::newRow("client key offered") << true;
        QTest::newRow("no client key") << false;
    }
    void clientCertificateAuthentication()
    {
        QFETCH(bool, withClientKey);
        QTemporaryDir caDir;
        const TestIdentity ca = TestIdentity::make(QStringLiteral("Peltar Test Client CA"));
        const TestIdentity user = TestIdentity::make(QStringLiteral("alice"), {}, false, &ca, 42);
        QFile caFile(caDir.filePath(QStringLiteral("client-ca.pem")));
        QVERIFY(caFile.open(QIODevice::WriteOnly));
        caFile.write(ca.certificatePem());
        // Closed before slapd is started, so that the whole certificate is on disk when the server
        // reads it.
        caFile.close();

        QTemporaryDir serverDir;
        const QString dir = serverDir.filePath(QStringLiteral("slapd"));
        const auto fixture = QStringLiteral(PELTAR_SLAPD_FIXTURE);
        QCOMPARE(QProcess::execute(fixture, {QStringLiteral("start"), dir, QStringLiteral("--client-ca"), caFile.fileName()}), 0);
        // The destructor stops slapd on each way out of the test, including the early return of a
        // failed QVERIFY or QCOMPARE. Locals are destroyed in reverse order, so transport and
        // connection go first, then slapd stops, and the temporary directories are removed last.
        struct Stop { QString fixture, dir; ~Stop() { QProcess::execute(fixture, {QStringLiteral("stop"), dir}); } } stop{fixture, dir};
        const TestServer server = TestServer::fromDirectory(dir);
        QVERIFY(server.isValid());

        // The trusted and the client keystore as files, the way a connection
        // finds them. Every server the fixture starts has its own certificate.
        QFile certFile(server.certificateFile);
        QVERIFY(certFile.open(QIODevice::ReadOnly));
        Keystore trusted(Keystore::jksType);
        trusted.setCertificateEntry(QStringLiteral("server"), TestIdentity::fromPem(certFile.readAll()));
        trusted.store(caDir.filePath(QStringLiteral("cacert")), QStringLiteral("tulpwerd"));
        Keystore client(Keystore::jksType);
        if (withClientKey)
            client.setKeyEntry(QStringLiteral("alice"), user.privateKey, QStringLiteral("brindolque"), {user.certificate});
        // Without a client key this stores a keystore that has no entries, so the empty case has
        // to survive storing and loading too.
        client.store(caDir.filePath(QStringLiteral("clientcacert")), QStringLiteral("brindolque"));
        trusted.load(caDir.filePath(QStringLiteral("cacert")), QStringLiteral("tulpwerd"));
        client.load(caDir.filePath(QStringLiteral("clientcacert")), QStringLiteral("brindolque"));
        auto ctx = std::make_shared<TlsContext>(trusted.trustedCertificates(),
                                                TlsClientIdentity::fromKeystore(client, QStringLiteral("brindolque")),
                                                TlsVersionRange::fromSslVersion(std::nullopt));
        TlsTransport transport(ctx);
        LdapConnection connection;
        // Connecting and binding share one lambda because a refusal can surface in either step,
        // and the caller has to catch both.
        auto bind = [&] {
            transport.connect(server.host, server.ldapsPort, 5000, 10000, nullptr);
            connection.connectOverTransport(transport.handOverSocket(), server.host, server.ldapsPort,
                                            TlsTransport::sockbufIo(), transport.sockbufContext());
            connection.bind(3, server.rootDn, server.rootPassword.toUtf8());
        };
        if (withClientKey) {
            bind();
            QVERIFY(connection.isBound());
            // Reading the root DSE takes one more exchange with the server, so the session is
            // shown to work beyond the bind.
            QVERIFY(!connection.rootDse().dn().isNull());
        } else {
            // The server ends the connection: at the handshake (TLS 1.2) or
            // at the first read after it (TLS 1.3). Either way, no session.
            bool failed = false;
            // In TLS 1.3 the client can finish its side of the handshake before the server has
            // judged the missing certificate, so connect may succeed and the refusal arrive as an
            // LdapException. Another exception type would not be caught and would fail the test.
            try {
                bind();
            } catch (const TlsException &e) {
                failed = true;
                qInfo() << "refused at the handshake:" << e.message();
            } catch (const LdapException &e) {
                failed = true;
                qInfo() << "refused at the first request:" << e.description();
            }
            QVERIFY(failed);
            QVERIFY(!connection.isBound());
        }
    }
};

QTEST_GUILESS_MAIN(TestLdapOverTls)
#include "tst_LdapOverTls.moc"
