/*
 * Runs Qt Test checks on the parsers for SELECT, UPDATE, DELETE, INSERT and UPDATE ENTRY. A test
 * feeds SQL text to a parser through a shared JdbcLdapConnection, then reads back pieces such as
 * base, scope, filter, names and values, or checks the exception that was thrown. The connection
 * is rebuilt before each test and supplies the scope for statements that name none. Scopes are
 * compared as numbers: objectScope is 0, oneLevelScope 1 and subTreeScope 2. The cache tests hand
 * one parser's cache entry to a second parser and check that parameter values stay with the
 * statement they were set on.
 */
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlUpdateEntryParser.h"
#include "sql/bridge/SqlUpdateParser.h"

#include "SqlTestSupport.h"

#include <QtTest>

using Values = QList<std::optional<QString>>;


// Qt Test calls the private slots by reflection, in declaration order, so a new test only has to
// be declared here and defined below. A slot whose name ends in _data is not a test of its own: it
// fills the table for the slot of the same name without the suffix.
class tst_SqlStatementParsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reserved name: Qt Test runs it before every test function and again before every data row.
    void init();

    void selectAll();
    void selectWithAliasScopeWhereAndOrder();
    void selectPieces_data();
    void selectPieces();
    void selectFailures();
    void selectCached();

    void updateSimple();
    void updateMarkers();
    void updateValues_data();
    void updateValues();
    void updateFailures();
    void updateCachedCopiesValues();

    void deleteStatements();

    void insertPairsAndDn();
    void insertMarkers();
    void insertFailures();
    void insertCachedDoesNotShareValues();

    void updateEntryOperations();
    void updateEntryScopeAndMarkers();
    void updateEntryFailures();

private:
    // Owned here and lent to the parsers as a raw pointer. The parsers are locals of the test
    // functions, so they are gone before init() replaces the connection.
    std::unique_ptr<JdbcLdapConnection> connection;
};

void tst_SqlStatementParsers::init()
{
    connection = std::make_unique<JdbcLdapConnection>(nullptr);
    // Statements without a scope word depend on this default. Without it they fail to parse, as
    // the noDefault connections in the failure tests show.
    connection->setDefaultSearchScope(QStringLiteral("subTreeScope"));
}

void tst_SqlStatementParsers::selectAll()
{
    SqlSelectParser select;
    select.parseSelect(connection.get(), QStringLiteral("  select * from ou=people,dc=example  "));
    // A star is reported as an empty attribute list together with isDnWanted(), not as a "*"
    // entry.
    QVERIFY(select.getAttributes().isEmpty());
    QVERIFY(select.isDnWanted());
    QVERIFY(!select.isUpdate());
    QCOMPARE(select.getBase(), QStringLiteral("ou=people,dc=example"));
    // With no WHERE, SELECT falls back to a filter that matches every entry; DELETE reports no
    // filter at all in the same case.
    QCOMPARE(select.getFilter(), QStringLiteral("(objectClass=*)"));
    QCOMPARE(select.getScope(), 2);
    QCOMPARE(select.getOrderBy(), std::nullopt);
    // The cached text has lost the outer blanks of the input, while its inner text and letter case
    // are unchanged.
    QCOMPARE(select.getCacheEntry()->sqlText, QStringLiteral("select * from ou=people,dc=example"));
}

void tst_SqlStatementParsers::selectWithAliasScopeWhereAndOrder()
{
    SqlSelectParser select;
    select.parseSelect(connection.get(),
                       QStringLiteral("select cn, mail as email from oneLevelScope;ou=people where sn='Sm%' order by cn"));
    QCOMPARE(select.getAttributes(), (QStringList{"cn", "mail"}));
    // The two maps are inverses: alias to attribute serves lookups from the SQL text, attribute to
    // alias serves naming the results. The attribute list itself holds the real name, mail.
    QCOMPARE(select.getAliasToAttribute()->value("email"), QStringLiteral("mail"));
    QCOMPARE(select.getAttributeToAlias()->value("mail"), QStringLiteral("email"));
    // The word before the semicolon overrides the connection's default: oneLevelScope gives 1
    // instead of 2, and the base keeps only what follows the semicolon.
    QCOMPARE(select.getScope(), 1);
    QCOMPARE(select.getBase(), QStringLiteral("ou=people"));
    // The quotes are dropped and the SQL wildcard % becomes the LDAP wildcard *, so 'Sm%' turns
    // into Sm*.
    QCOMPARE(select.getFilter(), QStringLiteral("(sn=Sm*)"));
    QCOMPARE(select.getOrderBy(), QStringList{"cn"});
    QVERIFY(!select.isDnWanted());

    // Aliases reach the WHERE clause.
    select.parseSelect(connection.get(), QStringLiteral("select mail as email from ou=x where email='a'"));
    // The same parser object is used twice, so a second parse must replace the filter and aliases
    // of the first.
    QCOMPARE(select.getFilter(), QStringLiteral("(mail=a)"));
}

void tst_SqlStatementParsers::selectPieces_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("attributes");
    QTest::addColumn<bool>("dnWanted");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("orderBy");

    // Naming dn sets the flag and also leaves dn in the attribute list.
    QTest::newRow("dn column") << "select dn, cn from ou=x" << QStringList{"dn", "cn"} << true << "ou=x"
                               << "(objectClass=*)" << QStringList{};
    // Keywords match in either case, but attribute names and the base are passed on as typed.
    QTest::newRow("letter case kept") << "SELECT CN FROM OU=X" << QStringList{"CN"} << false << "OU=X"
                                      << "(objectClass=*)" << QStringList{};
    // The keyword is found without regard to word boundaries: "fromage" splits into "from" and
    // "age", so the base becomes "age from ou=x". The empty attribute list in this row means that
    // selectPieces() skips that comparison.
    QTest::newRow("from inside a name") << "select fromage from ou=x" << QStringList{} << false
                                        << "age from ou=x" << "(objectClass=*)" << QStringList{};
    // The first "where" is the one inside "elsewhere". The base is cut to "ou=else" and the real
    // keyword ends up in the condition, giving "(where cn=a)".
    QTest::newRow("where inside the base") << "select cn from ou=elsewhere where cn=a" << QStringList{"cn"}
                                           << false << "ou=else" << "(where cn=a)" << QStringList{};
    // Keys are trimmed for the alias lookup and the sort control.
    QTest::newRow("order keys trimmed") << "select cn from ou=x order by cn,  sn ,, -mail" << QStringList{"cn"}
                                        << false << "ou=x" << "(objectClass=*)"
                                        << QStringList{"cn", "sn", "-mail"};
    // ORDER BY is cut off before the condition is translated, so the filter holds cn=a alone.
    QTest::newRow("where and order") << "select cn from ou=x where cn=a order by sn" << QStringList{"cn"} << false
                                     << "ou=x" << "(cn=a)" << QStringList{"sn"};
}

void tst_SqlStatementParsers::selectPieces()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, attributes);
    QFETCH(bool, dnWanted);
    QFETCH(QString, base);
    QFETCH(QString, filter);
    QFETCH(QStringList, orderBy);
    SqlSelectParser select;
    select.parseSelect(connection.get(), sql);
    // An empty expected list stands for "not checked", so a row cannot use it to demand that no
    // attributes were found.
    if (!attributes.isEmpty())
        QCOMPARE(select.getAttributes(), attributes);
    QCOMPARE(select.isDnWanted(), dnWanted);
    QCOMPARE(select.getBase(), base);
    QCOMPARE(select.getFilter(), filter);
    // A missing ORDER BY yields nullopt, which is folded into an empty list here so that rows can
    // state it plainly. selectAll() covers the nullopt itself.
    QCOMPARE(select.getOrderBy().value_or(QStringList{}), orderBy);
}

void tst_SqlStatementParsers::selectFailures()
{
    SqlSelectParser select;
    QCOMPARE(messageOf([&] { select.parseSelect(connection.get(), QStringLiteral("select cn from foo;ou=people")); }),
             QStringLiteral("Scope not recognized"));
    // This connection gets no default scope, so a statement without a scope word fails with the
    // same message as one with an unknown word.
    JdbcLdapConnection noDefault(nullptr);
    QCOMPARE(messageOf([&] { select.parseSelect(&noDefault, QStringLiteral("select cn from ou=people")); }),
             QStringLiteral("Scope not recognized"));
    // These three break the clause structure: no FROM, FROM ahead of SELECT, and no SELECT at all.
    QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, select.parseSelect(connection.get(), QStringLiteral("select cn")));
    QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, select.parseSelect(connection.get(), QStringLiteral("from x select cn")));
    QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, select.parseSelect(connection.get(), QStringLiteral("cn from x")));
    // Two bracketed conditions with no AND or OR between them are refused. The error type differs
    // from the one for a broken clause structure, because the clauses were split correctly and
    // only the condition failed.
    QVERIFY_THROWS_EXCEPTION(SqlFilterTranslationError,
                             select.parseSelect(connection.get(), QStringLiteral("select cn from ou=x where (a=1)(b=2)")));
    // "where" inside the base starts an empty condition.
    QVERIFY_THROWS_EXCEPTION(SqlFilterTranslationError,
                             select.parseSelect(connection.get(), QStringLiteral("select cn from ou=elsewhere")));
}

void tst_SqlStatementParsers::selectCached()
{
    SqlSelectParser parsed;
    parsed.parseSelect(connection.get(),
                       QStringLiteral("select cn, mail as email from objectScope;ou=x where cn=? order by email"));
    SqlSelectParser cached;
    // The second parser takes its results from the entry, so the checks below compare it with the
    // parser that did the real work.
    cached.parseCached(connection.get(), QString(), parsed.getCacheEntry());
    QCOMPARE(cached.getAttributes(), parsed.getAttributes());
    QCOMPARE(cached.getBase(), parsed.getBase());
    QCOMPARE(cached.getScope(), 0);
    // The template can be read before a value is set: the marker ? has become the numbered
    // placeholder {0}.
    QCOMPARE(cached.getFilterTemplate(), QStringLiteral("(cn={0})"));
    // The sort key stays as written, the alias email, and is not translated to mail.
    QCOMPARE(cached.getOrderBy(), QStringList{"email"});
    QCOMPARE(cached.getAliasToAttribute(), parsed.getAliasToAttribute());
    QCOMPARE(cached.parameterCount(), 1);
    // The value goes to parsed alone. The marker in cached stays unset, which is why asking it for
    // a finished filter throws.
    parsed.setParameter(0, QStringLiteral("a"));
    // A value set on one statement does not reach the other.
    QVERIFY_THROWS_EXCEPTION(SqlException, cached.getFilter());
}

void tst_SqlStatementParsers::updateSimple()
{
    SqlUpdateParser update;
    update.parseUpdate(connection.get(), QStringLiteral("update ou=people set mail='m1' where uid=x"));
    QCOMPARE(update.getSetNames(), QStringList{"mail"});
    QCOMPARE(update.getSetValues(), Values{QStringLiteral("m1")});
    QCOMPARE(update.getFilter(), QStringLiteral("(uid=x)"));
    QCOMPARE(update.getScope(), 2);
    QCOMPARE(update.getBase(), QStringLiteral("ou=people"));
    QVERIFY(update.isUpdate());

    // Reusing the parser checks that scope, values and filter from the previous statement do not
    // linger.
    update.parseUpdate(connection.get(), QStringLiteral("UPDATE objectScope;cn=a,ou=x SET a=1, b=\"2\""));
    QCOMPARE(update.getScope(), 0);
    QCOMPARE(update.getBase(), QStringLiteral("cn=a,ou=x"));
    // Unquoted and double-quoted values both arrive as plain strings with the quotes removed.
    QCOMPARE(update.getSetValues(), (Values{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(update.getFilter(), QStringLiteral("(objectClass=*)"));
    // The count is -1, not 0, for this statement, which has neither a WHERE nor markers. Code that
    // compares an index with this count has to allow for that.
    QCOMPARE(update.getSetMarkerCount(), -1);
}

void tst_SqlStatementParsers::updateMarkers()
{
    SqlUpdateParser update;
    update.parseUpdate(connection.get(), QStringLiteral("update subTreeScope;ou=people set telephoneNumber=? where cn=?"));
    // Parameter indexes run on from SET into WHERE, and this count is the border: with one SET
    // marker, index 0 fills telephoneNumber and index 1 fills cn.
    QCOMPARE(update.getSetMarkerCount(), 1);
    QCOMPARE(update.getSetValues(), Values{std::nullopt});
    update.setParameter(0, QStringLiteral("123"));
    update.setParameter(1, QStringLiteral("Ann"));
    QCOMPARE(update.getSetValues(), Values{QStringLiteral("123")});
    QCOMPARE(update.getFilter(), QStringLiteral("(cn=Ann)"));
    // Two markers allow indexes 0 and 1, so 2 is the first one refused.
    QCOMPARE(messageOf([&] { update.setParameter(2, QStringLiteral("x")); }), QStringLiteral("2 out of bounds"));

    // Without WHERE every index addresses a SET marker.
    update.parseUpdate(connection.get(), QStringLiteral("update ou=x set a=?, b=c, d=?"));
    // The literal b=c uses up no index. Index 1 therefore reaches d, the third value, while a
    // stays unset.
    update.setParameter(1, QStringLiteral("D"));
    QCOMPARE(update.getSetValues(), (Values{std::nullopt, QStringLiteral("c"), QStringLiteral("D")}));
    QCOMPARE(messageOf([&] { update.setParameter(2, QStringLiteral("x")); }), QStringLiteral("2 out of bounds"));
}

void tst_SqlStatementParsers::updateValues_data()
{
    QTest::addColumn<QString>("setList");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    // Only the enclosing pair of quotes is removed; a single quote inside double quotes belongs to
    // the value.
    QTest::newRow("single quotes in double quotes") << "cn=\"it's\"" << "cn" << "it's";
    // Here both layers go, so '"b"' ends as a bare b.
    QTest::newRow("double quotes in single quotes") << "cn='\"b\"'" << "cn" << "b";
    // Nothing around "=" is trimmed.
    QTest::newRow("blanks around equals") << "cn = 'y'" << "cn " << " 'y'";
    // A comma within quotes does not split the SET list, so this remains one assignment.
    QTest::newRow("comma inside quotes") << "description='a, b'" << "description" << "a, b";
}

void tst_SqlStatementParsers::updateValues()
{
    QFETCH(QString, setList);
    QFETCH(QString, name);
    QFETCH(QString, value);
    SqlUpdateParser update;
    // A WHERE clause follows each list, so a row also checks that the last value stops before the
    // keyword. Comparing with one-element lists catches an unwanted split.
    update.parseUpdate(connection.get(), "update ou=x set " + setList + " where cn=a");
    QCOMPARE(update.getSetNames(), QStringList{name});
    QCOMPARE(update.getSetValues(), Values{value});
}

void tst_SqlStatementParsers::updateFailures()
{
    SqlUpdateParser update;
    // UPDATE and DELETE word this error differently from SELECT, and the tests fix each wording
    // exactly.
    QCOMPARE(messageOf([&] { update.parseUpdate(connection.get(), QStringLiteral("update foo;ou=x set a=b")); }),
             QStringLiteral("Unrecognized Search Scope"));
    JdbcLdapConnection noDefault(nullptr);
    QCOMPARE(messageOf([&] { update.parseUpdate(&noDefault, QStringLiteral("update ou=x set a=b")); }),
             QStringLiteral("Unrecognized Search Scope"));
    // In order: no SET, a name without "=", an empty value, a quoted empty value, a lone quote,
    // and SET placed after WHERE.
    for (const char *sql : {"update ou=x", "update ou=x set a", "update ou=x set a=", "update ou=x set a=''",
                            "update ou=x set a='", "update ou=x where cn=a set a=b"})
        QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, update.parseUpdate(connection.get(), QString::fromLatin1(sql)));
    QVERIFY_THROWS_EXCEPTION(SqlFilterTranslationError,
                             update.parseUpdate(connection.get(), QStringLiteral("update ou=x set a=b where (a=1) (b=2)")));
}

void tst_SqlStatementParsers::updateCachedCopiesValues()
{
    SqlUpdateParser parsed;
    parsed.parseUpdate(connection.get(), QStringLiteral("update ou=x set a=?, b=c where cn=?"));
    SqlUpdateParser cached;
    cached.parseCached(connection.get(), QString(), parsed.getCacheEntry());
    cached.setParameter(0, QStringLiteral("A"));
    cached.setParameter(1, QStringLiteral("n"));
    // The marker takes the new value, while the literal c comes from the cache entry.
    QCOMPARE(cached.getSetValues(), (Values{QStringLiteral("A"), QStringLiteral("c")}));
    QCOMPARE(cached.getFilter(), QStringLiteral("(cn=n)"));
    // The entry must still hold nullopt for a. If setParameter() wrote through to it, the next
    // statement built from the entry would start with "A" already filled in.
    QCOMPARE(parsed.getCacheEntry()->values, (Values{std::nullopt, QStringLiteral("c")}));
    QCOMPARE(cached.getSetNames(), (QStringList{"a", "b"}));
}

void tst_SqlStatementParsers::deleteStatements()
{
    SqlDeleteParser remove;
    remove.parseDelete(connection.get(), QStringLiteral("delete from ou=people,dc=example"));
    // A DELETE without WHERE addresses the named entry alone: its scope is 0 even though the
    // connection's default is subTreeScope, and its filter is nullopt.
    QVERIFY(remove.hasNoWhere());
    QCOMPARE(remove.getScope(), 0);
    QCOMPARE(remove.getBase(), QStringLiteral("ou=people,dc=example"));
    QCOMPARE(remove.getFilter(), std::nullopt);

    // DELETE takes its scope word between DELETE and FROM, not in front of the base with a
    // semicolon.
    remove.parseDelete(connection.get(), QStringLiteral("delete oneLevelScope from ou=people where cn=a"));
    QVERIFY(!remove.hasNoWhere());
    QCOMPARE(remove.getScope(), 1);
    QCOMPARE(remove.getBase(), QStringLiteral("ou=people"));
    QCOMPARE(remove.getFilter(), QStringLiteral("(cn=a)"));

    remove.parseDelete(connection.get(), QStringLiteral("DELETE FROM ou=people WHERE cn=? OR sn=?"));
    // Once a WHERE is present and no scope word is given, the connection's default applies again.
    QCOMPARE(remove.getScope(), 2);
    // Values are set in reverse to show that the index decides the position, not the order of the
    // calls.
    remove.setParameter(1, QStringLiteral("b"));
    remove.setParameter(0, QStringLiteral("a"));
    QCOMPARE(remove.getFilter(), QStringLiteral("(|(cn=a)(sn=b))"));

    SqlDeleteParser cached;
    cached.parseCached(connection.get(), QString(), remove.getCacheEntry());
    QCOMPARE(cached.getBase(), QStringLiteral("ou=people"));
    QCOMPARE(cached.parameterCount(), 2);

    QCOMPARE(messageOf([&] { remove.parseDelete(connection.get(), QStringLiteral("delete foo from ou=x where a=1")); }),
             QStringLiteral("Unrecognized Search Scope"));
    QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, remove.parseDelete(connection.get(), QStringLiteral("delete ou=x")));
    // A DELETE never runs on one condition of two.
    QVERIFY_THROWS_EXCEPTION(SqlFilterTranslationError,
                             remove.parseDelete(connection.get(), QStringLiteral("delete from ou=x where (a=1)(b=2)")));
}

void tst_SqlStatementParsers::insertPairsAndDn()
{
    SqlInsertParser insert;
    insert.parseInsert(connection.get(),
                       QStringLiteral("insert into cn=Ann,ou=people (objectClass,cn,sn) values ('person','Ann','Lee')"));
    // Columns and values are paired by position, in the order of the column list.
    QCOMPARE(insert.getPairs(), (QList<ColumnValue>{{"objectClass", QStringLiteral("person")},
                                                    {"cn", QStringLiteral("Ann")},
                                                    {"sn", QStringLiteral("Lee")}}));
    // A target whose parts already have values is used as the DN unchanged.
    QCOMPARE(insert.getDn(), QStringLiteral("cn=Ann,ou=people"));
    QCOMPARE(insert.getPairs().at(0).getUpperName(), QStringLiteral("OBJECTCLASS"));

    insert.parseInsert(connection.get(), QStringLiteral("insert into cn,ou=people (cn,sn) values ('Ann','Lee')"));
    // The bare part cn takes its value from the column of that name, giving cn=Ann, while
    // ou=people is kept as written.
    QCOMPARE(insert.getDn(), QStringLiteral("cn=Ann,ou=people"));

    // The column name keeps its blank, so the part sn finds no value.
    insert.parseInsert(connection.get(), QStringLiteral("insert into cn,sn,ou=people (cn, sn) values ('Ann','Lee')"));
    QCOMPARE(insert.getPairs().at(1).getName(), QStringLiteral(" sn"));
    QCOMPARE(insert.getDn(), QStringLiteral("cn=Ann,sn=,ou=people"));

    // A repeated part takes the next pair of that name; values are RDN-escaped.
    insert.parseInsert(connection.get(),
                       QStringLiteral("INSERT INTO cn,CN,ou=x (cn,cn) VALUES ('Lee, Ann', ' #1+2 ')"));
    // The first pair fills cn and the second fills CN, so names match in either case and the
    // target's spelling survives. In ' #1+2 ' the leading blank, the plus and the trailing blank
    // are escaped; the # is not, since it is no longer the first character.
    QCOMPARE(insert.getDn(), QStringLiteral("cn=Lee\\, Ann,CN=\\ #1\\+2\\ ,ou=x"));

    // Columns beyond the last value get no pair.
    insert.parseInsert(connection.get(), QStringLiteral("insert into cn=a (cn,sn) values ('a')"));
    QCOMPARE(insert.getPairs().size(), 1);
}

void tst_SqlStatementParsers::insertMarkers()
{
    SqlInsertParser insert;
    insert.parseInsert(connection.get(), QStringLiteral("insert into cn,ou=x (cn, mail, sn) values (?, 'm', '?')"));
    QCOMPARE(insert.getPairs().at(0).getValue(), std::nullopt);
    // A quoted "?" is a marker too.
    QCOMPARE(insert.getPairs().at(2).getValue(), std::nullopt);
    // The target needs the value of cn, so no DN can be built while that marker is unset.
    QVERIFY_THROWS_EXCEPTION(SqlException, insert.getDn());
    insert.setParameter(0, QStringLiteral("Ann"));
    // The literal 'm' has no index, so index 1 belongs to sn, the third pair.
    insert.setParameter(1, QStringLiteral("Lee"));
    QCOMPARE(insert.getDn(), QStringLiteral("cn=Ann,ou=x"));
    QCOMPARE(insert.getPairs().at(2).getValue(), QStringLiteral("Lee"));
    QCOMPARE(messageOf([&] { insert.setParameter(2, QStringLiteral("x")); }), QStringLiteral("2 out of bounds"));
}

void tst_SqlStatementParsers::insertFailures()
{
    SqlInsertParser insert;
    // In order: INTO missing, no column list, an unclosed column list, an unclosed value list,
    // more values than columns, and a lone quote. The reverse mismatch, fewer values than columns,
    // is accepted; see insertPairsAndDn().
    for (const char *sql : {"insert cn=a (cn) values ('a')", "insert into cn=a", "insert into cn=a (cn values ('a')",
                            "insert into cn=a (cn) values ('a'", "insert into cn=a (cn) values ('a', 'b')",
                            "insert into cn=a (cn) values (')"})
        QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, insert.parseInsert(connection.get(), QString::fromLatin1(sql)));
}

void tst_SqlStatementParsers::insertCachedDoesNotShareValues()
{
    const QString sql = QStringLiteral("insert into cn,ou=x (cn,sn) values (?,?)");
    SqlInsertParser parsed;
    parsed.parseInsert(connection.get(), sql);
    SqlInsertParser first;
    first.parseCached(connection.get(), sql, parsed.getCacheEntry());
    first.setParameter(0, QStringLiteral("Ann"));
    first.setParameter(1, QStringLiteral("Lee"));
    SqlInsertParser second;
    // Built after first has been filled, so a value leaking into the shared entry would show up in
    // second.
    second.parseCached(connection.get(), sql, parsed.getCacheEntry());
    QCOMPARE(first.getDn(), QStringLiteral("cn=Ann,ou=x"));
    QCOMPARE(second.getPairs().at(0).getValue(), std::nullopt);
    QCOMPARE(parsed.getCacheEntry()->insertPairs.at(0).getValue(), std::nullopt);
}

void tst_SqlStatementParsers::updateEntryOperations()
{
    SqlUpdateEntryParser update;
    update.parseUpdateEntry(connection.get(),
                            QStringLiteral("update entry cn=a,ou=x do add set mail=m1, mail='m2' do delete set phone "
                                           "where cn=a"));
    // Each "do ... set ..." block becomes one operation, in statement order, and the WHERE after
    // the last block applies to the statement as a whole.
    QCOMPARE(update.getOperations().size(), 2);
    const UpdateEntryOperation &add = update.getOperations().at(0);
    QCOMPARE(add.word, QStringLiteral("add"));
    // A repeated name stays as two items, which lets one add carry several values for mail.
    QCOMPARE(add.items, (QList<UpdateEntryOperation::Item>{ColumnValue("mail", QStringLiteral("m1")),
                                                          ColumnValue("mail", QStringLiteral("m2"))}));
    const UpdateEntryOperation &remove = update.getOperations().at(1);
    QCOMPARE(remove.word, QStringLiteral("delete"));
    // An item is either a name with a value or a bare name; under delete, phone alone is enough.
    QCOMPARE(remove.items, QList<UpdateEntryOperation::Item>{QStringLiteral("phone")});
    QCOMPARE(update.getFilter(), QStringLiteral("(cn=a)"));
    QCOMPARE(update.getBase(), QStringLiteral("cn=a,ou=x"));
    QCOMPARE(update.getScope(), 2);

    // Under other words a name=value piece stays a pair, for the executor to refuse.
    update.parseUpdateEntry(connection.get(), QStringLiteral("Update Entry cn=a do delete set mail = m , sn"));
    // Blanks around "=" and the comma are trimmed here, unlike in UPDATE, where "cn = 'y'" keeps
    // them.
    QCOMPARE(update.getOperations().at(0).items,
             (QList<UpdateEntryOperation::Item>{ColumnValue("mail", QStringLiteral("m")), QStringLiteral("sn")}));
    QCOMPARE(update.getFilterTemplate(), std::nullopt);
}

void tst_SqlStatementParsers::updateEntryScopeAndMarkers()
{
    SqlUpdateEntryParser update;
    update.parseUpdateEntry(connection.get(), QStringLiteral("update entry oneLevelScope;ou=x do replace set title=?"));
    QCOMPARE(update.getScope(), 1);
    QCOMPARE(update.getBase(), QStringLiteral("ou=x"));
    QCOMPARE(update.getSetValues(), Values{std::nullopt});
    update.setParameter(0, QStringLiteral("Boss"));
    QCOMPARE(update.getSetValues(), Values{QStringLiteral("Boss")});
    // One marker allows index 0 only.
    QCOMPARE(messageOf([&] { update.setParameter(1, QStringLiteral("x")); }), QStringLiteral("1 out of bounds"));

    update.parseUpdateEntry(connection.get(),
                            QStringLiteral("update entry objectScope;cn=a do add set mail=? where cn=? and sn=?"));
    QCOMPARE(update.getScope(), 0);
    // Three markers share one numbering: 0 is the SET value for mail, 1 is cn and 2 is sn. The SET
    // marker may stay unset while the filter is built.
    update.setParameter(2, QStringLiteral("s"));
    update.setParameter(1, QStringLiteral("c"));
    QCOMPARE(update.getFilter(), QStringLiteral("(&(cn=c)(sn=s))"));

    SqlUpdateEntryParser cached;
    cached.parseCached(connection.get(), QString(), update.getCacheEntry());
    QCOMPARE(cached.getOperations(), update.getOperations());
    // The cached copy has the same operations, but its marker value starts out empty.
    QCOMPARE(cached.getSetValues(), Values{std::nullopt});
    // Counts the two WHERE markers; the SET marker for mail is not included.
    QCOMPARE(cached.parameterCount(), 2);

    // An unknown word falls back to the default scope word.
    update.parseUpdateEntry(connection.get(), QStringLiteral("update entry foo;cn=a do add set mail=m"));
    // SELECT and UPDATE throw for the same unknown word, whereas here the result is 2, from
    // subTreeScope.
    QCOMPARE(update.getScope(), 2);
}

void tst_SqlStatementParsers::updateEntryFailures()
{
    JdbcLdapConnection noDefault(nullptr);
    SqlUpdateEntryParser update;
    // With no default to fall back on, nothing follows the colon: the message shows the fallback
    // word, not the foo that was typed.
    QCOMPARE(messageOf([&] { update.parseUpdateEntry(&noDefault, QStringLiteral("update entry foo;cn=a do add set a=b")); }),
             QStringLiteral("Invalid search scope : "));
    // The setter accepts a word that is not a scope; the error appears only when a statement needs
    // it.
    noDefault.setDefaultSearchScope(QStringLiteral("everything"));
    QCOMPARE(messageOf([&] { update.parseUpdateEntry(&noDefault, QStringLiteral("update entry cn=a do add set a=b")); }),
             QStringLiteral("Invalid search scope : everything"));
    // In order: no operation, SET missing, a bare name under add, and an operation placed after
    // WHERE.
    for (const char *sql : {"update entry cn=a", "update entry cn=a do add mail=m", "update entry cn=a do add set mail",
                            "update entry cn=a where cn=b do add set a=b"})
        QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, update.parseUpdateEntry(connection.get(), QString::fromLatin1(sql)));
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc include
// below is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_SqlStatementParsers)
#include "tst_SqlStatementParsers.moc"
