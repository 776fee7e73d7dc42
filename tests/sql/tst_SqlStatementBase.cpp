/*
 * Checks the parts of the SQL bridge that work without a server: parameter markers, filter
 * building, list splitting, DN joining and add patterns. Statements are parsed against a
 * JdbcLdapConnection built on a null LDAP connection, which is enough as long as nothing is
 * executed. A parse turns each ? into a numbered placeholder, setParameter() fills the values, and
 * getFilter() puts them into the template. The order parse, set, get therefore matters.
 */
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/TableAddPattern.h"

#include <QtTest>

class tst_SqlStatementBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markParameters_data();
    void markParameters();
    void filterEscapesParameterValues();
    void filterNeedsEveryValue();
    void splitList_data();
    void splitList();
    void resolveSearchBase_data();
    void resolveSearchBase();
    void statementDn();
    void addPatterns();
};

void tst_SqlStatementBase::markParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<int>("count");

    QTest::newRow("none") << "cn=a" << "cn=a" << 0;
    QTest::newRow("two") << "cn=? and sn=?" << "cn={0} and sn={1}" << 2;
    QTest::newRow("escaped") << "cn=\\?x" << "cn=?x" << 0;
    QTest::newRow("escaped then marker") << "cn=\\??" << "cn=?{0}" << 1;
}

void tst_SqlStatementBase::markParameters()
{
    QFETCH(QString, text);
    QFETCH(QString, marked);
    QFETCH(int, count);
    // Each row gets a new statement, so numbering and count start from zero.
    SqlDeleteParser statement;
    QCOMPARE(statement.markParameters(text), marked);
    QCOMPARE(statement.parameterCount(), count);
}

void tst_SqlStatementBase::filterEscapesParameterValues()
{
    JdbcLdapConnection connection(nullptr);
    connection.setDefaultSearchScope(QStringLiteral("subTreeScope"));
    SqlSelectParser select;
    select.parseSelect(&connection, QStringLiteral("select cn from ou=x where cn=? and sn=?"));
    // The template still holds the placeholders. Values go in when getFilter() is called, so one
    // parsed statement can be used with several sets of values, as the steps below do.
    QCOMPARE(select.getFilterTemplate(), QStringLiteral("(&(cn={0})(sn={1}))"));

    select.setParameter(0, QStringLiteral("a"));
    select.setParameter(1, QStringLiteral("b"));
    QCOMPARE(select.getFilter(), QStringLiteral("(&(cn=a)(sn=b))"));

    // Values are data: wildcards, parentheses, backslashes and NUL are escaped,
    // and a value that looks like the next placeholder stays a value.
    select.setParameter(0, QStringLiteral("*)(uid=*"));
    // The length 4 is needed because the text contains a NUL: backslash, x, NUL, y. Without it
    // fromUtf16 would stop after two characters and the \00 escape would go untested.
    select.setParameter(1, QString::fromUtf16(u"\\x\0y", 4));
    QCOMPARE(select.getFilter(), QStringLiteral("(&(cn=\\2a\\29\\28uid=\\2a)(sn=\\5cx\\00y))"));
    // Filling {0} first and then searching the result for {1} would turn this value into b and
    // give (cn=b); the values must go in without being scanned again.
    select.setParameter(0, QStringLiteral("{1}"));
    select.setParameter(1, QStringLiteral("b"));
    QCOMPARE(select.getFilter(), QStringLiteral("(&(cn={1})(sn=b))"));

    // Two markers make 0 and 1 the valid indexes, so 2 is the first one past the end.
    QVERIFY_THROWS_EXCEPTION(SqlException, select.setParameter(2, QStringLiteral("c")));
    try {
        // Written as try and catch, because the message is checked as well as the type.
        select.setParameter(-1, QStringLiteral("c"));
        QFAIL("no failure");
    } catch (const SqlException &e) {
        QCOMPARE(e.message(), QStringLiteral("-1 out of bounds"));
    }
}

void tst_SqlStatementBase::filterNeedsEveryValue()
{
    JdbcLdapConnection connection(nullptr);
    connection.setDefaultSearchScope(QStringLiteral("subTreeScope"));
    SqlSelectParser select;
    select.parseSelect(&connection, QStringLiteral("select cn from ou=x where cn=? and sn=?"));
    select.setParameter(0, QStringLiteral("a"));
    // Only index 0 has been set. A filter with an unfilled placeholder must not come out, so
    // getFilter() throws.
    QVERIFY_THROWS_EXCEPTION(SqlException, select.getFilter());

    SqlDeleteParser remove;
    remove.parseDelete(&connection, QStringLiteral("delete from ou=x"));
    // Without a WHERE clause there is no filter at all, which is reported as nullopt and not as an
    // empty string.
    QCOMPARE(remove.getFilter(), std::nullopt);
}

// Items end at a comma or a semicolon outside quotes. Surrounding blanks are trimmed, but quotes
// and backslashes stay in the item, so later steps still see them.
void tst_SqlStatementBase::splitList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("quotes and escapes") << "a=1, b='x,y'; c=\\,z" << QStringList{"a=1", "b='x,y'", "c=\\,z"};
    QTest::newRow("empty items dropped") << " , a ,, b ; " << QStringList{"a", "b"};
    // The blank after the backslash belongs to the value, so trimming has to stop in front of it.
    QTest::newRow("escaped trailing blank") << "cn=a\\ ,ou=x" << QStringList{"cn=a\\ ", "ou=x"};
    QTest::newRow("double quotes") << "\"a,b\",c" << QStringList{"\"a,b\"", "c"};
    // An escaped quote opens nothing, so the comma after it still splits.
    QTest::newRow("escaped quote") << "a=\\',b" << QStringList{"a=\\'", "b"};
    // An unclosed quote runs to the end of the text: one item comes back and no error is raised.
    QTest::newRow("unclosed quote") << "a='x,y" << QStringList{"a='x,y"};
    QTest::newRow("empty") << "" << QStringList{};
}

void tst_SqlStatementBase::splitList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SqlStatementBase::splitList(text), items);
}

void tst_SqlStatementBase::resolveSearchBase_data()
{
    QTest::addColumn<QString>("connectionBase");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("joined") << "o=corp" << "ou=people" << "ou=people,o=corp";
    // A base that already ends with the connection's base must not get it twice, as in
    // ou=people,o=corp,o=corp.
    QTest::newRow("already ends with it") << "o=corp" << "ou=people,o=corp" << "ou=people,o=corp";
    QTest::newRow("empty base") << "o=corp" << "" << "o=corp";
    QTest::newRow("no connection base") << "" << "ou=people" << "ou=people";
}

void tst_SqlStatementBase::resolveSearchBase()
{
    QFETCH(QString, connectionBase);
    QFETCH(QString, base);
    QFETCH(QString, resolved);
    // The base comes first and the connection's base second, the reverse of the column order
    // above.
    QCOMPARE(JdbcLdapConnection::joinWithBase(base, connectionBase), resolved);
}

void tst_SqlStatementBase::statementDn()
{
    JdbcLdapConnection connection(nullptr);
    connection.setDefaultSearchScope(QStringLiteral("subTreeScope"));
    SqlSelectParser select;
    select.parseSelect(&connection, QStringLiteral("select cn from ou=people"));
    // This connection has no base to append, so the DN from the statement comes back as written.
    QCOMPARE(JdbcLdapConnection::resolveSearchBase(select), QStringLiteral("ou=people"));
    // An INSERT works on the DN it builds.
    SqlInsertParser insert;
    insert.parseInsert(&connection, QStringLiteral("insert into cn,ou=people (cn) values ('a')"));
    // The statement gives only the name cn for the first part of the DN; its value comes from the
    // column of that name, so cn with 'a' becomes cn=a.
    QCOMPARE(JdbcLdapConnection::resolveSearchBase(insert), QStringLiteral("cn=a,ou=people"));
}

void tst_SqlStatementBase::addPatterns()
{
    // The text has three parts: attributes, then an object class after &, then ignored columns
    // after #. Ignored columns are put in upper case, so acl comes back as ACL.
    const TableAddPattern full = TableAddPattern::fromText(QStringLiteral("uid&inetOrgPerson#USERPASSWORD,acl"));
    QCOMPARE(full.getAttributeList(), QStringLiteral("uid"));
    QCOMPARE(full.getObjectClass(), QStringLiteral("inetOrgPerson"));
    QCOMPARE(full.getIgnoredColumns(), (QSet<QString>{"USERPASSWORD", "ACL"}));
    const TableAddPattern bare = TableAddPattern::fromText(QStringLiteral("cn,ou"));
    // An absent class is nullopt, and absent ignored columns give an empty set.
    QCOMPARE(bare.getObjectClass(), std::nullopt);
    QVERIFY(bare.getIgnoredColumns().isEmpty());

    // cn,ou and cn,uid share the level under cn; a second cn,uid is not stored.
    AddPatternLevel tree;
    tree.store(bare);
    tree.store(TableAddPattern::fromText(QStringLiteral("cn,uid&person")));
    tree.store(TableAddPattern::fromText(QStringLiteral("cn,uid&other")));
    // Each level is keyed by one attribute name. All three patterns start with cn, so the top
    // level has a single node.
    QCOMPARE(tree.nodes.size(), 1);
    const AddPatternLevel &underCn = *tree.nodes.value(QStringLiteral("cn")).level;
    QCOMPARE(underCn.nodes.size(), 2);
    // The class is still person, not other: for the same attribute path, the first pattern stored
    // wins.
    QCOMPARE(underCn.nodes.value(QStringLiteral("uid")).pattern->getObjectClass(), QStringLiteral("person"));
}

QTEST_GUILESS_MAIN(tst_SqlStatementBase)
#include "tst_SqlStatementBase.moc"
