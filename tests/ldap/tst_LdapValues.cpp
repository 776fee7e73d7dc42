/*
 * Checks the rules that callers of the LDAP value types depend on, with objects built in memory
 * and no server. Attribute sets keep insertion order while ignoring case in names, attributes
 * classify their bytes as text or binary, exceptions compose their own texts and carry a cause,
 * and sort keys are read from a short notation. The data-driven slots take their rows from the
 * matching _data slots.
 */
#include "ldap/LdapEntry.h"
#include "ldap/LdapException.h"
#include "ldap/LdapModification.h"
#include "ldap/LdapSearchConstraints.h"

#include <QTest>

// The LDAP layer's value types: what callers rely on beyond plain storage.
class TestLdapValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void attributeSetKeepsOrderAndIgnoresCase()
    {
        LdapAttributeSet set;
        set.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("top")));
        set.insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("a")));
        set.insert(LdapAttribute(QStringLiteral("userCertificate;binary"), QByteArray("\x30\x82", 2)));
        set.insert(LdapAttribute(QStringLiteral("CN"), QStringLiteral("b"))); // replaces in place
        set.addValues(LdapAttribute(QStringLiteral("OBJECTCLASS"), QStringLiteral("person")));
        // insert() on an existing name takes over the new spelling but keeps the position, so "CN"
        // stays second. addValues() appends to the values already there and keeps the old
        // spelling, "objectClass".
        QCOMPARE(set.names(), QStringList({"objectClass", "CN", "userCertificate;binary"}));
        QCOMPARE(set.find(QStringLiteral("cn"))->stringValues(), QStringList{"b"});
        QCOMPARE(set.find(QStringLiteral("objectclass"))->stringValues(), QStringList({"top", "person"}));
        // Options are part of the key: the bare name doesn't find "userCertificate;binary".
        QVERIFY(!set.contains(QStringLiteral("userCertificate")));
        QVERIFY(set.remove(QStringLiteral("Cn")));
        // remove() reports whether something was removed, so a second call for the same name gives
        // false; 3 - 1 leaves two attributes.
        QVERIFY(!set.remove(QStringLiteral("cn")));
        QCOMPARE(set.size(), 2);
    }

    void attributeBinaryAndText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("binary");
        QTest::newRow("ascii") << "cn" << QByteArray("alice") << false;
        QTest::newRow("utf8") << "cn" << QByteArray("J\xc3\xbcrgen") << false;
        // 0xFC alone is "ü" in Latin-1 but not valid UTF-8, and bytes that aren't valid UTF-8
        // count as binary.
        QTest::newRow("latin1 bytes") << "cn" << QByteArray("J\xfcrgen") << true;
        QTest::newRow("jpeg") << "jpegPhoto" << QByteArray("\xff\xd8\xff\xe0", 4) << true;
        // The option decides by itself, in any letter case, though the value is plain ASCII.
        QTest::newRow("binary option") << "userCertificate;Binary" << QByteArray("abc") << true;
        // The explicit length is needed: without it the array would end at the NUL and hold only
        // "a".
        QTest::newRow("nul byte is utf8") << "description" << QByteArray("a\0b", 3) << false;
        QTest::newRow("binary among options") << "cn;lang-en;BINARY" << QByteArray("abc") << true;
        // Options are compared whole between the semicolons, so neither "lang-binary" nor
        // "binaryx" counts.
        QTest::newRow("option only like binary") << "cn;lang-binary;binaryx" << QByteArray("abc") << false;
        // 700 + 3 * 300 = 1600 bytes, with three-byte characters starting only after the long
        // ASCII run.
        QTest::newRow("long utf8") << "description" << QByteArray(700, 'a') + QByteArray("\xe2\x82\xac").repeated(300) << false;
        // The one bad byte is the last of 901: a lead byte with nothing after it. The row fails if
        // only the beginning of a long value is examined.
        QTest::newRow("long, bad last byte") << "description" << QByteArray(900, 'a') + "\xc3" << true;
        // 0xE2 opens a three-byte sequence, but only two bytes are present.
        QTest::newRow("truncated sequence") << "cn" << QByteArray("abc\xe2\x82") << true;
        // These two bytes would decode to 0x2F, "/", which has a one-byte form; UTF-8 forbids the
        // longer one.
        QTest::newRow("overlong slash") << "cn" << QByteArray("\xc0\xaf") << true;
        // The bytes decode to U+D800, a surrogate, which UTF-8 may not encode.
        QTest::newRow("encoded surrogate") << "cn" << QByteArray("\xed\xa0\x80") << true;
    }
    void attributeBinaryAndText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, binary);
        const LdapAttribute a(name, value);
        QCOMPARE(a.isBinary(), binary);
        QCOMPARE(a.values().first(), value); // bytes kept exactly
        QCOMPARE(a.baseName(), name.section(QLatin1Char(';'), 0, 0));
    }

    void exceptionText()
    {
        const LdapException own(LdapResultCode::ConstraintViolation, QStringLiteral("Attribute:cn cannot have null value"));
        QCOMPARE(own.message(), QStringLiteral("Attribute:cn cannot have null value"));
        QCOMPARE(own.resultName(), QStringLiteral("Constraint Violation"));

        // No message is given here, so message() falls back to the result name for code 49. That
        // is why the name stands twice in the description's first line.
        const LdapException server(49, {}, QStringLiteral("bad password"), QStringLiteral("dc=example,dc=com"));
        QCOMPARE(server.message(), QStringLiteral("Invalid Credentials"));
        QCOMPARE(server.description(), QStringLiteral("Invalid Credentials (49) Invalid Credentials\n"
                                                      "Server Message: bad password\nMatched DN: dc=example,dc=com"));
        QCOMPARE(QString::fromUtf8(server.what()), server.description());

        LdapReferralException referral({QStringLiteral("ldap://other:389/ou=Remote")},
                                       QStringLiteral("Bind: Could not follow referrals"));
        // The argument is a temporary, so the exception has to keep its own copy, and with the
        // full derived type: a copy sliced to the base class would make the dynamic_cast below
        // return null.
        referral.setCause(LdapReferralException({QStringLiteral("ldap://third/")}));
        const LdapException &base = referral;
        // No code was passed in; the referral exception sets 10 itself.
        QCOMPARE(base.resultCode(), 10);
        QCOMPARE(referral.referrals().size(), 1);
        // The cause keeps its own kind.
        const auto *cause = dynamic_cast<const LdapReferralException *>(base.cause());
        QVERIFY(cause);
        QCOMPARE(cause->referrals(), QStringList{"ldap://third/"});
    }

    void sortKeyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QString>("rule");
        QTest::newRow("plain") << "cn" << "cn" << false << "";
        QTest::newRow("reverse") << "-sn" << "sn" << true << "";
        QTest::newRow("rule") << "-cn:2.5.13.3" << "cn" << true << "2.5.13.3";
    }
    void sortKeyText()
    {
        QFETCH(QString, text);
        const LdapSortKey key = LdapSortKey::fromString(text);
        QTEST(key.attribute, "attribute");
        QTEST(key.reverse, "reverse");
        QTEST(key.matchingRule, "rule");
    }
};

QTEST_GUILESS_MAIN(TestLdapValues)
#include "tst_LdapValues.moc"
