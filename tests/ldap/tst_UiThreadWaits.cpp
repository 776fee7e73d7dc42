#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "ldap/UiThreadWaits.h"

#include <QProcess>
#include <QTest>

#include <thread>

// The guard that keeps a session's waits off the user-interface thread: the
// whole suite runs with it on ("fatal"); a wait it refuses ends the program
// naming the caller.
class TestUiThreadWaits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyTheUserInterfaceThreadIsRefused()
    {
        QVERIFY(!UiThreadWaits::isAllowedHere());
        bool onWorker = false;
        std::thread([&] { onWorker = UiThreadWaits::isAllowedHere(); }).join();
        QVERIFY(onWorker);
        {
            const UiThreadWaits::Allowed outer(UiThreadWaits::Exception::SqlStatement);
            {
                const UiThreadWaits::Allowed inner(UiThreadWaits::Exception::CopyEntryAsLdif);
                QVERIFY(UiThreadWaits::isAllowedHere());
            }
            QVERIFY(UiThreadWaits::isAllowedHere());
            QVERIFY(qstrlen(UiThreadWaits::reasonOf(UiThreadWaits::Exception::SqlStatement)) > 0);
        }
        QVERIFY(!UiThreadWaits::isAllowedHere());
    }

    // A guarded connection read on this thread: the child run of this test
    // (below) ends with the report; the same read on a worker, or on a
    // connection nobody marked, passes.
    void aGuardedWaitEndsTheRunNamingTheCaller()
    {
        const TestServer &s = TestServer::shared();
        QVERIFY(s.isValid());
        if (qEnvironmentVariableIsSet("PELTAR_GUARD_CHILD")) {
            LdapConnection connection;
            connection.connect(s.host, s.port);
            connection.setUiThreadGuarded(true);
            connection.read(s.baseDn);
            return;
        }
        LdapConnection connection;
        connection.connect(s.host, s.port);
        QCOMPARE(connection.read(s.baseDn).dn(), s.baseDn);
        connection.setUiThreadGuarded(true);
        QString dn;
        std::thread([&] { dn = connection.read(s.baseDn).dn(); }).join();
        QCOMPARE(dn, s.baseDn);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELTAR_GUARD_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("PELTAR_UI_THREAD_GUARD"), QStringLiteral("fatal"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aGuardedWaitEndsTheRunNamingTheCaller")});
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardError() + child.readAllStandardOutput());
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("UI-THREAD-WAIT")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("TestUiThreadWaits::aGuardedWaitEndsTheRunNamingTheCaller")),
                 qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestUiThreadWaits)
#include "tst_UiThreadWaits.moc"
