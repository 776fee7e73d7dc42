/*
 * Checks that values loaded from the properties file reach EncryptDecrypt, CertManager and
 * SettingsStore, and that a value of the wrong form leaves the built-in one in place. Those
 * classes are asked through static functions, so what one test loads is still there when the next
 * begins. Each test therefore writes the file or leaves it out, calls PasswordDefaults::load(),
 * and only then looks at the results.
 */
#include "certs/CertManager.h"
#include "connections/EncryptDecrypt.h"
#include "connections/PasswordDefaults.h"
#include "connections/Preferences.h"
#include "connections/SettingsStore.h"
#include "connections/StaticText.h"
#include "platform/Keystore.h"
#include "platform/PropertiesFile.h"

#include "TestSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The stored-password prefix and suffix and the default keystore passwords
// as settings: "passwords.properties" in the settings folder, read at start-up.
class TestPasswordDefaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // The QFile is closed when it goes out of scope, so the whole content is written before the
    // caller runs load(). A failing QVERIFY returns from this helper only, not from the calling
    // test.
    static void writeSettings(const PropertiesFile::Entries &entries)
    {
        QFile file(PasswordDefaults::settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(PropertiesFile::serialize(entries));
    }

    // Turns the exception that a wrong password raises into false, so a test can assert both
    // outcomes.
    static bool opens(const QString &path, const QString &password)
    {
        try {
            Keystore(CertManager::preferredKeystoreType()).load(path, password);
            return true;
        } catch (const KeystoreException &) {
            return false;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        CertManager::setHomeFolder(m_home.path());
        QVERIFY(CertManager::ensureSettingsFolder());
    }

    // Qt Test runs this before each test function and each data row. Keystores left over would
    // still carry the passwords of the test that made them.
    void init()
    {
        QFile::remove(PasswordDefaults::settingsFile());
        QFile::remove(CertManager::defaultTrustedKeystorePath());
        QFile::remove(CertManager::defaultClientKeystorePath());
    }

    void withoutTheFileTheBuiltInValuesHold()
    {
        PasswordDefaults::load();
        QCOMPARE(EncryptDecrypt::prefix(), QString(StaticText::passwordPrefix));
        QCOMPARE(EncryptDecrypt::suffix(), QString(StaticText::passwordSuffix));
        QCOMPARE(CertManager::defaultTrustedKeystorePassword(), QString(StaticText::defaultTrustedKeystorePassword));
        QCOMPARE(CertManager::defaultClientKeystorePassword(), QString(StaticText::defaultClientKeystorePassword));
        QCOMPARE(SettingsStore::fixedEncryptionKey(), QString(StaticText::stringEncrypterKey));
    }

    void changedValuesAreUsed()
    {
        // The encrypter key has 24 characters between two blanks on each side; it is accepted, and
        // the last check expects it back with the blanks still there.
        writeSettings({{"storedPasswordPrefix", "Zq8Wx2P"},
                       {"storedPasswordSuffix", "R905"},
                       {"trustedKeystorePassword", "mirbelkt"},
                       {"clientKeystorePassword", "orvandelix"},
                       {"stringEncrypterKey", "  Pq9rT4wX2zL7mN3bV8cK1hJ6  "}});
        PasswordDefaults::load();

        // The stored form is made with the new prefix and suffix, and an
        // older form made with the built-in ones still decodes.
        QCOMPARE(QByteArray::fromBase64(EncryptDecrypt::encryptPassword("pw").toLatin1()), QByteArray("Zq8Wx2PpwR905"));
        const QByteArray older = (QString(StaticText::passwordPrefix) + "old" + StaticText::passwordSuffix).toUtf8();
        QCOMPARE(EncryptDecrypt::decryptPassword(QString::fromLatin1(older.toBase64())), QString("old"));

        // The default keystores are made with the new passwords, and the
        // settings store opens them with the same ones.
        CertManager::ensureDefaultKeystores();
        QVERIFY(opens(CertManager::defaultTrustedKeystorePath(), "mirbelkt"));
        QVERIFY(!opens(CertManager::defaultTrustedKeystorePath(), StaticText::defaultTrustedKeystorePassword));
        QVERIFY(opens(CertManager::defaultClientKeystorePath(), "orvandelix"));
        // A new Preferences object takes this password from the loaded defaults, so load() has to
        // come before it is constructed.
        QCOMPARE(Preferences().serverKeyStorePassword, QString("mirbelkt"));
        auto store = makeTestSettings(CertManager::settingsFolder());
        QCOMPARE(store->getServerKeyStorePassword(), QString("mirbelkt"));
        QCOMPARE(store->getClientKeyStorePassword(), QString("orvandelix"));
        QCOMPARE(SettingsStore::fixedEncryptionKey(), QString("  Pq9rT4wX2zL7mN3bV8cK1hJ6  "));
    }

    // Each row gives one key one bad value. The prefix accepted above has 7 characters and the
    // suffix 4; the rows try 6 and 5, a blank among 7, and a small first letter. The last key is
    // 26 characters long in all but 23 without its blanks, so padding does not make up the length.
    void valuesOfTheWrongFormKeepTheBuiltIn_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("short prefix") << "storedPasswordPrefix" << "Ab12cd";
        QTest::newRow("prefix with a blank") << "storedPasswordPrefix" << "Ab1 2cd";
        QTest::newRow("suffix without capital") << "storedPasswordSuffix" << "r905";
        QTest::newRow("long suffix") << "storedPasswordSuffix" << "R9051";
        QTest::newRow("empty trusted password") << "trustedKeystorePassword" << "";
        QTest::newRow("empty client password") << "clientKeystorePassword" << "";
        QTest::newRow("encrypter key of 23 characters and blanks") << "stringEncrypterKey"
                                                                   << "  Pq9rT4wX2zL7mN3bV8cK1hJ ";
    }
    // All five values are compared in each row, not just the one in the file. In a full run
    // changedValuesAreUsed() comes earlier, so this also shows that load() puts the built-in
    // values back.
    void valuesOfTheWrongFormKeepTheBuiltIn()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        writeSettings({{key, value}});
        PasswordDefaults::load();
        QCOMPARE(EncryptDecrypt::prefix(), QString(StaticText::passwordPrefix));
        QCOMPARE(EncryptDecrypt::suffix(), QString(StaticText::passwordSuffix));
        QCOMPARE(CertManager::defaultTrustedKeystorePassword(), QString(StaticText::defaultTrustedKeystorePassword));
        QCOMPARE(CertManager::defaultClientKeystorePassword(), QString(StaticText::defaultClientKeystorePassword));
        QCOMPARE(SettingsStore::fixedEncryptionKey(), QString(StaticText::stringEncrypterKey));
    }
};

QTEST_GUILESS_MAIN(TestPasswordDefaults)
#include "tst_PasswordDefaults.moc"
