/*
 * Checks that LdapFilter escapes values into filter text and that its syntax check accepts or
 * refuses whole filters. Rows from the _data slots drive the slots of the same name. An empty
 * result from checkSyntax means the filter is valid; otherwise it carries a message and a
 * zero-based position, which the invalid rows pin down exactly.
 */
#include "ldap/LdapFilter.h"

#include <QTest>

// Filter value escaping and the syntax check; the verdicts follow what
// libldap's own filter encoder accepts and refuses.
class TestLdapFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Special characters become a backslash and two lower-case hex digits. In the backslash row
    // the escape is \5c and the b after it is the original letter. Commas and equals signs,
    // special in a DN, are left alone here.
    void escapeValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Alice Smith" << "Alice Smith";
        QTest::newRow("star") << "a*" << R"(a\2a)";
        QTest::newRow("parentheses") << "(x)" << R"(\28x\29)";
        QTest::newRow("backslash") << R"(a\b)" << R"(a\5cb)";
        QTest::newRow("nul") << QString::fromUtf8("a\0b", 3) << R"(a\00b)";
        QTest::newRow("non-ascii stays") << "Müller" << "Müller";
        QTest::newRow("dn characters stay") << "cn=a,o=x" << "cn=a,o=x";
    }
    void escapeValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(LdapFilter::escapeValue(value), escaped);
        // An escaped value always makes a valid equality filter.
        QVERIFY(LdapFilter::isValid(QStringLiteral("(cn=") + escaped + u')'));
    }

    // The filter text doubles as the row name. Accepted forms include an empty filter, a bare item
    // without parentheses and empty lists such as (&). Blanks may stand before an attribute and
    // around list items, and a backslash may precede a special character directly instead of two
    // hex digits.
    void validFilters_data()
    {
        QTest::addColumn<QString>("filter");
        for (const char *f : {"(cn=x)", "cn=x", "", "(objectClass=*)", "( cn=x)", "(cn= x )", "(cn=)",
                              "(cn=*a*)", "(cn=a*b*c)", "(cn=*a)", "(cn>=a)", "(cn<=a)", "(cn~=a)",
                              "(&(a=b)(c=d))", "(& (a=b)  (c=d) )", "(&\t(a=b))", "(&)", "(|)",
                              "(!(cn=x))", "(! (cn=x))", "(|(cn=a)(!(sn=b))(&(x=y)(z=*)))",
                              R"((cn=a\2ab))", R"((cn=a\2A))", R"((cn=x\00))", R"((cn=\(\)\\\*))", "(cn=a=b)",
                              "(cn:dn:2.5.13.5:=x)", "(cn:DN:caseExactMatch:=x)", "(:dn:2.5.13.5:=x)",
                              "(:2.5.13.5:=x)", "(cn:dn:=x)", "(cn:=x)", "(cn;lang-en=x)", "(1.2.3;x=x)",
                              "(01.2=x)", "(cn-x=x)", "(cn=Jürgen)", "cn:dn:=x"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    void validFilters()
    {
        QFETCH(QString, filter);
        const auto error = LdapFilter::checkSyntax(filter);
        // The conditional keeps an empty result from being dereferenced when the filter is valid.
        QVERIFY2(!error, error ? qPrintable(error->message) : "");
    }

    // Attribute errors point at the start of the attribute, other bad characters at themselves,
    // and a missing close at the length of the text: "(cn=x" gives 5.
    void invalidFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("position");
        QTest::newRow("leading space") << " (cn=x)" << 0;
        QTest::newRow("trailing space") << "(cn=x) " << 6;
        QTest::newRow("two filters") << "(cn=x)(sn=y)" << 6;
        QTest::newRow("text after") << "(cn=x)junk" << 6;
        QTest::newRow("unclosed") << "(cn=x" << 5;
        QTest::newRow("unclosed list") << "(&(cn=x)" << 8;
        // A lone parenthesis is reported at itself rather than at the end of the text.
        QTest::newRow("only open") << "(" << 0;
        QTest::newRow("empty parentheses") << "()" << 1;
        QTest::newRow("blank parentheses") << "(   )" << 4;
        QTest::newRow("double parentheses") << "((cn=x))" << 1;
        QTest::newRow("stray close") << "cn=x)" << 4;
        QTest::newRow("unparenthesised list") << "&(cn=x)" << 0;
        QTest::newRow("no operator") << "(cn)" << 3;
        QTest::newRow("no attribute") << "(=x)" << 1;
        QTest::newRow("space in attribute") << "(cn =x)" << 1;
        QTest::newRow("bad attribute") << "(c_n=x)" << 1;
        QTest::newRow("bad oid") << "(1..2=x)" << 1;
        QTest::newRow("empty option") << "(cn;=x)" << 1;
        QTest::newRow("paren in value") << "(cn=a(b)c)" << 5;
        // The first close already ends the filter at 5, so the error is the b left over at 6.
        QTest::newRow("close in value") << "(cn=a)b)" << 6;
        QTest::newRow("short hex escape") << R"((cn=a\2))" << 5;
        QTest::newRow("bad escape") << R"((cn=a\zz))" << 5;
        // The backslash at 5 escapes the closing parenthesis at 6, so the filter is still open
        // when the text ends at 7.
        QTest::newRow("escape at end") << R"((cn=a\))" << 7;
        // One star is a wildcard; the second in a row is refused, at its own position.
        QTest::newRow("two stars") << "(cn=a**b)" << 6;
        QTest::newRow("star only twice") << "(cn=**)" << 5;
        // Wildcards belong to plain equality. With approximate, ordering and extensible matches an
        // unescaped star is an error.
        QTest::newRow("star in approx") << "(cn~=a*)" << 6;
        QTest::newRow("star in ordering") << "(cn>=*)" << 5;
        QTest::newRow("star in extensible") << "(cn:1.2.3:=a*)" << 12;
        QTest::newRow("not without filter") << "(!)" << 2;
        QTest::newRow("not with two") << "(!(a=b)(c=d))" << 7;
        // A blank after the inner filter is refused here, although a list allows one before its
        // close.
        QTest::newRow("not with space after") << "(!(a=b) )" << 7;
        QTest::newRow("not without parentheses") << "(!a=b)" << 2;
        QTest::newRow("list item without parentheses") << "(&(a=b)c=d)" << 7;
        QTest::newRow("dn without attribute") << "(:dn:=x)" << 1;
        QTest::newRow("no type nor rule") << "(:=x)" << 1;
        QTest::newRow("bad rule") << "(cn:1.2.:=x)" << 4;
        QTest::newRow("too many colons") << "(a:b:c:d:=x)" << 1;
        QTest::newRow("second part not dn") << "(cn:foo:bar:=x)" << 1;
        // The length of 7 keeps the NUL and the closing parenthesis in the string; the NUL itself
        // sits at 5.
        QTest::newRow("nul") << QString::fromUtf8("(cn=a\0)", 7) << 5;
    }
    void invalidFilters()
    {
        QFETCH(QString, filter);
        QFETCH(int, position);
        const auto error = LdapFilter::checkSyntax(filter);
        // Must come first, as the lines below read through the result.
        QVERIFY(error);
        QVERIFY(!error->message.isEmpty());
        QCOMPARE(error->position, position);
    }
};

// Needs no display, and the moc include below supplies the meta-object code for the class defined
// above.
QTEST_GUILESS_MAIN(TestLdapFilter)
#include "tst_LdapFilter.moc"
