/*
 * Checks how an SQL WHERE condition is turned into an LDAP search filter by running tables of
 * conditions through whereToFilter. Every test slot has a _data slot that fills its table, and Qt
 * Test then calls the slot once for each row. One slot translates without an alias map, one with a
 * fixed map, and the last expects an exception chosen by the row's second column. Rows share no
 * state, since each run creates its own translator.
 */
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlWhereToLdapFilter.h"

#include <QtTest>

class tst_SqlWhereToLdapFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translates_data();
    void translates();
    void aliases_data();
    void aliases();
    void fails_data();
    void fails();
};

void tst_SqlWhereToLdapFilter::translates_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("filter");

    QTest::newRow("quoted value") << "cn='Ann'" << "(cn=Ann)";
    // LDAP filters have no null, only a presence test. IS NOT NULL therefore becomes mail=*, which
    // matches entries that hold the attribute, and IS NULL is the negation of the same test.
    QTest::newRow("is not null") << "uid=ann AND mail IS NOT NULL" << "(&(uid=ann)(mail=*))";
    QTest::newRow("is null") << "mail IS NULL" << "(!(mail=*))";
    QTest::newRow("like") << "cn like 'Jo%' OR sn like '%son'" << "(|(cn=Jo*)(sn=*son))";
    QTest::newRow("and binds tighter") << "a=1 OR b=2 AND c=3" << "(|(a=1)(&(b=2)(c=3)))";
    QTest::newRow("and then or") << "a=1 AND b=2 OR c=3" << "(|(&(a=1)(b=2))(c=3))";
    // Chains stay pairs: b=2 and c=3 are joined first and a=1 is put in front. A flat
    // (&(a=1)(b=2)(c=3)) would match the same entries but fail this text comparison.
    QTest::newRow("and chain nests right") << "a=1 AND b=2 AND c=3" << "(&(a=1)(&(b=2)(c=3)))";
    QTest::newRow("not binds tightest") << "a=1 OR NOT b=2 AND c=3" << "(|(a=1)(&(!(b=2))(c=3)))";
    QTest::newRow("not group") << "NOT (a=1 OR b=2)" << "(!(|(a=1)(b=2)))";
    QTest::newRow("not before parenthesis") << "NOT(a=1) AND b=2" << "(&(!(a=1))(b=2))";
    // NOT wraps a=1 alone, then AND adds b=2, and the closed group counts as one operand. AND
    // joins that group to y=1 before OR joins x=0, so the or ends up outermost.
    QTest::newRow("nested groups") << "x=0 OR (NOT a=1 AND b=2) AND y=1" << "(|(x=0)(&(&(!(a=1))(b=2))(y=1)))";
    QTest::newRow("blanks in groups") << "( (a=1) OR (b=2) )" << "(|(a=1)(b=2))";
    QTest::newRow("groups") << "(a=1) AND (b=2)" << "(&(a=1)(b=2))";
    QTest::newRow("placeholders") << "cn={0} AND sn={1}" << "(&(cn={0})(sn={1}))";
    // The doubled backslash is C++ escaping, so the condition holds a single one. An escaped
    // percent comes out as a literal percent sign instead of the * wildcard that LIKE gives above.
    QTest::newRow("escaped percent") << "cn='50\\%'" << "(cn=50%)";
    QTest::newRow("blank before equals stays") << "cn = 'a b'" << "(cn =a b)";
    QTest::newRow("ordering") << "cn>=5" << "(cn>=5)";
    QTest::newRow("keyword inside quotes") << "cn='Tom And Jerry'" << "(&(cn=Tom)(Jerry))";
    QTest::newRow("unclosed parenthesis dropped") << "(a=1" << "(a=1)";
    QTest::newRow("stray closing parenthesis") << "a=1)" << "(a=1)";
    QTest::newRow("not is null") << "NOT a IS NULL" << "(!(!(a=*)))";
    QTest::newRow("double not") << "NOT NOT a=1" << "(!(!(a=1)))";
    QTest::newRow("trailing and stays") << "a=1 AND" << "(a=1 AND)";
    QTest::newRow("trailing is stays") << "mail IS" << "(mail IS)";
    QTest::newRow("line end is no separator") << "cn=a\nAND sn=b" << "(cn=a\nAND sn=b)";
    QTest::newRow("keywords in any case") << "a=1 or b=2 and not c=3" << "(|(a=1)(&(b=2)(!(c=3))))";
}

void tst_SqlWhereToLdapFilter::translates()
{
    QFETCH(QString, condition);
    QFETCH(QString, filter);
    QCOMPARE(SqlWhereToLdapFilter().whereToFilter(condition, nullptr), filter);
}

void tst_SqlWhereToLdapFilter::aliases_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("filter");

    QTest::newRow("mapped") << "email='ann' and phone is not null" << "(&(mail=ann)(telephoneNumber=*))";
    QTest::newRow("is null mapped") << "email IS NULL" << "(!(mail=*))";
    QTest::newRow("ordering not mapped") << "email>=5" << "(email>=5)";
    QTest::newRow("unmapped name kept") << "cn='x'" << "(cn=x)";
}

void tst_SqlWhereToLdapFilter::aliases()
{
    QFETCH(QString, condition);
    QFETCH(QString, filter);
    const SqlWhereToLdapFilter::AliasMap map{{"email", "mail"}, {"phone", "telephoneNumber"}};
    QCOMPARE(SqlWhereToLdapFilter().whereToFilter(condition, &map), filter);
}

void tst_SqlWhereToLdapFilter::fails_data()
{
    QTest::addColumn<QString>("condition");
    // Selects the check made in fails(): "is" compares the SqlException's message, "syntax"
    // expects a SqlSyntaxError, and other text, here "general", falls to the last branch and
    // expects a SqlFilterTranslationError.
    QTest::addColumn<QString>("kind");

    QTest::newRow("is empty") << "mail IS EMPTY" << "is";
    QTest::newRow("is not other") << "mail IS NOT EMPTY" << "is";
    QTest::newRow("leading and") << "AND a=1" << "syntax";
    QTest::newRow("leading is") << "IS NULL and a=1" << "syntax";
    QTest::newRow("double and") << "a=1 AND AND b=2" << "syntax";
    QTest::newRow("keyword glued to parenthesis") << "(a=1)AND (b=2)" << "syntax";
    QTest::newRow("not alone") << "NOT" << "general";
    QTest::newRow("operator in group without operand") << "a=1 AND (b=2 OR)" << "general";
    QTest::newRow("empty") << "" << "general";
    QTest::newRow("blanks") << "   " << "general";
    QTest::newRow("parentheses only") << "()" << "general";
    QTest::newRow("is after nothing") << "(IS NULL)" << "syntax";
    // Two conditions with nothing joining them never shrink to one.
    QTest::newRow("leftover operands") << "(a=1)(b=2)" << "general";
    QTest::newRow("leftover operands with blank") << "(a=1) (b=2)" << "general";
}

void tst_SqlWhereToLdapFilter::fails()
{
    QFETCH(QString, condition);
    QFETCH(QString, kind);
    const SqlWhereToLdapFilter translator;
    if (kind == "is") {
        try {
            translator.whereToFilter(condition, nullptr);
            // Reached only when the call returned normally. QFAIL records the failure and leaves
            // the function, so the catch below has to see the exception for the row to pass.
            QFAIL("no failure");
        } catch (const SqlException &e) {
            QCOMPARE(e.message(), QStringLiteral("Unexpected token near IS"));
        }
    } else if (kind == "syntax") {
        QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, translator.whereToFilter(condition, nullptr));
    } else {
        QVERIFY_THROWS_EXCEPTION(SqlFilterTranslationError, translator.whereToFilter(condition, nullptr));
    }
}

QTEST_GUILESS_MAIN(tst_SqlWhereToLdapFilter)
#include "tst_SqlWhereToLdapFilter.moc"
