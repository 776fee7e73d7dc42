/*
 * Opens SQL bridge connections over TLS to the shared LDAP fixture, or to a small TLS server of
 * its own, and checks which ones are accepted. Each test first rewrites the trusted keystore
 * through trust(), then builds a JdbcLdapConnection, whose constructor connects or throws. The
 * keystore file is the shared state and outlives a test, so a test that relied on the previous
 * one's content would depend on run order. Prompts go to a recorder, which lets a test prove that
 * no question was asked.
 */
#include "certs/CertManager.h"
#include "ldap/LdapConnection.h"
#include "platform/Keystore.h"
#include "ui/Prompts.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlSelectParser.h"

#include "TestCertificates.h"
#include "TestServer.h"
#include "TestTlsServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// "secure" SQL connections from a URL: over TLS from the first byte, the
// server's certificate checked against the trusted keystore and the host it
// names, with nobody asked. An unknown certificate or another host's fails
// the connect before the bind's password goes anywhere.
class tst_SecureBridgeConnection : public QObject
{
    Q_OBJECT
    using Properties = JdbcLdapConnection::Properties;

    const TestServer &s = TestServer::shared();
    // Temporary home folder for the keystores, so the tests do not write into the home of whoever
    // runs them.
    QTemporaryDir m_home;
    // Every prompt raised since init(); it has to be empty after a connect, whether that succeeded
    // or failed.
    QList<PromptRequest> m_asked;

    // Hands the fixture's PEM text to TestIdentity::fromPem, or gives an empty array if the file
    // cannot be opened.
    static QByteArray fixtureCertificate()
    {
        QFile f(TestServer::shared().certificateFile);
        return f.open(QIODevice::ReadOnly) ? TestIdentity::fromPem(f.readAll()) : QByteArray();
    }

    // The trusted keystore holds exactly these certificates.
    static void trust(const QList<QByteArray> &certificates)
    {
        // The store has to exist before load(), which is why initTestCase() creates the defaults
        // first. Old entries go before new ones are added, so a certificate trusted by an earlier
        // test cannot let a later one pass. Two certificates would get the aliases server0 and
        // server1.
        Keystore k(CertManager::preferredKeystoreType());
        k.load(CertManager::defaultTrustedKeystorePath(), CertManager::defaultTrustedKeystorePassword());
        for (const QString &alias : k.aliases())
            k.deleteEntry(alias);
        for (int i = 0; i < certificates.size(); ++i)
            k.setCertificateEntry(QStringLiteral("server%1").arg(i), certificates[i]);
        // The Keystore object is local to this function, so the changes last only because they are
        // stored.
        k.store(CertManager::defaultTrustedKeystorePath(), CertManager::defaultTrustedKeystorePassword());
    }

    // Spells the property "SECURE" and "True", while the test of accepted connections uses
    // "secure" and "TRUE", so both spellings are exercised.
    Properties secureBind() const
    {
        return Properties{{"SECURE", "True"}, {"user", s.rootDn}, {"password", s.rootPassword}};
    }

    static QString url(const QString &host, int port, const QString &scheme = QStringLiteral("ldap"))
    {
        // arg(scheme, host) fills %1 and %2 in one pass; the port then takes the lowest marker
        // left, %3, and the base DN takes %4.
        return QStringLiteral("jdbc:%1://%2:%3/%4").arg(scheme, host).arg(port).arg(TestServer::shared().baseDn);
    }

    // The connect fails with the reason in the SQL exception, and nobody was
    // asked about the certificate.
    void expectRefused(const QString &connectUrl, const Properties &properties, const QString &reason)
    {
        try {
            JdbcLdapConnection connection(connectUrl, properties);
            // QFAIL returns from this helper but not from its caller, so the rest of the calling
            // test still runs.
            QFAIL("connected over TLS to a server that is not trusted");
        } catch (const JdbcLdapSqlException &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            // The same code is expected for each kind of refusal, so the message text is what
            // tells them apart.
            QCOMPARE(e.getErrorCode(), 91);
        }
        QVERIFY(m_asked.isEmpty());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        QVERIFY(m_home.isValid());
        // Writing to a socket the peer has closed raises SIGPIPE, which by default ends the
        // process; a refused connection must show up as an error instead.
        LdapConnection::ignoreSigpipe();
        // The home folder has to be set before the default keystores are created, or they would be
        // made in another place.
        CertManager::setHomeFolder(m_home.path());
        CertManager::ensureDefaultKeystores();
        Prompts::setAnswerer([this](const PromptRequest &request) {
            m_asked.append(request);
            return 0;
        });
    }

    // The answerer captures this, so it is taken out before the test object goes away.
    void cleanupTestCase() { Prompts::setAnswerer({}); }

    // Runs before each test and each data row, so a prompt is charged to the row that raised it.
    void init() { m_asked.clear(); }

    void trustedServerAnswersOverTls_data()
    {
        QTest::addColumn<QString>("connectUrl");
        QTest::addColumn<bool>("secureProperty");
        QTest::newRow("secure property") << url(s.host, s.ldapsPort) << true;
        // No secure property is set in this row; the scheme alone has to turn TLS on.
        QTest::newRow("ldaps URL") << url(s.host, s.ldapsPort, QStringLiteral("ldaps")) << false;
        QTest::newRow("host by name") << url(QStringLiteral("localhost"), s.ldapsPort) << true;
    }
    // Goes past the handshake: the connection must be bound and able to find an entry, so a
    // connect that succeeds in name only is not enough.
    void trustedServerAnswersOverTls()
    {
        QFETCH(QString, connectUrl);
        QFETCH(bool, secureProperty);
        trust({fixtureCertificate()});
        Properties properties{{"user", s.rootDn}, {"password", s.rootPassword}};
        if (secureProperty)
            properties.append({QStringLiteral("secure"), QStringLiteral("TRUE")});
        JdbcLdapConnection connection(connectUrl, properties);
        QVERIFY(connection.getLdapConnection()->isBound());
        // The FROM clause below names no scope, so the default is set before parsing.
        connection.setDefaultSearchScope(QStringLiteral("subTreeScope"));
        SqlSelectParser parser;
        parser.parseSelect(&connection, QStringLiteral("select uid from ou=People,") + s.baseDn
                                            + QStringLiteral(" where uid='alice'"));
        LdapSearchResults results = SqlSearchExecutor::searchWithLimits(parser, 2, 10);
        QVERIFY(results.hasMore());
        QCOMPARE(results.next().dn(), QStringLiteral("uid=alice,ou=People,") + s.baseDn);
        QVERIFY(m_asked.isEmpty());
    }

    void unknownCertificateFailsTheConnect()
    {
        // Empties the keystore, so the fixture's certificate is unknown whatever an earlier test
        // stored.
        trust({});
        expectRefused(url(s.host, s.ldapsPort), secureBind(), QStringLiteral("not trusted"));
    }

    void certificateOfAnotherHostFailsTheConnect()
    {
        // The keystore vouches for the certificate, but it names another host;
        // the server notes whatever the client sends after the handshake.
        const TestIdentity identity =
            TestIdentity::make(QStringLiteral("other.example"), QStringLiteral("DNS:other.example"));
        trust({identity.certificate});
        // Declared before the server, whose callback writes to it by reference, so it outlives the
        // server.
        QByteArray received;
        TestTlsServer server(identity, [&received](SSL *ssl) { received = TestTlsServer::readAll(ssl); });
        expectRefused(url(QStringLiteral("127.0.0.1"), server.port()), secureBind(),
                      QStringLiteral("does not name 127.0.0.1"));
        // Wait for the server before looking at what its callback stored. A completed handshake
        // shows that the client got as far as it could have sent the bind, which gives the empty
        // buffer its meaning.
        server.wait();
        QVERIFY(server.handshook());
        QVERIFY2(received.isEmpty(), "bytes went to a server whose certificate names another host");
    }

    void plainPortIsNoTlsServer()
    {
        // The certificate is trusted here, so a refusal cannot come from trust: the plain LDAP
        // port does not answer a TLS handshake.
        trust({fixtureCertificate()});
        expectRefused(url(s.host, s.port), secureBind(), QStringLiteral("SSL"));
    }
};

QTEST_MAIN(tst_SecureBridgeConnection)
#include "tst_SecureBridgeConnection.moc"
