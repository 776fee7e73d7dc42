/*
 * Exercises the JDBC-style bridge to LDAP against a running directory server: opening connections
 * from URLs and properties, turning schema classes into table columns, picking a parser for a
 * piece of SQL and running batches. One root-bound LdapConnection lives for the whole run.
 * initTestCase binds it and creates a subtree, the tests that write do so below that subtree, and
 * cleanupTestCase removes it. Some tests wrap this shared connection in a JdbcLdapConnection,
 * others open one of their own from a URL. Results are mostly checked by reading entries back over
 * the shared connection or by asking the parsers what they made of the text.
 */
#include "RootConnection.h"
#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapSchema.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/JdbcLdapStatement.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlUpdateEntryParser.h"
#include "sql/bridge/SqlUpdateParser.h"

#include "SqlTestSupport.h"

#include <QtTest>

namespace {

using Properties = JdbcLdapConnection::Properties;

// Returns the value of the first pair whose name matches exactly. A missing key gives a valid
// string instead of an invalid QVariant, so it can't be mistaken for a key that is there with a
// null value. The TABLE_CAT check in tableDefinitions rests on that difference.
QVariant columnValue(const LdapSchemaTableMapper::ColumnRow &row, const QString &key)
{
    for (const auto &[name, value] : row) {
        if (name == key)
            return value;
    }
    return QVariant(QStringLiteral("(no such key)"));
}

// The pointer leads into the list that getColumnRows() hands out, so it must not be used after the
// table is gone. Null means no column has exactly that name, letter case included.
const LdapSchemaTableMapper::ColumnRow *column(const LdapSchemaTableMapper &table, const QString &name)
{
    for (const LdapSchemaTableMapper::ColumnRow &row : table.getColumnRows()) {
        if (columnValue(row, "COLUMN_NAME") == name)
            return &row;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot ending in _data supplies the rows for the slot of the same name.
class tst_JdbcLdapConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void urlConnectionBinds();
    void urlConnectionWithoutPasswordDoesNotBind();
    void urlProperties();
    void urlFailures();
    void otherKinds();
    void transactions();
    void tableDefinitions();
    void statementsThroughTables();
    void superclassCycleEnds();
    void typeNames_data();
    void typeNames();
    void prepareSqlChoosesAndCaches();
    void batches();

private:
    const TestServer &server() { return TestServer::shared(); }
    // Without an argument the URL ends in the slash and names no base DN, which a connection then
    // reports as an empty getBaseDn().
    QString url(const QString &dn = QString()) const
    {
        return QStringLiteral("jdbc:ldap://%1:%2/%3").arg(TestServer::shared().host).arg(TestServer::shared().port).arg(dn);
    }
    // Entries written by these tests go below this DN. The entries under ou=People are only read.
    QString testBase() const { return QStringLiteral("ou=test-JdbcLdapConnection,dc=example,dc=com"); }
    QString writeTableFile();

    // Bound as root for the whole run. Tests pass its address to JdbcLdapConnection, so it has to
    // outlive those objects; as a member of the test class it does.
    LdapConnection ldap;
    // Holds the table definition file. QTemporaryDir deletes the directory with its contents when
    // the test object is destroyed.
    QTemporaryDir dir;
};

// A failed QVERIFY leaves the function at once, so nothing is sent when the server didn't start.
// Qt Test then skips the test slots, and they may rely on a bound connection and an existing
// subtree.
void tst_JdbcLdapConnection::initTestCase()
{
    QVERIFY(server().isValid());
    QVERIFY(dir.isValid());
    connectAsRoot(ldap, server());
    createTestSubtree(ldap, testBase(), QStringLiteral("test-JdbcLdapConnection"));
}

// statementsThroughTables leaves uid=tbl behind and batches leaves cn=batch; neither test deletes
// its entry, so removing the subtree here is what clears them.
void tst_JdbcLdapConnection::cleanupTestCase()
{
    removeTestSubtree(ldap, testBase());
}

void tst_JdbcLdapConnection::urlConnectionBinds()
{
    // A user together with a password makes the constructor bind, so the connection is ready
    // without a further call. The DN in the URL's path becomes both the base DN and the catalog.
    JdbcLdapConnection connection(url(server().baseDn),
                                  Properties{{"user", server().rootDn}, {"password", server().rootPassword}});
    QVERIFY(!connection.isClosed());
    QVERIFY(connection.getLdapConnection()->isBound());
    QCOMPARE(connection.getLdapConnection()->bindDn(), server().rootDn);
    QCOMPARE(connection.getBaseDn(), server().baseDn);
    QCOMPARE(connection.getCatalog(), server().baseDn);
    QCOMPARE(connection.getUserName(), server().rootDn);
    // These are the defaults of a connection opened from a URL: no statement caching, pre-fetch
    // on. A connection built around an existing LdapConnection does cache, as
    // prepareSqlChoosesAndCaches shows.
    QVERIFY(!connection.isCachingStatements());
    QVERIFY(connection.isPreFetch());

    // Statements work under the URL's base DN.
    connection.setDefaultSearchScope(QStringLiteral("oneLevelScope"));
    SqlSelectParser select;
    select.parseSelect(&connection, QStringLiteral("select uid from ou=People where sn=Smith"));
    // The FROM text holds a relative DN, and the connection's base is appended to it: ou=People
    // with the base dc=example,dc=com becomes ou=People,dc=example,dc=com.
    QCOMPARE(JdbcLdapConnection::resolveSearchBase(select), "ou=People," + server().baseDn);

    connection.close();
    QVERIFY(connection.isClosed());
}

void tst_JdbcLdapConnection::urlConnectionWithoutPasswordDoesNotBind()
{
    // A user without any password entry is no error: the connection opens and stays unbound. A
    // password entry that is present but empty is treated differently below.
    JdbcLdapConnection connection(url(), Properties{{"user", server().rootDn}});
    QVERIFY(!connection.isClosed());
    QVERIFY(!connection.getLdapConnection()->isBound());
    QCOMPARE(connection.getBaseDn(), QString());

    // A DN with an empty password is never sent: servers take it as anonymous.
    try {
        // The missing password above and the empty one here differ only in whether the list has a
        // password entry. An empty one fails with the same code as a wrong one, so a caller
        // handles both in one place.
        JdbcLdapConnection emptyPassword(url(), Properties{{"user", server().rootDn}, {"password", ""}});
        // Reached only if the constructor did not throw. QFAIL records the failure and leaves the
        // function.
        QFAIL("bound with an empty password");
    } catch (const JdbcLdapSqlException &e) {
        QCOMPARE(e.getErrorCode(), 49);
    }
    try {
        JdbcLdapConnection wrongPassword(url(), Properties{{"user", server().rootDn}, {"password", "wrong"}});
        QFAIL("bound with a wrong password");
    } catch (const JdbcLdapSqlException &e) {
        QCOMPARE(e.getErrorCode(), 49);
    }
}

void tst_JdbcLdapConnection::urlProperties()
{
    // Property names match in any letter case (cache_statements), and so does the value TRUE.
    // Other words do not count as true, so CONCAT_ATTS=yes leaves concatenation off. An unknown
    // name is ignored and must not make the constructor throw.
    JdbcLdapConnection connection(url(), Properties{{"PRE_FETCH", "false"},
                                                    {"cache_statements", "TRUE"},
                                                    {"EXP_ROWS", "true"},
                                                    {"CONCAT_ATTS", "yes"},
                                                    {"SEARCH_SCOPE", "subTreeScope"},
                                                    {"SIZE_LIMIT", "7"},
                                                    {"TIME_LIMIT", "5000"},
                                                    {"NO_SOAP", "x"},
                                                    {"unknown", "x"}});
    QVERIFY(!connection.isPreFetch());
    QVERIFY(connection.isCachingStatements());
    QVERIFY(connection.isExpandRows());
    QVERIFY(!connection.isConcatAttributes());
    QCOMPARE(connection.getDefaultSearchScope(), QStringLiteral("subTreeScope"));
    QCOMPARE(connection.getSizeLimit(), 7);
    QCOMPARE(connection.getTimeLimit(), 5000);
    // The time limit has to reach the LDAP connection's own constraints as well, unscaled: 5000 in
    // the property is 5000 milliseconds there.
    QCOMPARE(connection.getLdapConnection()->constraints().timeLimitMs, 5000);

    // A limit of 0 leaves the constraints as they are, so the value equals that of a freshly built
    // LdapSearchConstraints.
    JdbcLdapConnection untouched(url(), Properties{{"TIME_LIMIT", "0"}});
    QCOMPARE(untouched.getLdapConnection()->constraints().timeLimitMs, LdapSearchConstraints().timeLimitMs);
}

void tst_JdbcLdapConnection::urlFailures()
{
    // A limit that isn't a number fails the constructor instead of falling back to the default.
    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException, JdbcLdapConnection(url(), Properties{{"SIZE_LIMIT", "many"}}));
    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException, JdbcLdapConnection("jdbc:ldap://[bad", Properties{}));
    // Relies on nothing listening on port 1 of the local machine. The error code is compared too,
    // so that a failure to connect can be told from other failures.
    try {
        JdbcLdapConnection("jdbc:ldap://127.0.0.1:1/", Properties{});
        QFAIL("connected to a closed port");
    } catch (const JdbcLdapSqlException &e) {
        QCOMPARE(e.getErrorCode(), 91);
    }
    // A secure connection is never made in the clear.
    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException, JdbcLdapConnection(url(), Properties{{"SECURE", "TRUE"}}));
    // The root credentials are the right ones here, so the expected exception can't be put down to
    // a wrong password.
    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException,
                             JdbcLdapConnection(QStringLiteral("jdbc:ldaps://%1:%2/").arg(server().host).arg(server().ldapsPort),
                                                Properties{{"user", server().rootDn}, {"password", server().rootPassword}}));
}

void tst_JdbcLdapConnection::otherKinds()
{
    // A DSML connection can be constructed without reaching any host. It reports itself closed and
    // has no LdapConnection, so code that takes any kind of connection must test
    // getLdapConnection() for null before using it.
    JdbcLdapConnection dsml(QStringLiteral("jdbc:dsml://host/x"), Properties{{"SIZE_LIMIT", "5"}});
    QVERIFY(dsml.isDsml());
    QVERIFY(!dsml.isSpml());
    QVERIFY(dsml.isClosed());
    QCOMPARE(dsml.getLdapConnection(), nullptr);
    // For SPML, credentials and a time limit are each refused with an exception instead of being
    // dropped silently.
    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException,
                             JdbcLdapConnection("jdbc:spml://host/x", Properties{{"user", "u"}, {"password", "p"}}));
    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException,
                             JdbcLdapConnection("jdbc:spml://host/x", Properties{{"TIME_LIMIT", "10"}}));
}

void tst_JdbcLdapConnection::transactions()
{
    // Without IGNORE_TRANSACTIONS the three calls throw the same message, even
    // setAutoCommit(true), which asks for no transaction.
    JdbcLdapConnection refusing(&ldap);
    QCOMPARE(messageOf([&] { refusing.commit(); }), QStringLiteral("LDAP Does Not Support Transactions"));
    QCOMPARE(messageOf([&] { refusing.rollback(); }), QStringLiteral("LDAP Does Not Support Transactions"));
    QCOMPARE(messageOf([&] { refusing.setAutoCommit(true); }), QStringLiteral("LDAP Does Not Support Transactions"));
    JdbcLdapConnection ignoring(url(), Properties{{"IGNORE_TRANSACTIONS", "true"}});
    // No check is needed around these two calls: an exception from either would fail the test.
    // Auto-commit still reads false afterwards.
    ignoring.commit();
    ignoring.rollback();
    QVERIFY(!ignoring.getAutoCommit());
}

// Writes two definitions, numbered from 0 up to numTables - 1. people has no addPattern and serves
// the reading tests, while scratch has one and points at the test's own subtree. An unopened file
// is reported by an empty path, because QVERIFY returns without a value and can't be used in a
// function that returns one.
QString tst_JdbcLdapConnection::writeTableFile()
{
    const QString path = dir.filePath(QStringLiteral("tables.properties"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("# two tables\n"
               "numTables=2\n"
               "table.0.name=people\n"
               "table.0.base=ou=People,dc=example,dc=com\n"
               "table.0.scope=oneLevelScope\n"
               "table.0.ocs=inetOrgPerson,person\n"
               "table.1.name=scratch\n");
    file.write(("table.1.base=" + testBase() + "\n").toUtf8());
    // The patterns are separated by a bar and tell which columns form the DN of a new entry. The
    // first is cn,ou. The second is uid, with inetOrgPerson after the ampersand as the object
    // class to add and USERPASSWORD after the hash as the column to leave out.
    // statementsThroughTables runs an insert through each of the two.
    file.write("table.1.scope=oneLevelScope\n"
               "table.1.ocs=inetOrgPerson\n"
               "table.1.addPattern=cn,ou|uid&inetOrgPerson#USERPASSWORD\n");
    // The local QFile is destroyed on return, which flushes and closes it, so the caller can load
    // the path straight away.
    return path;
}

void tst_JdbcLdapConnection::tableDefinitions()
{
    JdbcLdapConnection connection(url(), Properties{{"TABLE_DEF", writeTableFile()}});
    QCOMPARE(connection.getTableDefinitions().keys(), (QStringList{"people", "scratch"}));
    const LdapSchemaTableMapper &people = *connection.table(QStringLiteral("people"));
    // A table stands for a scope and a base joined by a semicolon, the same form that batches
    // writes by hand in its update entry statements.
    QCOMPARE(people.getFromText(), QStringLiteral("oneLevelScope;ou=People,dc=example,dc=com"));

    // Superclasses first: person's MAY, then its MUST, then organizationalPerson's ...
    const LdapSchema schema = ldap.schema(ldap.schemaDn());
    const LdapObjectClass *person = schema.objectClass(QStringLiteral("person"));
    QVERIFY(person);
    const QList<LdapSchemaTableMapper::ColumnRow> &rows = people.getColumnRows();
    // Strictly more rows than person alone would give, so the other classes of the chain must have
    // added columns as well.
    QVERIFY(rows.size() > person->optional.size() + person->required.size());
    // An object class may list an attribute by any of its names, so the expected column name is
    // looked up as the first name of the attribute type. For the same reason commonName must not
    // show up below: it is another name of cn.
    const QString firstOptional = schema.attributeType(person->optional.first())->names.first();
    QCOMPARE(columnValue(rows.first(), "COLUMN_NAME").toString(), firstOptional);
    for (int i = 0; i < rows.size(); ++i) {
        // Positions count from 1 and run on through the whole table; they don't start again with
        // each object class.
        QCOMPARE(columnValue(rows.at(i), "ORDINAL_POSITION").toInt(), i + 1);
        QCOMPARE(columnValue(rows.at(i), "TABLE_NAME").toString(), QStringLiteral("people"));
        QCOMPARE(rows.at(i).size(), 21);
    }
    // top is never described, and every attribute is one column.
    QCOMPARE(column(people, "objectClass"), nullptr);
    QStringList names;
    for (const auto &row : rows)
        names << columnValue(row, "COLUMN_NAME").toString();
    // removeDuplicates() returns how many items it removed, so 0 means the names were unique. The
    // table lists person by itself and also reaches it as a superclass of inetOrgPerson, which
    // would double its columns if classes were not tracked.
    QCOMPARE(names.removeDuplicates(), 0);
    QVERIFY(!names.contains("commonName"));

    const auto *sn = column(people, "sn");
    QVERIFY(sn);
    QCOMPARE(columnValue(*sn, "IS_NULLABLE").toString(), QStringLiteral("NO"));
    // sn is a required attribute of person, hence not nullable. The blank at the end belongs to
    // the expected value.
    QCOMPARE(columnValue(*sn, "NULLABLE").toString(), QStringLiteral("columnNoNulls "));
    const auto *mail = column(people, "mail");
    QVERIFY(mail);
    QCOMPARE(columnValue(*mail, "IS_NULLABLE").toString(), QStringLiteral("YES"));
    QCOMPARE(columnValue(*mail, "TYPE_NAME").toString(), QStringLiteral("VARCHAR"));
    QCOMPARE(columnValue(*mail, "DATA_TYPE").toInt(), 12);
    const auto *photo = column(people, "jpegPhoto");
    QVERIFY(photo);
    // The code goes with the type name BINARY, as in typeNames_data.
    QCOMPARE(columnValue(*photo, "DATA_TYPE").toInt(), -2);
    QVERIFY(!columnValue(*photo, "TABLE_CAT").isValid());

    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException,
                             JdbcLdapConnection(url(), Properties{{"TABLE_DEF", dir.filePath("missing")}}));
}

void tst_JdbcLdapConnection::statementsThroughTables()
{
    JdbcLdapConnection connection(&ldap);
    connection.loadTableDefinitions(writeTableFile());

    SqlSelectParser select;
    // The table name is replaced by the scope and base of its definition. No default scope is set
    // on this connection, so the one-level scope comes from the table.
    select.parseSelect(&connection, QStringLiteral("select cn from people where uid=alice"));
    QCOMPARE(select.getScope(), 1);
    QCOMPARE(select.getBase(), QStringLiteral("ou=People,dc=example,dc=com"));

    SqlInsertParser insert;
    // The first pattern needs cn and ou, and ou isn't among the columns, so the uid pattern
    // applies. It gives the DN uid=tbl plus the table's base, adds the object class inetOrgPerson
    // and drops userPassword.
    insert.parseInsert(&connection,
                       QStringLiteral("insert into scratch (uid,cn,sn,userPassword) values ('tbl','T','L','x')"));
    QCOMPARE(insert.getDn(), "uid=tbl," + testBase());
    insert.executeUpdate();
    const LdapEntry added = ldap.read("uid=tbl," + testBase(), {"*"});
    QCOMPARE(added.attribute("objectClass")->stringValues(), QStringList{"inetOrgPerson"});
    // The reading connection is bound as root, so a missing attribute means it was never stored
    // and not that it was withheld.
    QCOMPARE(added.attribute("userPassword"), nullptr);

    // The first pattern: cn then ou.
    insert.parseInsert(&connection, QStringLiteral("insert into scratch (cn,ou,sn) values ('c','o','s')"));
    // The DN text still holds the bare names of the pattern, without the values. This statement is
    // parsed only and never executed.
    QCOMPARE(insert.getDnText(), "cn,ou," + testBase());
    // The same parser object is used again. The object class found for the uid pattern before must
    // not linger, since the first pattern names none.
    QCOMPARE(insert.getDefaultObjectClass(), std::nullopt);
}

void tst_JdbcLdapConnection::superclassCycleEnds()
{
    // classA and classB each name the other as superclass. A walk up the chain that didn't
    // remember visited classes would never end.
    const LdapSchema schema = LdapSchema::fromDefinitions(
        {"( 1.1.1 NAME 'a1' SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )",
         "( 1.1.2 NAME 'b1' SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 )"},
        {"( 1.2.1 NAME 'classA' SUP classB STRUCTURAL MAY a1 )", "( 1.2.2 NAME 'classB' SUP classA MUST b1 )"});
    // classA is listed twice on purpose, and its columns must still appear once. Starting at
    // classA, the walk goes up to classB first, finds classA already visited, emits b1 and then
    // returns to emit a1.
    const LdapSchemaTableMapper table(QStringLiteral("t"), QStringLiteral("o=x"), QStringLiteral("objectScope"),
                                      {"classA", "classA"}, schema, AddPatternLevel());
    QCOMPARE(table.getColumnRows().size(), 2);
    QCOMPARE(columnValue(table.getColumnRows().at(0), "COLUMN_NAME").toString(), QStringLiteral("b1"));
    QCOMPARE(columnValue(table.getColumnRows().at(0), "TYPE_NAME").toString(), QStringLiteral("INTEGER"));
    QCOMPARE(columnValue(table.getColumnRows().at(1), "COLUMN_NAME").toString(), QStringLiteral("a1"));
}

void tst_JdbcLdapConnection::typeNames_data()
{
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("code");
    // The length bound in braces is not part of the syntax's identifier and has to be cut off
    // before the lookup.
    QTest::newRow("directory string with bound") << "1.3.6.1.4.1.1466.115.121.1.15{256}" << "VARCHAR" << 12;
    QTest::newRow("octet string") << "1.3.6.1.4.1.1466.115.121.1.40" << "BINARY" << -2;
    QTest::newRow("integer") << "1.3.6.1.4.1.1466.115.121.1.27" << "INTEGER" << 4;
    // An unmapped syntax and an empty one get the same answer: an empty name and the code -1.
    QTest::newRow("unknown") << "1.3.6.1.4.1.1466.115.121.1.1" << "" << -1;
    QTest::newRow("none") << "" << "" << -1;
}

// Runs once for each row. The name and the code come from two functions that both take the raw
// syntax, so they have to agree on every row.
void tst_JdbcLdapConnection::typeNames()
{
    QFETCH(QString, syntax);
    QFETCH(QString, typeName);
    QFETCH(int, code);
    QCOMPARE(LdapSchemaTableMapper::typeNameForSyntax(syntax), typeName);
    QCOMPARE(LdapSchemaTableMapper::sqlTypeCode(syntax), code);
}

void tst_JdbcLdapConnection::prepareSqlChoosesAndCaches()
{
    JdbcLdapConnection connection(&ldap);
    connection.setDefaultSearchScope(QStringLiteral("subTreeScope"));
    JdbcLdapStatement statement(&connection);
    QCOMPARE(statement.getMaxRows(), -1);
    QCOMPARE(statement.getQueryTimeout(), -1);

    statement.prepareSql(QStringLiteral("SELECT * FROM ou=x"));
    QVERIFY(dynamic_cast<SqlSelectParser *>(statement.getStatement()));
    // The entry is compared itself, not its contents. Equality therefore shows that the second
    // prepare reused the earlier parse instead of building an equal one.
    const auto first = statement.getStatement()->getCacheEntry();
    statement.prepareSql(QStringLiteral("SELECT * FROM ou=x"));
    QCOMPARE(statement.getStatement()->getCacheEntry(), first);
    // Another letter case or surrounding blanks make a new key.
    statement.prepareSql(QStringLiteral("  select * from ou=x"));
    // The statement is still recognised as a select: letter case and leading blanks matter for the
    // cache key but not for choosing the parser.
    QVERIFY(dynamic_cast<SqlSelectParser *>(statement.getStatement()));
    QVERIFY(statement.getStatement()->getCacheEntry() != first);

    // Both this text and the plain update below begin with update, so the word entry must be
    // considered before the parser is chosen.
    statement.prepareSql(QStringLiteral("Update Entry cn=a,ou=x do add set mail=m"));
    QVERIFY(dynamic_cast<SqlUpdateEntryParser *>(statement.getStatement()));
    statement.prepareSql(QStringLiteral("update ou=x set a=b"));
    QVERIFY(dynamic_cast<SqlUpdateParser *>(statement.getStatement()));
    statement.prepareSql(QStringLiteral("delete from ou=x"));
    QVERIFY(dynamic_cast<SqlDeleteParser *>(statement.getStatement()));
    statement.prepareSql(QStringLiteral("insert into cn=a (cn) values ('a')"));
    QVERIFY(dynamic_cast<SqlInsertParser *>(statement.getStatement()));
    QCOMPARE(messageOf([&] { statement.prepareSql(QStringLiteral("drop table t")); }),
             QStringLiteral("Opperation not suported"));
    // The text is shorter than any of the keywords. It has to get the ordinary message, without a
    // comparison running past its end.
    QCOMPARE(messageOf([&] { statement.prepareSql(QStringLiteral("sel")); }), QStringLiteral("Opperation not suported"));

    // A failed parse leaves no cache entry.
    QVERIFY_THROWS_EXCEPTION(SqlSyntaxError, statement.prepareSql(QStringLiteral("select cn")));
    QCOMPARE(connection.getCachedStatement(QStringLiteral("select cn")), nullptr);

    // Without caching nothing is kept.
    JdbcLdapConnection uncached(url(), Properties{});
    JdbcLdapStatement other(&uncached);
    other.prepareSql(QStringLiteral("delete from ou=x"));
    QCOMPARE(uncached.getCachedStatement(QStringLiteral("delete from ou=x")), nullptr);
}

void tst_JdbcLdapConnection::batches()
{
    // person requires cn and sn and allows description and seeAlso, so the updates below stay
    // within the schema.
    LdapAttributeSet attributes;
    attributes.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
    attributes.insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("x")));
    attributes.insert(LdapAttribute(QStringLiteral("cn"), QStringLiteral("batch")));
    ldap.add(LdapEntry("cn=batch," + testBase(), attributes));

    JdbcLdapConnection connection(&ldap);
    connection.setDefaultSearchScope(QStringLiteral("subTreeScope"));
    const std::unique_ptr<JdbcLdapStatement> statement = connection.createStatement();
    // A plain statement refuses a query as soon as it is added. The batch stays empty, which is
    // why executeBatch() later returns just two counts.
    QCOMPARE(messageOf([&] { statement->addBatch("select * from " + testBase()); }),
             "select * from " + testBase() + " is not an update");
    // objectScope addresses the entry itself. The next statement reaches the same entry from its
    // parent with oneLevelScope and a condition.
    statement->addBatch("update entry objectScope;cn=batch," + testBase() + " do replace set description=one");
    statement->addBatch("update entry oneLevelScope;" + testBase() + " do add set seeAlso=cn=x where cn=batch");
    // One count for each statement, in the order they were added; either one changes a single
    // entry. The value cn=x contains an equals sign itself, so the assignment has to be split at
    // the first one.
    QCOMPARE(statement->executeBatch(), (QList<int>{1, 1}));
    const LdapEntry entry = ldap.read("cn=batch," + testBase());
    QCOMPARE(entry.attribute("description")->stringValues(), QStringList{"one"});
    QCOMPARE(entry.attribute("seeAlso")->stringValues(), QStringList{"cn=x"});
    // A delete set that names an attribute without a value removes the whole attribute, as the
    // read afterwards confirms.
    QCOMPARE(statement->executeUpdate("update entry objectScope;cn=batch," + testBase() + " do delete set seeAlso"), 1);
    QCOMPARE(ldap.read("cn=batch," + testBase()).attribute("seeAlso"), nullptr);
    QCOMPARE(messageOf([&] { statement->executeUpdate("select cn from " + testBase()); }),
             "select cn from " + testBase() + " is not an update");
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_JdbcLdapConnection)
#include "tst_JdbcLdapConnection.moc"
