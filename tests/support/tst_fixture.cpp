#include "TestServer.h"

#include "ldap/LdapConnection.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The fixture itself: the shared server listens on both ports.
class TestFixture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serverListens()
    {
        const TestServer &s = TestServer::shared();
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        for (int port : {s.port, s.ldapsPort}) {
            QTcpSocket socket;
            socket.connectToHost(s.host, quint16(port));
            QVERIFY2(socket.waitForConnected(5000), qPrintable(socket.errorString()));
        }
    }

    // A start whose port another slapd holds: that one answers there while
    // the new one dies at bind. The start goes on to other ports and reports
    // the server it started, not the one that answered.
    void startsAgainWhereAnotherServerListens()
    {
        const TestServer &shared = TestServer::shared();
        QVERIFY2(shared.isValid(), "the slapd fixture did not run");
        QTemporaryDir dir;
        qputenv("SLAPD_FIXTURE_PORT", QByteArray::number(shared.port));
        SecondServer second(dir.path() + QStringLiteral("/slapd"), true);
        qunsetenv("SLAPD_FIXTURE_PORT");
        QVERIFY2(second.server().isValid(), "the second server did not start");
        QVERIFY(second.server().port != shared.port);
        QVERIFY(second.pid() > 0);
        QCOMPARE(::kill(pid_t(second.pid()), 0), 0);
        // The new server is empty: its naming context has no entry yet,
        // while the shared one's has.
        auto baseEntries = [](const TestServer &server) {
            LdapConnection connection;
            connection.connect(server.host, server.port);
            LdapSearchResults results = connection.search(server.baseDn, LdapConnection::ScopeBase,
                                                          QStringLiteral("(objectClass=*)"), {QStringLiteral("1.1")},
                                                          false);
            int count = 0;
            try {
                while (results.hasMore()) {
                    results.next();
                    ++count;
                }
            } catch (const LdapException &e) {
                return -e.resultCode();
            }
            return count;
        };
        QCOMPARE(baseEntries(shared), 1);
        QCOMPARE(baseEntries(second.server()), -32); // noSuchObject
    }
};

QTEST_GUILESS_MAIN(TestFixture)
#include "tst_fixture.moc"
