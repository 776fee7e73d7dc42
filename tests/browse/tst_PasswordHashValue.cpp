/*
 * Checks PasswordHashValue in three steps: reading stored userPassword values, creating new ones,
 * and having a real slapd accept them. The parsing and creation tests work in memory and need no
 * server. The last two tests do, and first check that the fixture is running. One of them writes
 * entries below an organizational unit of its own, which it clears before and after use, while the
 * other only reads the sample users.
 */
#include "browse/HexCodec.h"
#include "browse/ObjectTextFormatter.h"
#include "browse/PasswordHashValue.h"
#include "ldap/LdapConnection.h"

#include "RootConnection.h"
#include "TestServer.h"

#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// Runs f and returns the message of the std::invalid_argument it throws. If nothing is thrown the
// result is a null string, which differs from any expected message, so a missing exception fails
// the comparison. Other exception types pass through.
QString invalidArgumentOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::invalid_argument &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// userPassword values: reading each stored form, making new ones, checking
// passwords, and the server accepting what is made.
class TestPasswordHashValue : public QObject
{
    Q_OBJECT

    const TestServer &server() { return TestServer::shared(); }
    // Everything this class writes to the server lies under this entry, so cleaning up can't touch
    // the sample data.
    QString testBase() { return QStringLiteral("ou=test-PasswordHashValue,") + server().baseDn; }

    void connectAsAdmin(LdapConnection &c)
    {
        connectAsRoot(c, server());
    }

    // Can be called whether or not the base exists: NoSuchObject is ignored and any other error is
    // thrown on. LDAP deletes only entries without children, so the users one level down go first
    // and the base last.
    void removeTestBase(LdapConnection &c)
    {
        try {
            // The attribute name "1.1" asks the server for no attributes, as only the DNs are
            // needed.
            LdapSearchResults r = c.search(testBase(), LdapConnection::ScopeOneLevel, {}, {"1.1"}, false);
            while (r.hasMore())
                c.remove(r.next().dn());
            c.remove(testBase());
        } catch (const LdapException &e) {
            if (e.resultCode() != LdapResultCode::NoSuchObject)
                throw;
        }
    }

private Q_SLOTS:
    void parseStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("scheme"); // "" = plain text
        // -2 = no hash bytes, as for an unsupported value
        QTest::addColumn<int>("hashLength");
        QTest::addColumn<int>("saltLength"); // -1 = no salt
        QTest::addColumn<bool>("secretMatches");
        QTest::addColumn<QString>("rendered");

        // The fixture's sample users, all for the password "secret".
        QTest::newRow("SSHA") << "{SSHA}/y3I1aeuTsy5FhAqjtAVKqCHfCypbz/p" << "SSHA" << 20 << 4 << true
                              << "{SSHA}/y3I1aeuTsy5FhAqjtAVKqCHfCypbz/p";
        // 28 Base64 characters ending in one "=" stand for 20 bytes, exactly one SHA-1 digest, so
        // nothing is left over for a salt.
        QTest::newRow("SHA") << "{SHA}5en6G6MezRroT3XKqkdPOmY/BfQ=" << "SHA" << 20 << -1 << true
                             << "{SHA}5en6G6MezRroT3XKqkdPOmY/BfQ=";
        QTest::newRow("MD5") << "{MD5}Xr4ilOzQ4PCOq3aQ0qbuaQ==" << "MD5" << 16 << -1 << true
                             << "{MD5}Xr4ilOzQ4PCOq3aQ0qbuaQ==";
        // 28 Base64 characters with one "=" give 20 bytes. The first 16 are the MD5 digest and the
        // remaining 4 are the salt.
        QTest::newRow("SMD5") << "{SMD5}CsrDSXvh9NLQijfo3GT2WB5LwRQ=" << "SMD5" << 16 << 4 << true
                              << "{SMD5}CsrDSXvh9NLQijfo3GT2WB5LwRQ=";
        // Crypt values aren't Base64. The first two of the 13 characters are the salt, "ab", and
        // the other 11 are the hash.
        QTest::newRow("CRYPT") << "{CRYPT}abNANd1rDfiNc" << "CRYPT" << 11 << 2 << true << "{CRYPT}abNANd1rDfiNc";
        QTest::newRow("plain") << "secret" << "" << 6 << -1 << true << "secret";

        // Known salt in, known value out (SHA-1 / MD5 of password then salt).
        QTest::newRow("SSHA 8-byte salt") << "{SSHA}tCNGqyJLk/uvKpCa4vga5GB2gWoxMjM0NTY3OA==" << "SSHA" << 20 << 8
                                          << true << "{SSHA}tCNGqyJLk/uvKpCa4vga5GB2gWoxMjM0NTY3OA==";
        QTest::newRow("SMD5 4-byte salt") << "{SMD5}mc0uWpXVVe5747A4pKhGJXNhbHQ=" << "SMD5" << 16 << 4 << true
                                          << "{SMD5}mc0uWpXVVe5747A4pKhGJXNhbHQ=";
        // Exactly a digest: an empty salt, checked like SHA.
        QTest::newRow("SSHA without salt") << "{SSHA}5en6G6MezRroT3XKqkdPOmY/BfQ=" << "SSHA" << 20 << 0 << true
                                           << "{SSHA}5en6G6MezRroT3XKqkdPOmY/BfQ=";
        // The line break and the space are skipped in reading and don't come back when the value
        // is written out.
        QTest::newRow("wrapped Base64") << "{SHA}5en6G6MezRroT3X\n KqkdPOmY/BfQ=" << "SHA" << 20 << -1 << true
                                        << "{SHA}5en6G6MezRroT3XKqkdPOmY/BfQ=";
        // The scheme word is recognised in any letter case and kept as written.
        QTest::newRow("lower-case scheme") << "{ssha}/y3I1aeuTsy5FhAqjtAVKqCHfCypbz/p" << "ssha" << 20 << 4 << true
                                           << "{ssha}/y3I1aeuTsy5FhAqjtAVKqCHfCypbz/p";
        QTest::newRow("mixed-case crypt") << "{Crypt}abNANd1rDfiNc" << "Crypt" << 11 << 2 << true
                                          << "{Crypt}abNANd1rDfiNc";

        // Unknown or unusable: kept verbatim, matching nothing.
        QTest::newRow("unknown scheme") << "{FOO}secret" << "Unsup" << -2 << -1 << false << "{FOO}secret";
        // Braces with nothing between them still count as a scheme prefix, so this is an unknown
        // scheme and not plain text.
        QTest::newRow("empty scheme") << "{}secret" << "Unsup" << -2 << -1 << false << "{}secret";
        // Eight Base64 characters hold 6 bytes, fewer than the 20 a SHA-1 digest needs.
        QTest::newRow("SSHA too short") << "{SSHA}c2VjcmV0" << "Unsup" << -2 << -1 << false << "{SSHA}c2VjcmV0";
        // One character can't even fill the two-character salt.
        QTest::newRow("CRYPT too short") << "{CRYPT}a" << "Unsup" << -2 << -1 << false << "{CRYPT}a";

        // Not a scheme prefix: plain text.
        QTest::newRow("scheme later") << "x{SHA}5en6G6MezRroT3XKqkdPOmY/BfQ=" << "" << 34 << -1 << false
                                      << "x{SHA}5en6G6MezRroT3XKqkdPOmY/BfQ=";
        // Without a closing brace there is no scheme, so all 7 characters, the brace included, are
        // the password.
        QTest::newRow("no closing brace") << "{secret" << "" << 7 << -1 << false << "{secret";
        QTest::newRow("plain other case") << "Secret" << "" << 6 << -1 << false << "Secret";
    }
    void parseStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, scheme);
        QFETCH(int, hashLength);
        QFETCH(int, saltLength);
        QFETCH(bool, secretMatches);
        QFETCH(QString, rendered);

        const PasswordHashValue v = PasswordHashValue::parseHashedPassword(stored.toUtf8());
        // Plain text has no scheme, which appears here as the empty string used in the table.
        QCOMPARE(v.scheme().value_or(QString()), scheme);
        // Absent parts are mapped to the negative numbers used in the table. That keeps an absent
        // salt (-1) apart from a present but empty one (0), as in the "SSHA without salt" row.
        QCOMPARE(v.hashBytes() ? int(v.hashBytes()->size()) : -2, hashLength);
        QCOMPARE(v.saltBytes() ? int(v.saltBytes()->size()) : -1, saltLength);
        QCOMPARE(v.verify(QStringLiteral("secret")), secretMatches);
        // Passwords are case-sensitive, so "Secret" may only match in the row where it is itself
        // the stored plain text.
        QVERIFY(!v.verify(QStringLiteral("Secret")) || stored == QLatin1String("Secret"));
        // A null password matches nothing. An empty string that isn't null is another matter, see
        // emptyPassword().
        QVERIFY(!v.verify(QString()));
        QCOMPARE(v.toString(), rendered);
    }

    void plainTextIsExact()
    {
        const PasswordHashValue v = PasswordHashValue::parseHashedPassword(QStringLiteral("{secret"));
        QVERIFY(v.verify(QStringLiteral("{secret")));
        QVERIFY(!v.verify(QStringLiteral("{SECRET")));
    }

    // Hex output has two lower-case digits per byte, so "abc" becomes 616263 and a 20-byte digest
    // gives 40 digits. Absent parts give no hex text and are displayed as a dash.
    void hexAndDash()
    {
        QCOMPARE(HexCodec::toHex(QByteArray("abc")).value(), QStringLiteral("616263"));
        const PasswordHashValue plain = PasswordHashValue::parseHashedPassword(QStringLiteral("abc"));
        QCOMPARE(plain.hashHex().value(), QStringLiteral("616263"));
        const PasswordHashValue sha = PasswordHashValue::parseHashedPassword(QStringLiteral("{SHA}5en6G6MezRroT3XKqkdPOmY/BfQ="));
        QCOMPARE(sha.hashHex().value(), QStringLiteral("e5e9fa1ba31ecd1ae84f75caaa474f3a663f05f4"));
        QVERIFY(!sha.saltHex());
        QCOMPARE(ObjectTextFormatter::textOrDash(sha.saltHex()), QStringLiteral("-"));
        QCOMPARE(ObjectTextFormatter::textOrDash(plain.scheme()), QStringLiteral("-"));
        const PasswordHashValue crypt = PasswordHashValue::parseHashedPassword(QStringLiteral("{CRYPT}abNANd1rDfiNc"));
        // The salt is the two characters "ab" themselves, shown by their codes 61 and 62.
        QCOMPARE(crypt.saltHex().value(), QStringLiteral("6162"));
    }

    void errors()
    {
        QCOMPARE(invalidArgumentOf([] { PasswordHashValue::parseHashedPassword(QString()); }),
                 QStringLiteral("Password is empty"));
        // Method names must match exactly when a value is created, unlike scheme words in stored
        // values, which are read in any letter case.
        QCOMPARE(invalidArgumentOf([] { PasswordHashValue::createHashedPassword(QStringLiteral("sha"), "x"); }),
                 QStringLiteral("Unsupported Hash"));
        // The method is checked before the password.
        QCOMPARE(invalidArgumentOf([] { PasswordHashValue::createHashedPassword(QStringLiteral("FOO"), QString()); }),
                 QStringLiteral("Unsupported Hash"));
        // "Empty" here means a null string; a password of "" is accepted, as emptyPassword()
        // shows.
        QCOMPARE(invalidArgumentOf([] { PasswordHashValue::createHashedPassword(QStringLiteral("SHA"), QString()); }),
                 QStringLiteral("Empty Password"));
    }

    // Lengths are the prefix plus the encoded bytes, for the password "secret".
    void create_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("saltLength");
        QTest::addColumn<int>("renderedLength");
        QTest::newRow("Plain Text") << "Plain Text" << "" << -1 << 6;
        // A null method is treated like "Plain Text".
        QTest::newRow("absent method") << QString() << "" << -1 << 6;
        // 20 digest bytes take 28 Base64 characters.
        QTest::newRow("SHA") << "SHA" << "{SHA}" << -1 << 5 + 28;
        // 20 digest bytes and 8 salt bytes make 28, which Base64 pads to 40 characters.
        QTest::newRow("SSHA") << "SSHA" << "{SSHA}" << 8 << 6 + 40;
        QTest::newRow("MD5") << "MD5" << "{MD5}" << -1 << 5 + 24;
        // 16 digest bytes and 8 salt bytes make 24, which fit 32 Base64 characters without
        // padding.
        QTest::newRow("SMD5") << "SMD5" << "{SMD5}" << 8 << 6 + 32;
        // Two salt characters and 11 hash characters, with no Base64 around them.
        QTest::newRow("CRYPT") << "CRYPT" << "{CRYPT}" << 2 << 7 + 13;
    }
    void create()
    {
        QFETCH(QString, method);
        QFETCH(QString, prefix);
        QFETCH(int, saltLength);
        QFETCH(int, renderedLength);

        const PasswordHashValue made = PasswordHashValue::createHashedPassword(method, QStringLiteral("secret"));
        const QString text = made.toString();
        QVERIFY(text.startsWith(prefix));
        QCOMPARE(text.size(), renderedLength);
        QCOMPARE(made.saltBytes() ? int(made.saltBytes()->size()) : -1, saltLength);
        QVERIFY(made.verify(QStringLiteral("secret")));
        QVERIFY(!made.verify(QStringLiteral("secreT")));

        // Round trip: the written text must be read back into the same salt and hash, or a
        // password saved now could not be checked later.
        const PasswordHashValue back = PasswordHashValue::parseHashedPassword(text.toUtf8());
        QCOMPARE(back.saltBytes(), made.saltBytes());
        QCOMPARE(back.hashBytes(), made.hashBytes());
        QVERIFY(back.verify(QStringLiteral("secret")));
    }

    void freshSalts()
    {
        // Salts differ between values and stay inside the crypt alphabet.
        QSet<QByteArray> seen;
        const QByteArray alphabet("./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        for (int i = 0; i < 200; ++i) {
            const auto v = PasswordHashValue::createHashedPassword(QStringLiteral("CRYPT"), QStringLiteral("pw"));
            for (char c : *v.saltBytes())
                QVERIFY(alphabet.contains(c));
            seen.insert(*v.saltBytes());
        }
        // Two characters out of 64 allow 4096 salts, so a few repeats among 200 draws are normal
        // and about 195 different ones are expected. The limit of 100 leaves ample room for chance
        // but still catches a constant or badly varied salt.
        QVERIFY(seen.size() > 100);
        const auto a = PasswordHashValue::createHashedPassword(QStringLiteral("SSHA"), QStringLiteral("pw"));
        const auto b = PasswordHashValue::createHashedPassword(QStringLiteral("SSHA"), QStringLiteral("pw"));
        QVERIFY(a.saltBytes() != b.saltBytes());
    }

    void emptyPassword()
    {
        // QString("") is empty but not null, and it is hashed like any other password. The result
        // has the usual SSHA length because the digest size doesn't depend on the input.
        const auto v = PasswordHashValue::createHashedPassword(QStringLiteral("SSHA"), QString(""));
        QCOMPARE(v.toString().size(), 6 + 40);
        // Takes the digest alone, without its salt, and reads it as an unsalted SHA value, to show
        // that it is a full 20 bytes.
        const auto shaOfSalt = PasswordHashValue::parseHashedPassword(
            QStringLiteral("{SHA}") + QString::fromLatin1(v.hashBytes()->toBase64()));
        QVERIFY(v.verify(QString("")));
        QVERIFY(!v.verify(QStringLiteral("x")));
        QCOMPARE(shaOfSalt.hashBytes()->size(), 20);
    }

    // The server checks a simple bind against each value we write.
    void serverAcceptsCreatedValues()
    {
        QVERIFY2(server().isValid(), "the slapd fixture did not run");
        LdapConnection admin;
        connectAsAdmin(admin);
        // Clears what an earlier run may have left behind, since a failed check leaves the
        // function before the cleanup at the end.
        removeTestBase(admin);
        LdapEntry base(testBase());
        base.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringList{"organizationalUnit"}));
        base.attributes().insert(LdapAttribute(QStringLiteral("ou"), QStringLiteral("test-PasswordHashValue")));
        admin.add(base);

        const QStringList methods{"Plain Text", "SHA", "SSHA", "MD5", "SMD5", "CRYPT"};
        for (const QString &method : methods) {
            const QString password = QStringLiteral("pw-") + method;
            // Spaces are removed from a copy of the name, so "Plain Text" becomes cn=PlainText
            // while the method itself stays usable.
            const QString dn = QStringLiteral("cn=%1,%2").arg(QString(method).remove(' '), testBase());
            LdapEntry user(dn);
            user.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringList{"person"}));
            user.attributes().insert(LdapAttribute(QStringLiteral("cn"), QString(method).remove(' ')));
            user.attributes().insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("x")));
            user.attributes().insert(LdapAttribute(
                QStringLiteral("userPassword"),
                PasswordHashValue::createHashedPassword(method, password).toString().toUtf8()));
            admin.add(user);

            LdapConnection c;
            c.connect(server().host, server().port, 5000);
            c.bind(3, dn, password.toUtf8());
            QVERIFY2(c.isBound(), qPrintable(method));
            // The wrong password is tried on a connection of its own, so its result doesn't depend
            // on the successful bind above.
            LdapConnection wrong;
            wrong.connect(server().host, server().port, 5000);
            // Stays 0 if the bind throws nothing, so a server that accepted the wrong password
            // would fail the comparison with 49, the LDAP code for invalid credentials.
            int code = 0;
            try {
                wrong.bind(3, dn, "nope");
            } catch (const LdapException &e) {
                code = e.resultCode();
            }
            QCOMPARE(code, 49);
        }
        removeTestBase(admin);
    }

    // Every sample user's stored value, as the server holds it, checks "secret".
    void sampleUsersVerify()
    {
        QVERIFY2(server().isValid(), "the slapd fixture did not run");
        LdapConnection admin;
        connectAsAdmin(admin);
        // The filter returns only entries that have a password, so the attribute looked up in the
        // loop is present in each result.
        LdapSearchResults r = admin.search(QStringLiteral("ou=People,") + server().baseDn,
                                           LdapConnection::ScopeOneLevel, QStringLiteral("(userPassword=*)"),
                                           {QStringLiteral("userPassword")}, false);
        int checked = 0;
        while (r.hasMore()) {
            const LdapEntry e = r.next();
            for (const QByteArray &value : e.attribute(QStringLiteral("userPassword"))->values()) {
                const PasswordHashValue v = PasswordHashValue::parseHashedPassword(value);
                QVERIFY2(v.verify(TestServer::samplePassword()), qPrintable(e.dn()));
                ++checked;
            }
        }
        // Without this, a search that found nobody would skip the loop and pass without having
        // checked anything.
        QVERIFY(checked >= 6);
    }
};

// No widgets are used here, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestPasswordHashValue)
#include "tst_PasswordHashValue.moc"
