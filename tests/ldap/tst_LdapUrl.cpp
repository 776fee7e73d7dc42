/*
 * Reads LDAP URLs into their parts, rejects malformed ones with an error text, and writes URLs
 * from a host, port, DN and security flag. Parts left out of a URL come back as defaults, so the
 * parse rows list resolved values and not the raw text. The two directions are tied together by
 * round trips: what toString() writes must parse to an equal LdapUrl. A change to the escaping on
 * one side therefore needs its match on the other.
 */
#include "ldap/LdapUrl.h"

#include <QTest>

// Lets the enum be stored in a test-data column, which keeps values through Qt's meta-type system.
// The macro has to stand outside any class or function.
Q_DECLARE_METATYPE(LdapUrl::Scope)

// Reading and writing LDAP URLs.
class TestLdapUrl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<LdapUrl::Scope>("scope");
        QTest::addColumn<QString>("filter");
        using S = LdapUrl::Scope;
        // The filter reported when the URL has none.
        const QString all = QStringLiteral("(objectClass=*)");
        QTest::newRow("host only") << "ldap://host" << false << "host" << 389 << "" << QStringList{} << S::Base << all;
        QTest::newRow("ldaps default port") << "ldaps://host/" << true << "host" << 636 << "" << QStringList{} << S::Base << all;
        QTest::newRow("upper-case scheme") << "LDAP://host:1389/o=x" << false << "host" << 1389 << "o=x" << QStringList{} << S::Base << all;
        // An empty host stays empty and isn't replaced by a local name; the port still gets its
        // default.
        QTest::newRow("no host") << "ldap:///o=University%20of%20Michigan,c=US" << false << "" << 389
                                 << "o=University of Michigan,c=US" << QStringList{} << S::Base << all;
        // After the slash the parts are split at "?": DN, attributes (empty here), scope, filter.
        // Percent sequences are decoded in the DN and in the filter.
        QTest::newRow("all parts") << "ldap://ldap1.example.net:6666/o=University%20of%20Michigan,c=US??sub?(cn=Babs%20Jensen)"
                                   << false << "ldap1.example.net" << 6666 << "o=University of Michigan,c=US" << QStringList{}
                                   << S::Subtree << "(cn=Babs Jensen)";
        // Scope words are accepted in any letter case: "ONE" is OneLevel.
        QTest::newRow("attributes") << "ldap://h/c=GB?objectClass,cn?ONE" << false << "h" << 389 << "c=GB"
                                    << QStringList{"objectClass", "cn"} << S::OneLevel << all;
        // Splitting comes before decoding, so %3F becomes a "?" inside the DN and starts no new
        // part. Percent sequences are bytes, not characters: %C3%BC together make one "ü".
        QTest::newRow("encoded utf-8 and question mark") << "ldap://h/cn=J%C3%BCrgen%3F,o=x" << false << "h" << 389
                                                         << "cn=Jürgen?,o=x" << QStringList{} << S::Base << all;
        QTest::newRow("raw utf-8") << "ldap://h/cn=Jürgen" << false << "h" << 389 << "cn=Jürgen" << QStringList{} << S::Base << all;
        // The brackets keep the colons of the address apart from the port colon; host() returns
        // the address without them.
        QTest::newRow("ipv6") << "ldap://[2001:db8::7]:1389/c=GB" << false << "2001:db8::7" << 1389 << "c=GB" << QStringList{} << S::Base << all;
        QTest::newRow("ipv6 default port") << "ldaps://[::1]" << true << "::1" << 636 << "" << QStringList{} << S::Base << all;
        // A colon with no digits after it counts as no port, so the default applies.
        QTest::newRow("empty port") << "ldap://h:/o=x" << false << "h" << 389 << "o=x" << QStringList{} << S::Base << all;
        // The backslash is DN escaping and not URL escaping, so it passes through untouched.
        QTest::newRow("escaped comma in dn") << R"(ldap://h/cn=a\,b,o=x)" << false << "h" << 389 << R"(cn=a\,b,o=x)"
                                             << QStringList{} << S::Base << all;
    }
    void parse()
    {
        QFETCH(QString, url);
        QString error;
        const auto parsed = LdapUrl::parse(url, &error);
        QVERIFY2(parsed, qPrintable(error));
        QTEST(parsed->isSecure(), "secure");
        QTEST(parsed->host(), "host");
        QTEST(parsed->port(), "port");
        QTEST(parsed->dn(), "dn");
        QTEST(parsed->attributes(), "attributes");
        QTEST(parsed->scope(), "scope");
        QTEST(parsed->filter(), "filter");
        // Written back and read again, it is the same URL.
        QCOMPARE(LdapUrl::parse(parsed->toString()), parsed);
    }

    void extensions()
    {
        const auto url = LdapUrl::parse(QStringLiteral("ldap:///??sub?" "?!bindname=cn=Manager%2co=Foo,x-opt"));
        QVERIFY(url);
        QCOMPARE(url->extensions().size(), 2);
        QVERIFY(url->extensions().at(0).critical);
        QCOMPARE(url->extensions().at(0).type, QStringLiteral("bindname"));
        QCOMPARE(url->extensions().at(0).value, QStringLiteral("cn=Manager,o=Foo"));
        QVERIFY(!url->extensions().at(1).critical);
        // Without "=" there is no value at all, which is kept distinct from an empty one.
        QCOMPARE(url->extensions().at(1).value, std::nullopt);
        // The comma is encoded again, in upper-case hex; written raw it would split the value into
        // another extension.
        QCOMPARE(url->toString(), QStringLiteral("ldap:///??sub?" "?!bindname=cn=Manager%2Co=Foo,x-opt"));
    }

    void invalid_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("other scheme") << "http://host/";
        QTest::newRow("no slashes") << "ldap:host";
        QTest::newRow("empty") << "";
        QTest::newRow("bad port") << "ldap://host:abc/";
        // 65535 is the highest port, so this is the first number beyond it; zero is refused as
        // well.
        QTest::newRow("port too large") << "ldap://host:65536/";
        QTest::newRow("port zero") << "ldap://host:0/";
        QTest::newRow("unclosed ipv6") << "ldap://[::1/";
        QTest::newRow("ipv6 junk") << "ldap://[::1]x/";
        QTest::newRow("not ipv6") << "ldap://[fe80::xyz]/";
        QTest::newRow("bad host") << "ldap://ho st/";
        // The query parts are accepted only after the slash that ends the host and port.
        QTest::newRow("question mark before slash") << "ldap://host?cn";
        QTest::newRow("bad scope") << "ldap://h/o=x??children";
        // Five parts may follow the slash: DN, attributes, scope, filter and extensions. Here "f"
        // would be a sixth.
        QTest::newRow("too many parts") << "ldap://h/o=x?cn?sub?(cn=x)?e?f";
        QTest::newRow("bad percent") << "ldap://h/cn=100%";
        // The escape itself is well formed, but the byte 0xFF can't occur in UTF-8, so decoding to
        // text fails.
        QTest::newRow("percent not utf-8") << "ldap://h/cn=%FF";
        QTest::newRow("empty attribute") << "ldap://h/o=x?cn,,sn";
        // There is a critical mark and a value, but nothing between "!" and "=" to name the
        // extension.
        QTest::newRow("extension without type") << "ldap://h/o=x???" "?!=v";
    }
    void invalid()
    {
        QFETCH(QString, url);
        QString error;
        QVERIFY(!LdapUrl::parse(url, &error));
        QVERIFY(!error.isEmpty());
    }

    void build_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("dn");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("url");
        // The port is written even when it is the default for the scheme.
        QTest::newRow("entry") << "ldap.example.com" << 389 << "cn=alice,ou=People,dc=example,dc=com" << false
                               << "ldap://ldap.example.com:389/cn=alice,ou=People,dc=example,dc=com";
        QTest::newRow("non-ascii and space") << "h" << 636 << "cn=Jürgen Müller,o=x" << true
                                             << "ldaps://h:636/cn=J%C3%BCrgen%20M%C3%BCller,o=x";
        // A raw "?" would end the DN and a raw "%" would be read as the start of an escape, so
        // they become %3F and %25.
        QTest::newRow("question mark and percent") << "h" << 389 << "cn=a?b%c" << false << "ldap://h:389/cn=a%3Fb%25c";
        // With no DN the slash is left out too.
        QTest::newRow("no dn") << "h" << 389 << "" << false << "ldap://h:389";
        // The caller passes the bare address and toString() adds the brackets.
        QTest::newRow("ipv6") << "::1" << 389 << "o=x" << false << "ldap://[::1]:389/o=x";
    }
    void build()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, dn);
        QFETCH(bool, secure);
        const LdapUrl url(host, port, dn, secure);
        QTEST(url.toString(), "url");
        QCOMPARE(LdapUrl::parse(url.toString()), url);
    }
};

QTEST_GUILESS_MAIN(TestLdapUrl)
#include "tst_LdapUrl.moc"
