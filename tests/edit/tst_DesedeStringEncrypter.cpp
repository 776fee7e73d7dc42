/*
 * Checks DesedeStringEncrypter, which turns text into Base64 cipher text and back. The constructor
 * must refuse bad keys and schemes, the output must equal that of the openssl tool, and texts must
 * survive a round trip. Blank or damaged input must raise the expected exception. The tests share
 * no state; rows that really use single DES are skipped where OpenSSL does not offer it.
 */
#include "connections/SettingsStore.h"
#include "edit/DesedeStringEncrypter.h"

#include <QTest>

#include <functional>

namespace {

// The message of the std::invalid_argument that call throws, or "" when it
// throws none.
QString refusal(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::invalid_argument &e) {
        // Other exception types are not caught here, so a refusal of the wrong kind fails the
        // calling test instead of passing for a message.
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// Texts to Base64 cipher text and back with triple DES and DES.
class TestDesedeStringEncrypter : public QObject
{
    Q_OBJECT

    static bool skipWithoutDes(const QString &scheme)
    {
        // True for the DES scheme alone, and then only if it is unavailable; DESede rows run
        // everywhere.
        return scheme == DesedeStringEncrypter::desScheme && !DesedeStringEncrypter::isDesAvailable();
    }

private Q_SLOTS:
    void keysAndSchemesAreChecked_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("refused");
        QTest::newRow("null key") << "DESede" << QString() << "encryption key was null";
        // The text is 28 characters long with its blanks but 23 without them, so the key must be
        // trimmed before it is measured.
        QTest::newRow("23 characters in blanks") << "DESede" << "   abcdefghijklmnopqrstuvw  "
                                                 << "encryption key was less than 24 characters";
        // An empty key is not a null one and gets the length message. The minimum is 24 characters
        // for DES too, although that scheme uses just the first 8 bytes.
        QTest::newRow("empty key") << "DES" << "" << "encryption key was less than 24 characters";
        QTest::newRow("exactly 24") << "DESede" << "abcdefghijklmnopqrstuvwx" << "";
        QTest::newRow("24 with DES") << "DES" << "abcdefghijklmnopqrstuvwx" << "";
        QTest::newRow("other scheme") << "AES" << "abcdefghijklmnopqrstuvwx" << "Encryption scheme not supported: AES";
        QTest::newRow("scheme names are exact") << "desede" << "abcdefghijklmnopqrstuvwx"
                                                << "Encryption scheme not supported: desede";
    }
    void keysAndSchemesAreChecked()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, key);
        QFETCH(QString, refused);
        // Rows that expect a refusal run without DES as well, since the checks come before any
        // cipher is needed.
        if (refused.isEmpty() && skipWithoutDes(scheme))
            QSKIP("OpenSSL's legacy provider (single DES) is not installed here");
        QCOMPARE(refusal([&] { DesedeStringEncrypter(scheme, key); }), refused);
    }

    // Cipher texts made by `openssl enc -des-ede3 / -des-ecb -nosalt -a` with
    // the key's first 24 / 8 bytes: the same mode, padding and key bytes.
    void cipherTextsMatchOpenSslsTool_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("cipherText");
        QTest::newRow("DESede") << "DESede" << "vNnpE7lWwuCDeLhf3yhoWHEzpnoyeVr1";
        QTest::newRow("DES") << "DES" << "mccNl6Sj5dRJF3ocksFMsSW4/RFkeCGg";
    }
    void cipherTextsMatchOpenSslsTool()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, cipherText);
        if (skipWithoutDes(scheme))
            QSKIP("OpenSSL's legacy provider (single DES) is not installed here");
        // The key has 36 characters, more than either scheme uses, so the match also shows that
        // the rest is ignored.
        const DesedeStringEncrypter encrypter(scheme, QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz"));
        const QString plain = QStringLiteral("Grüße, Ærøskøbing");
        // With no salt and in ECB mode the same text and key give the same cipher text, so a fixed
        // result can be compared. Each expected text has 32 Base64 characters, thus 24 bytes or
        // three blocks of 8.
        QCOMPARE(encrypter.encrypt(plain), cipherText);
        QCOMPARE(encrypter.decrypt(cipherText), plain);
    }

    void textsRoundTripWithTheSettingsKey_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("DESede") << "DESede";
        QTest::newRow("DES") << "DES";
    }
    void textsRoundTripWithTheSettingsKey()
    {
        QFETCH(QString, scheme);
        if (skipWithoutDes(scheme))
            QSKIP("OpenSSL's legacy provider (single DES) is not installed here");
        const DesedeStringEncrypter encrypter(scheme, SettingsStore::fixedEncryptionKey());
        // One character needs padding, and eight fill a block exactly, where the padding takes a
        // further block. The last text has blanks at both ends, a line break and several scripts,
        // so neither trimming nor a narrow character set would go unnoticed.
        for (const QString &text : {QStringLiteral("x"), QStringLiteral("exactly8"),
                                    QStringLiteral(" Ελληνικά, 日本語 und Käse \n")}) {
            const QString cipher = encrypter.encrypt(text);
            QVERIFY(cipher != text);
            QCOMPARE(encrypter.decrypt(cipher), text);
        }
        // Another key cannot read it back.
        const QString cipher = encrypter.encrypt(QStringLiteral("a longer sample text for the check"));
        const DesedeStringEncrypter other(scheme, QStringLiteral("ZYXWVUTSRQPONMLKJIHGFEDCBA"));
        // Either outcome passes: a wrong key may by chance leave valid padding, and then the text
        // must at least differ.
        try {
            QVERIFY(other.decrypt(cipher) != QStringLiteral("a longer sample text for the check"));
        } catch (const EncryptionException &) {
            // the padding check usually notices the wrong key
        }
    }

    // Text of blanks alone counts as empty in both directions and is refused with
    // std::invalid_argument. Cipher text that is not blank but unusable raises
    // EncryptionException: an asterisk is no Base64 character, and AAAA decodes to 3 bytes where a
    // block has 8.
    void blankTextsAndDamagedCipherTextsAreRefused()
    {
        const DesedeStringEncrypter encrypter(DesedeStringEncrypter::desedeScheme, SettingsStore::fixedEncryptionKey());
        QCOMPARE(refusal([&] { encrypter.encrypt(QString()); }), QStringLiteral("unencrypted string was null or empty"));
        QCOMPARE(refusal([&] { encrypter.encrypt(QStringLiteral(" \t ")); }),
                 QStringLiteral("unencrypted string was null or empty"));
        QCOMPARE(refusal([&] { encrypter.decrypt(QString()); }), QStringLiteral("encrypted string was null or empty"));
        QCOMPARE(refusal([&] { encrypter.decrypt(QStringLiteral("  ")); }),
                 QStringLiteral("encrypted string was null or empty"));
        QVERIFY_THROWS_EXCEPTION(EncryptionException, encrypter.decrypt(QStringLiteral("not*base64")));
        // Whole Base64, but not a whole number of cipher blocks.
        QVERIFY_THROWS_EXCEPTION(EncryptionException, encrypter.decrypt(QStringLiteral("AAAA")));
    }
};

// Needs no widgets, so it runs without a display.
QTEST_GUILESS_MAIN(TestDesedeStringEncrypter)
#include "tst_DesedeStringEncrypter.moc"
