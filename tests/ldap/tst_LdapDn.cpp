/*
 * Feeds tables of strings through the static LdapDn functions and compares the exact text that
 * comes back. Qt Test runs a slot once per row of the slot with the same name plus _data, and the
 * others once; QFETCH reads the row's columns by name, so column names and variable names must
 * match. Two views of a value run through the tables. Exploding and normalizing keep its escapes
 * and quotes as written, while parsing, unescaping and comparing work on the decoded characters.
 * No state is shared between rows.
 */
#include "ldap/LdapDn.h"

#include <QTest>

// Reading, escaping and comparing distinguished names without a server.
class TestLdapDn : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Expected parts keep their escapes, quotes and hex digits exactly as typed; only spaces
    // around types, values and separators go. With withTypes off, each type and its equals sign
    // are dropped but the plus between values stays, so cn=a+sn=b becomes a+b.
    void explode_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QStringList>("withTypes");
        QTest::addColumn<QStringList>("withoutTypes");
        QTest::newRow("plain") << "cn=a,ou=b,dc=c" << QStringList{"cn=a", "ou=b", "dc=c"} << QStringList{"a", "b", "c"};
        // An empty DN is valid and has no parts, which differs from a failed parse.
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
        QTest::newRow("spaces") << "  cn = a b ,  ou=b  " << QStringList{"cn=a b", "ou=b"} << QStringList{"a b", "b"};
        QTest::newRow("escaped comma") << R"(cn=Lab\, North,ou=Rooms,o=x)" << QStringList{R"(cn=Lab\, North)", "ou=Rooms", "o=x"}
                                       << QStringList{R"(Lab\, North)", "Rooms", "x"};
        // The raw string holds two backslashes, which form one escaped backslash, so the comma
        // after them does separate. Looking just at the character before the comma would wrongly
        // join both parts.
        QTest::newRow("escaped backslash before comma") << R"(cn=a\\,o=x)" << QStringList{R"(cn=a\\)", "o=x"} << QStringList{R"(a\\)", "x"};
        QTest::newRow("multi-valued") << "cn=a+sn=b,o=x" << QStringList{"cn=a+sn=b", "o=x"} << QStringList{"a+b", "x"};
        QTest::newRow("multi-valued spaces") << "cn=a + sn=b" << QStringList{"cn=a+sn=b"} << QStringList{"a+b"};
        // Inside quotes neither the comma nor the plus splits, and the quotes stay in the result.
        QTest::newRow("quoted") << "cn=\"Smith, John + Co\",o=x" << QStringList{"cn=\"Smith, John + Co\"", "o=x"}
                                << QStringList{"\"Smith, John + Co\"", "x"};
        QTest::newRow("hex string") << "cn=#04024869,o=x" << QStringList{"cn=#04024869", "o=x"} << QStringList{"#04024869", "x"};
        QTest::newRow("non-ascii") << "cn=Jürgen Müller,ou=People" << QStringList{"cn=Jürgen Müller", "ou=People"}
                                   << QStringList{"Jürgen Müller", "People"};
        QTest::newRow("hex escapes kept") << R"(cn=J\C3\BCrgen,o=x)" << QStringList{R"(cn=J\C3\BCrgen)", "o=x"} << QStringList{R"(J\C3\BCrgen)", "x"};
        QTest::newRow("semicolon separator") << "cn=a;o=x" << QStringList{"cn=a", "o=x"} << QStringList{"a", "x"};
        // Trimming must stop at an escaped space: cutting it would leave a lone backslash at the
        // end of the value.
        QTest::newRow("escaped trailing space") << R"(cn=a\ ,o=x)" << QStringList{R"(cn=a\ )", "o=x"} << QStringList{R"(a\ )", "x"};
        QTest::newRow("numeric type") << "2.5.4.3=a" << QStringList{"2.5.4.3=a"} << QStringList{"a"};
        QTest::newRow("empty value") << "cn=,o=x" << QStringList{"cn=", "o=x"} << QStringList{"", "x"};
        // The first equals sign ends the type; later ones belong to the value.
        QTest::newRow("equals in value") << "cn=a=b" << QStringList{"cn=a=b"} << QStringList{"a=b"};
    }
    void explode()
    {
        QFETCH(QString, dn);
        QFETCH(QStringList, withTypes);
        QFETCH(QStringList, withoutTypes);
        QCOMPARE(LdapDn::explodeDn(dn, false), withTypes);
        QCOMPARE(LdapDn::explodeDn(dn, true), withoutTypes);
        QVERIFY(LdapDn::isValid(dn));
    }

    // Each row breaks one rule of the grammar, so a failure names the rule that got lost.
    void invalidDnsAreReported_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::newRow("no equals") << "cn";
        QTest::newRow("no type") << "=a";
        QTest::newRow("trailing comma") << "cn=a,";
        QTest::newRow("leading comma") << ",cn=a";
        QTest::newRow("double comma") << "cn=a,,o=x";
        QTest::newRow("trailing plus") << "cn=a+";
        QTest::newRow("bad escape") << R"(cn=\zz)";
        // A hex escape needs two digits, and 4 alone is no character that may follow a backslash.
        QTest::newRow("half hex escape") << R"(cn=\4)";
        QTest::newRow("backslash at end") << R"(cn=a\)";
        QTest::newRow("unclosed quote") << "cn=\"open,o=x";
        QTest::newRow("text after quote") << "cn=\"a\"b";
        QTest::newRow("unescaped quote") << "cn=a\"b";
        QTest::newRow("unescaped angle") << "cn=a<b";
        QTest::newRow("bad hex string") << "cn=#zz";
        // Hex strings are read as whole bytes, so three digits are refused.
        QTest::newRow("odd hex string") << "cn=#040";
        QTest::newRow("bad numeric type") << "1..2=x";
        QTest::newRow("space in type") << "c n=x";
        // The explicit length of 6 carries the NUL and the b into the string. Without it the
        // conversion would stop at the NUL and give cn=a, which is valid.
        QTest::newRow("raw nul") << QString::fromUtf8("cn=a\0b", 6);
    }
    // All entry points must agree on a refusal. The message has to contain the word position, and
    // a malformed DN equals nothing, not even itself.
    void invalidDnsAreReported()
    {
        QFETCH(QString, dn);
        QString error;
        QVERIFY(!LdapDn::explodeDn(dn, false, &error));
        QVERIFY2(error.contains(QLatin1String("position")), qPrintable(error));
        QVERIFY(!LdapDn::normalize(dn));
        QVERIFY(!LdapDn::isValid(dn));
        QVERIFY(!LdapDn::equals(dn, dn));
    }

    // Takes a single RDN: an unescaped plus splits it, an escaped one stays in the value, and a
    // comma makes the call fail because it would start a second RDN.
    void explodeRdn()
    {
        QCOMPARE(LdapDn::explodeRdn(QStringLiteral("cn=a + sn=b\\+c"), false), QStringList({"cn=a", R"(sn=b\+c)"}));
        QCOMPARE(LdapDn::explodeRdn(QStringLiteral("cn=a+sn=b"), true), QStringList({"a", "b"}));
        QVERIFY(!LdapDn::explodeRdn(QStringLiteral("cn=a,o=x"), false));
    }

    // Escaping then unescaping gives the value back.
    void escapeValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Alice" << "Alice";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("comma") << "Smith, John" << R"(Smith\, John)";
        QTest::newRow("plus") << "a+b" << R"(a\+b)";
        QTest::newRow("quote") << "a\"b" << "a\\\"b";
        QTest::newRow("backslash") << R"(a\b)" << R"(a\\b)";
        QTest::newRow("angles") << "<a>" << R"(\<a\>)";
        QTest::newRow("semicolon") << "a;b" << R"(a\;b)";
        QTest::newRow("equals") << "a=b" << R"(a\=b)";
        QTest::newRow("leading space") << " a" << R"(\ a)";
        QTest::newRow("trailing space") << "a " << R"(a\ )";
        // Just the first and last space need a backslash, since only outer spaces would be
        // trimmed. Three spaces thus become backslash, space, space, backslash, space.
        QTest::newRow("only spaces") << "   " << R"(\  \ )";
        // A sharp sign is escaped at the front alone, where it would otherwise announce a hex
        // string.
        QTest::newRow("leading sharp") << "#1" << R"(\#1)";
        QTest::newRow("inner sharp") << "a#1" << "a#1";
        QTest::newRow("nul") << QString::fromUtf8("a\0b", 3) << R"(a\00b)";
        QTest::newRow("non-ascii stays") << "Jürgen" << "Jürgen";
    }
    void escapeValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(LdapDn::escapeValue(value), escaped);
        QCOMPARE(LdapDn::unescapeValue(escaped), value);
        // As the value of a DN it reads back the same.
        const auto rdns = LdapDn::parse(QStringLiteral("cn=") + escaped + QStringLiteral(",o=x"));
        // QVERIFY leaves the slot on failure, so the next line never dereferences an empty result.
        QVERIFY(rdns);
        // The first RDN's first value is stored decoded. The o=x behind it proves that the escaped
        // text ends where it should, for example that the escaped space of "a " survives right
        // before a comma.
        QCOMPARE(rdns->first().first().value, value);
    }

    // Rows with valid set to false carry an empty value as filler, which the test doesn't compare.
    void unescapeValue_data()
    {
        QTest::addColumn<QString>("escaped");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two-byte utf-8") << R"(J\C3\BCrgen)" << "Jürgen" << true;
        QTest::newRow("lower-case hex") << R"(J\c3\bcrgen)" << "Jürgen" << true;
        // Consecutive hex escapes are gathered as bytes and then decoded together as UTF-8: E2 82
        // AC gives one euro sign. An escape takes exactly two digits, so the 5 is plain text.
        QTest::newRow("three-byte utf-8") << R"(\E2\82\AC5)" << "€5" << true;
        QTest::newRow("hex special") << R"(a\2Cb)" << "a,b" << true;
        QTest::newRow("quoted") << "\"a, b\\\"c\"" << "a, b\"c" << true;
        QTest::newRow("escaped sharp") << R"(\#a)" << "#a" << true;
        QTest::newRow("trailing spaces dropped") << "a b  " << "a b" << true;
        QTest::newRow("escaped spaces kept") << R"(\ \ )" << "  " << true;
        // The unescaped space survives because the escaped one after it makes it an inner space.
        QTest::newRow("space before escaped space") << R"(a \ )" << "a  " << true;
        QTest::newRow("hex string kept") << "#04024869" << "#04024869" << true;
        QTest::newRow("unescaped comma") << "a,b" << "" << false;
        QTest::newRow("unescaped plus") << "a+b" << "" << false;
        // FC alone is not valid UTF-8. The value is still accepted, with the replacement character
        // in place of that byte.
        QTest::newRow("latin-1 byte") << R"(J\FCrgen)" << "J\uFFFDrgen" << true;
        QTest::newRow("bad escape") << R"(\q)" << "" << false;
        QTest::newRow("unclosed quote") << "\"a" << "" << false;
    }
    void unescapeValue()
    {
        QFETCH(QString, escaped);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QString error;
        const auto result = LdapDn::unescapeValue(escaped, &error);
        // Comparing this first means the result is dereferenced below only when it holds a value.
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, value);
        else
            QVERIFY(!error.isEmpty());
    }

    // The text is split at the first equals sign and just the rest is escaped, so " a=b " gets its
    // own equals sign escaped as well as both outer spaces. Text without an equals sign gives no
    // result.
    void escapeAndUnescapeRdn()
    {
        QCOMPARE(LdapDn::escapeRdn(QStringLiteral("cn=Smith, John")), QStringLiteral(R"(cn=Smith\, John)"));
        QCOMPARE(LdapDn::escapeRdn(QStringLiteral("cn= a=b ")), QStringLiteral(R"(cn=\ a\=b\ )"));
        QVERIFY(!LdapDn::escapeRdn(QStringLiteral("cn")));
        QCOMPARE(LdapDn::unescapeRdn(QStringLiteral(R"(cn=Smith\, J\C3\BCrgen)")), QStringLiteral("cn=Smith, Jürgen"));
        QVERIFY(!LdapDn::unescapeRdn(QStringLiteral("cn")));
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("spaces") << " cn = Alice Smith , ou = People ; dc=Example " << "cn=Alice Smith,ou=People,dc=Example";
        // Normalizing changes neither letter case nor the form of escapes. The two spaces after
        // the escaped comma lie inside the value and stay.
        QTest::newRow("case and escapes kept") << R"(CN=J\C3\BCrgen\,  X,O=x)" << R"(CN=J\C3\BCrgen\,  X,O=x)";
        // Of the two spaces before the comma, the first is escaped and kept, the second is padding
        // and dropped.
        QTest::newRow("escaped trailing space kept") << R"(cn=a\  ,o=x)" << R"(cn=a\ ,o=x)";
        QTest::newRow("multi-valued") << "cn=a  +  sn=b , o=x" << "cn=a+sn=b,o=x";
        QTest::newRow("quoted") << "cn = \"a, b\"  ,o=x" << "cn=\"a, b\",o=x";
        QTest::newRow("empty") << "   " << "";
    }
    void normalize()
    {
        QFETCH(QString, dn);
        QFETCH(QString, normalized);
        QCOMPARE(LdapDn::normalize(dn), normalized);
        // Normalizing a second time must change nothing.
        QCOMPARE(LdapDn::normalize(normalized), normalized);
    }

    // Equality ignores case, also beyond ASCII, the way a value is escaped or quoted, and the
    // order of values within one RDN.
    void equals_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("case and spaces") << "cn=Alice,ou=People" << " CN = alice , OU=people" << true;
        QTest::newRow("escape forms") << R"(cn=a\,b,o=x)" << "cn=\"a,b\",o=x" << true;
        QTest::newRow("hex escape") << R"(cn=J\C3\BCrgen)" << "cn=JÜRGEN" << true;
        QTest::newRow("rdn value order") << "cn=a+sn=b,o=x" << "sn=B+cn=A,o=x" << true;
        QTest::newRow("semicolon") << "cn=a;o=x" << "cn=a,o=x" << true;
        QTest::newRow("different value") << "cn=a,o=x" << "cn=b,o=x" << false;
        QTest::newRow("parent is not equal") << "cn=a,o=x" << "o=x" << false;
        // The plain trailing space is trimmed, leaving "a", while the escaped one is part of the
        // value "a ".
        QTest::newRow("escaped space counts") << "cn=a " << R"(cn=a\ )" << false;
        QTest::newRow("rdn values differ") << "cn=a+sn=b" << "cn=a+sn=c" << false;
    }
    void equals()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(LdapDn::equals(a, b), equal);
        // Swapping the arguments must not change the verdict, which catches a comparison that
        // checks just one side's values.
        QCOMPARE(LdapDn::equals(b, a), equal);
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLdapDn)
#include "tst_LdapDn.moc"
