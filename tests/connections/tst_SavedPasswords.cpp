/*
 * Checks that KeychainSecretStore keeps secrets and that SettingsStore puts remembered passwords
 * there and not in its settings file. The program plays two roles: withoutSecretService() starts
 * it again with an unusable bus address, and that child runs withoutSecretServiceChild(). init()
 * sorts the test functions between the two processes by name. Saves run in the background, so
 * waitForSaves() comes before a check on the file or the keychain.
 */
#include "connections/SettingsStore.h"
#include "platform/KeychainSecretStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Remembered passwords in a real Secret Service (the session bus that the
// test script starts with gnome-keyring), and the path where none answers.
class TestSavedPasswords : public QObject
{
    Q_OBJECT

    QString m_service = QStringLiteral("peltar-test-%1").arg(QCoreApplication::applicationPid());
    static bool isChild() { return qEnvironmentVariableIsSet("PELTAR_TEST_NO_SECRET_SERVICE"); }

private Q_SLOTS:
    void init()
    {
        // Names ending in Child run only in the child process, all others only in the parent: in a
        // normal run withoutSecretServiceChild gives false != true and is skipped.
        if (isChild() != QByteArray(QTest::currentTestFunction()).endsWith("Child"))
            QSKIP("runs in the other process");
        if (!isChild() && qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no session bus: run the tests through scripts/test");
    }

    void keychainWritesReadsAndRemoves()
    {
        KeychainSecretStore store(m_service);
        QString secret;
        // Removing a key that does not exist counts as Ok, and it makes sure that the NotFound
        // check starts from nothing.
        QCOMPARE(store.removeSecret("k"), SecretStore::Status::Ok);
        QCOMPARE(store.readSecret("k", &secret), SecretStore::Status::NotFound);
        QCOMPARE(store.writeSecret("k", QString::fromUtf8("pässwörd")), SecretStore::Status::Ok);
        // A second write to the same key replaces the value instead of failing.
        QCOMPARE(store.writeSecret("k", QString::fromUtf8("pässwörd 2")), SecretStore::Status::Ok);
        QCOMPARE(store.readSecret("k", &secret), SecretStore::Status::Ok);
        QCOMPARE(secret, QString::fromUtf8("pässwörd 2"));
        QCOMPARE(store.removeSecret("k"), SecretStore::Status::Ok);
        QCOMPARE(store.readSecret("k", &secret), SecretStore::Status::NotFound);
    }

    void savedPasswordIsInTheSecretStoreNotTheFile()
    {
        QTemporaryDir dir;
        auto keychain = std::make_shared<KeychainSecretStore>(m_service);
        {
            SettingsStore store(dir.path(), keychain);
            auto c = std::make_shared<ConnectionDO>();
            c->setConnectionName("prod");
            c->setSavePassword(true);
            c->setPassword("Kz9-secret");
            store.saveConnectionAsync(c);
            store.waitForSaves();
            QFile file(store.settingsFilePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Finding the name proves that the save reached the file; otherwise the absence of the
            // password would prove nothing.
            QVERIFY(bytes.contains("prod"));
            QVERIFY(!bytes.contains("Kz9-secret") && !bytes.contains(c->storedPasswordForm().toLatin1()));
        }
        QString secret;
        QCOMPARE(keychain->readSecret("connection:prod", &secret), SecretStore::Status::Ok);
        QCOMPARE(secret, QString("Kz9-secret"));
        // A second store on the same folder has only the file and the keychain to go by, and the
        // password comes in through fillSavedPassword().
        SettingsStore again(dir.path(), keychain);
        const ConnectionPtr prod = again.findConnection("prod");
        again.fillSavedPassword(*prod);
        QCOMPARE(prod->getPassword(), QString("Kz9-secret"));
        QVERIFY(again.deleteConnection("prod"));
        again.waitForSaves();
        QCOMPARE(keychain->readSecret("connection:prod", &secret), SecretStore::Status::NotFound);
    }

    void withoutSecretService()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PELTAR_TEST_NO_SECRET_SERVICE", "1");
        // Changed in the child's environment only, so the tests in this process keep their bus.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/peltar-no-bus");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"withoutSecretServiceChild"});
        QVERIFY(child.waitForFinished(60000));
        // Qt Test exits with the number of failures; the child's output is shown if that is not 0.
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    }

    void withoutSecretServiceChild()
    {
        QElapsedTimer timer;
        timer.start();
        auto keychain = std::make_shared<KeychainSecretStore>(m_service, 5000);
        QCOMPARE(keychain->writeSecret("k", "v"), SecretStore::Status::Unavailable);
        QVERIFY(timer.elapsed() < 5000); // an error at once, not a hang

        QTemporaryDir dir;
        SettingsStore store(dir.path(), keychain);
        QStringList notices;
        store.setNoticeReceiver([&](const QString &, const QString &text) { notices.append(text); });
        auto c = std::make_shared<ConnectionDO>();
        c->setConnectionName("prod");
        c->setSavePassword(true);
        c->setPassword("pw-no-store");
        store.saveConnectionAsync(c);
        store.saveAsync();
        store.waitForSaves();
        // Two saves were asked for, yet a single notice is expected.
        QCOMPARE(notices.size(), 1);
        QFile file(store.settingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // With no keychain the password is left out of the save, not written to the file instead.
        QVERIFY(!file.readAll().contains("pw-no-store"));
    }
};

QTEST_GUILESS_MAIN(TestSavedPasswords)
#include "tst_SavedPasswords.moc"
