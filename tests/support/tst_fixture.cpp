#include "TestServer.h"

#include <QTcpSocket>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestFixture)
#include "tst_fixture.moc"
