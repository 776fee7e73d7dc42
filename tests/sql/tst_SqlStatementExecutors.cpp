/*
 * Runs the parsed SQL statements against the LDAP fixture and checks what reaches the directory,
 * the history and the confirmation step. INSERT and UPDATE ENTRY write directly, while UPDATE and
 * DELETE only search and hand the entries found to the change host. A recording host takes the
 * place of a real one, so those two leave the directory as it was. Tests that write stay under
 * their own subtree, and the People entries are only read or searched. Each test gets a new
 * JdbcLdapConnection over one shared LDAP session.
 */
#include "RootConnection.h"
#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlChangeHost.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/bridge/SqlSearchExecutor.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/SqlText.h"
#include "sql/bridge/SqlUpdateEntryParser.h"
#include "sql/bridge/SqlUpdateParser.h"

#include "SqlTestSupport.h"

#include <QtTest>

namespace {

// Fixture entries that the tests count and compare by value, so nothing here may change them.
const QString people = QStringLiteral("ou=People,dc=example,dc=com");

// Stands in for the SQL tab: keeps the history rows and what it was asked to
// confirm, and changes nothing.
class RecordingHost : public SqlChangeHost
{
public:
    // One request to confirm. The flag tells an update from a delete, and a delete carries no
    // modifications.
    struct Confirmation
    {
        QStringList dns;
        QList<LdapModification> modifications;
        bool update = false;
    };

    void recordHistory(const QString &dateAndTime, const QString &sqlText, const QString &results,
                       const QString &status) override
    {
        // Newest row first, so history.first() is the latest statement. The cells are time, SQL
        // text, results and status, at indexes 0 to 3.
        history.prepend({dateAndTime, sqlText, results, status});
    }
    void confirmUpdate(const QList<SqlAffectedEntry> &rows, const QStringList &, LdapConnection *,
                       SqlUpdateExecutor &, const QList<LdapModification> &modifications) override
    {
        // The executor passed in is left unused, which is why a confirmed update never reaches the
        // server in these tests.
        confirmations << Confirmation{dnsOf(rows), modifications, true};
    }
    void confirmDelete(const QList<SqlAffectedEntry> &rows, const QStringList &, LdapConnection *,
                       SqlDeleteExecutor &) override
    {
        confirmations << Confirmation{dnsOf(rows), {}, false};
    }

    // Adds a marker after any DN whose row already has a status. Comparing the result with plain
    // DNs thus also checks that the executor hands over rows with an empty status.
    static QStringList dnsOf(const QList<SqlAffectedEntry> &rows)
    {
        QStringList dns;
        for (const SqlAffectedEntry &row : rows) {
            dns << row.dn;
            if (!row.status.isEmpty())
                dns << QStringLiteral("(status set)");
        }
        return dns;
    }

    QList<QStringList> history;
    QList<Confirmation> confirmations;
};

// Collects entries until the final result arrives or the queue has nothing more. Other responses
// go to raise(), so a failed search reaches the test as an exception instead of looking like an
// empty list.
QList<LdapEntry> readAll(LdapSearchQueue queue)
{
    QList<LdapEntry> entries;
    while (std::optional<LdapResponse> response = queue.getResponse()) {
        if (response->type == LdapResponse::Entry)
            entries << response->entry;
        else
            response->raise();
        // The result ends the search, so leave without asking the queue for another response.
        if (response->type == LdapResponse::Result)
            break;
    }
    return entries;
}

QStringList valuesOf(const LdapEntry &entry, const QString &name)
{
    // An absent attribute gives a null pointer; returning an empty list lets a comparison fail
    // with a readable message instead of crashing.
    const LdapAttribute *attribute = entry.attribute(name);
    return attribute ? attribute->stringValues() : QStringList();
}

} // namespace

class tst_SqlStatementExecutors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void insertAddsEntryWithMultiValues();
    void insertBuildsEscapedDn();
    void insertWithoutValueSendsNothing();
    void updateFindsEntriesAndRecordsHistory();
    void updateMatchingNothing();
    void updateParameterIsMatchedLiterally();
    void updateWithoutHostFails();
    void deleteFindsEntries();
    void selectSortsThroughServer_data();
    void selectSortsThroughServer();
    void selectDnAsksForNoAttributes();
    void updateEntryModifies();
    void ldapErrorsKeepTheirCode();

private:
    const TestServer &server() { return TestServer::shared(); }
    // Root of everything the tests write; created once in initTestCase() and removed in
    // cleanupTestCase().
    QString testBase() const { return QStringLiteral("ou=test-SqlExecutors,dc=example,dc=com"); }

    // Declared before the connection that points to it, so it is destroyed after it.
    LdapConnection ldap;
    std::unique_ptr<JdbcLdapConnection> connection;
    RecordingHost host;
};

void tst_SqlStatementExecutors::initTestCase()
{
    QVERIFY(server().isValid());
    connectAsRoot(ldap, server());
    createTestSubtree(ldap, testBase(), QStringLiteral("test-SqlExecutors"));
}

void tst_SqlStatementExecutors::cleanupTestCase()
{
    removeTestSubtree(ldap, testBase());
}

void tst_SqlStatementExecutors::init()
{
    // A new connection for each test undoes settings a test made, such as the host set to null in
    // updateWithoutHostFails(). The LDAP session underneath is kept.
    connection = std::make_unique<JdbcLdapConnection>(&ldap);
    connection->setDefaultSearchScope(QStringLiteral("subTreeScope"));
    connection->setChangeHost(&host);
    // The host is one object for the whole run, so its records are emptied here; otherwise first()
    // and size() would see earlier tests.
    host.history.clear();
    host.confirmations.clear();
}

void tst_SqlStatementExecutors::insertAddsEntryWithMultiValues()
{
    SqlInsertParser insert;
    // Columns and values pair up by position. Naming cn twice gives one attribute with the two
    // values a and b, not a second one replacing the first.
    insert.parseInsert(connection.get(), "insert into cn=a," + testBase()
                                             + " (objectClass,cn,cn,sn) values ('person', 'a', 'b', 'Lee')");
    QCOMPARE(insert.executeUpdate(), 1);
    const LdapEntry entry = ldap.read("cn=a," + testBase());
    QCOMPARE(valuesOf(entry, "cn"), (QStringList{"a", "b"}));
    QCOMPARE(valuesOf(entry, "sn"), QStringList{"Lee"});
    QCOMPARE(valuesOf(entry, "objectClass"), QStringList{"person"});
}

void tst_SqlStatementExecutors::insertBuildsEscapedDn()
{
    SqlInsertParser insert;
    // The DN starts with a bare cn, so its value is taken from the cn column, here parameter 0,
    // which is known only when the statement runs.
    insert.parseInsert(connection.get(), "insert into cn," + testBase() + " (objectClass,cn,sn) values ('person',?,?)");
    insert.setParameter(0, QStringLiteral("Lee, Ann+1"));
    insert.setParameter(1, QStringLiteral("Lee"));
    insert.executeUpdate();
    // A comma and a plus sign separate parts of a DN, so they are escaped in the name: Lee, Ann+1
    // becomes cn=Lee\, Ann\+1. The attribute itself keeps the plain text.
    const LdapEntry entry = ldap.read("cn=Lee\\, Ann\\+1," + testBase());
    QCOMPARE(valuesOf(entry, "cn"), QStringList{"Lee, Ann+1"});
}

void tst_SqlStatementExecutors::insertWithoutValueSendsNothing()
{
    SqlInsertParser insert;
    insert.parseInsert(connection.get(),
                       "insert into cn=nothing," + testBase() + " (objectClass,cn,sn) values ('person','nothing',?)");
    // The value for sn was never set, so the statement is refused with an SqlException.
    QVERIFY_THROWS_EXCEPTION(SqlException, insert.executeUpdate());
    try {
        // Reads the entry back to prove that the failure came before the add: result code 32 means
        // there is no such object.
        ldap.read("cn=nothing," + testBase());
        QFAIL("the entry was added");
    } catch (const LdapException &e) {
        QCOMPARE(e.resultCode(), 32);
    }
}

void tst_SqlStatementExecutors::updateFindsEntriesAndRecordsHistory()
{
    SqlUpdateParser update;
    // The blanks around the text are deliberate: the history row must hold the trimmed statement.
    const QString sql = "  update " + people + " set mail='m' where uid=alice  ";
    update.parseUpdate(connection.get(), sql);
    // The 1 says that entries were found and passed on for confirmation. It is not a count:
    // deleteFindsEntries() finds two entries and gets 1 as well.
    QCOMPARE(update.execute(2, sql, 1000), 1);
    QCOMPARE(host.history.size(), 1);
    const QStringList &row = host.history.first();
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d$").match(row.at(0)).hasMatch());
    QCOMPARE(row.at(1), SqlText::trim(sql));
    QCOMPARE(row.at(2), QStringLiteral("1 item(s) displayed"));
    QCOMPARE(row.at(3), QStringLiteral("Working"));
    QCOMPARE(host.confirmations.size(), 1);
    QVERIFY(host.confirmations.first().update);
    QCOMPARE(host.confirmations.first().dns, QStringList{"uid=alice," + people});
    // A SET in an UPDATE becomes a Replace, so existing values of the attribute would be dropped
    // and not added to.
    QCOMPARE(host.confirmations.first().modifications,
             QList<LdapModification>{LdapModification(LdapModification::Replace, LdapAttribute("mail", QStringLiteral("m")))});
    // The executor itself changes nothing.
    QCOMPARE(valuesOf(ldap.read("uid=alice," + people), "mail"), QStringList{"alice@example.com"});
}

void tst_SqlStatementExecutors::updateMatchingNothing()
{
    SqlUpdateParser update;
    const QString sql = "update " + people + " set mail='m' where uid=nobody";
    update.parseUpdate(connection.get(), sql);
    // No match gives -1 and asks for no confirmation, yet the search is still written to the
    // history.
    QCOMPARE(update.execute(2, sql, 1000), -1);
    QCOMPARE(host.history.size(), 1);
    QCOMPARE(host.history.first().at(2), QStringLiteral("0 item(s) displayed"));
    QVERIFY(host.confirmations.isEmpty());
}

void tst_SqlStatementExecutors::updateParameterIsMatchedLiterally()
{
    SqlUpdateParser update;
    update.parseUpdate(connection.get(), "update " + people + " set mail=? where uid=?");
    update.setParameter(0, QStringLiteral("m"));
    // As a parameter the star is escaped in the filter, so it looks for a uid that is literally
    // "*" and finds none. Unescaped it would match every entry that has a uid.
    update.setParameter(1, QStringLiteral("*"));
    QCOMPARE(update.executeUpdate(), -1);
    // The statement is run again without a new parse: parameter 0 keeps its value and only
    // parameter 1 changes.
    update.setParameter(1, QStringLiteral("bob"));
    QCOMPARE(update.executeUpdate(), 1);
    // The first confirmation is for bob, so the run with the star asked for none.
    QCOMPARE(host.confirmations.first().dns, QStringList{"uid=bob," + people});
    // executeUpdate() leaves the history alone; the calls to execute() that are given the SQL text
    // record a row.
    QVERIFY(host.history.isEmpty());
}

void tst_SqlStatementExecutors::updateWithoutHostFails()
{
    // Without a host there is nobody to confirm the change, so the update has to fail and not go
    // ahead unconfirmed.
    connection->setChangeHost(nullptr);
    SqlUpdateParser update;
    update.parseUpdate(connection.get(), "update " + people + " set mail='m' where uid=alice");
    QVERIFY_THROWS_EXCEPTION(SqlException, update.executeUpdate());
}

void tst_SqlStatementExecutors::deleteFindsEntries()
{
    SqlDeleteParser remove;
    // The scope in the statement stands between delete and from, and overrides the default set in
    // init().
    const QString sql = "delete oneLevelScope from " + people + " where sn=Smith or sn=Jones";
    remove.parseDelete(connection.get(), sql);
    QCOMPARE(remove.execute(1, sql, 1000), 1);
    QCOMPARE(host.history.first().at(2), QStringLiteral("2 item(s) displayed"));
    QCOMPARE(host.confirmations.size(), 1);
    QVERIFY(!host.confirmations.first().update);
    QStringList dns = host.confirmations.first().dns;
    // A server may return entries in any order, so sort before comparing.
    dns.sort();
    QCOMPARE(dns, (QStringList{"uid=alice," + people, "uid=bob," + people}));
}

// Each row gives the ORDER BY text, the attribute the result must then follow, and the direction.
// A leading minus means descending, a column alias stands for its attribute, and a colon
// introduces a matching rule.
void tst_SqlStatementExecutors::selectSortsThroughServer_data()
{
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("sortedBy");
    QTest::addColumn<bool>("descending");
    QTest::newRow("ascending") << "uidNumber" << "uidNumber" << false;
    QTest::newRow("descending") << "-uidNumber" << "uidNumber" << true;
    QTest::newRow("alias") << "num" << "uidNumber" << false;
    QTest::newRow("matching rule") << "sn:caseIgnoreOrderingMatch" << "sn" << false;
    // " uidNumber" would reach the server as an attribute nobody has.
    QTest::newRow("second key trimmed") << "gidNumber,  uidNumber" << "uidNumber" << false;
}

void tst_SqlStatementExecutors::selectSortsThroughServer()
{
    QFETCH(QString, orderBy);
    QFETCH(QString, sortedBy);
    QFETCH(bool, descending);
    SqlSelectParser select;
    // Both uidNumber and sn are selected, because the rows check one or the other. The alias num
    // is used just for sorting; the values are read from the entry under the attribute's own name.
    select.parseSelect(connection.get(), "select uidNumber as num, sn from oneLevelScope;" + people
                                             + " where uid like '%' order by " + orderBy);
    QStringList values;
    for (const LdapEntry &entry : readAll(select.executeQuery().value()))
        values << valuesOf(entry, sortedBy).value(0);
    // Checked before the order, since an empty or one-entry result would count as sorted.
    QCOMPARE(values.size(), 12);
    QStringList sorted = values;
    const bool numeric = sortedBy == QLatin1String("uidNumber");
    // Numbers are compared as numbers, because as text "10" would come before "9", and names
    // without regard to case, to agree with the server's ordering rule. Comparing values instead
    // of entries leaves the order among entries with equal numbers open.
    std::sort(sorted.begin(), sorted.end(), [&](const QString &a, const QString &b) {
        const int order = numeric ? a.toInt() - b.toInt() : a.compare(b, Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
    QCOMPARE(values, sorted);
}

// The DN comes with each entry and is not an attribute, so selecting it alone must bring back no
// attributes. objectScope limits the search to the named entry itself.
void tst_SqlStatementExecutors::selectDnAsksForNoAttributes()
{
    SqlSelectParser select;
    select.parseSelect(connection.get(), "select dn from objectScope;uid=alice," + people);
    const QList<LdapEntry> entries = readAll(select.executeQuery().value());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().dn(), "uid=alice," + people);
    QVERIFY(entries.first().attributes().isEmpty());
}

void tst_SqlStatementExecutors::updateEntryModifies()
{
    LdapAttributeSet attributes;
    // The person class requires both cn and sn, so each entry is given them before it is added.
    attributes.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
    attributes.insert(LdapAttribute(QStringLiteral("sn"), QStringLiteral("x")));
    for (const char *cn : {"ue1", "ue2"}) {
        attributes.insert(LdapAttribute(QStringLiteral("cn"), QString::fromLatin1(cn)));
        ldap.add(LdapEntry(QStringLiteral("cn=%1,").arg(QLatin1String(cn)) + testBase(), attributes));
    }

    SqlUpdateEntryParser one;
    one.parseUpdateEntry(connection.get(), "update entry objectScope;cn=ue1," + testBase()
                                               + " do add set description=?, description = two"
                                                 " do replace set sn= ? do delete set seeAlso");
    // Parameters are numbered across all DO clauses of the statement: 0 is the added description,
    // 1 the replaced sn.
    one.setParameter(0, QStringLiteral("one"));
    one.setParameter(1, QStringLiteral("y"));
    // seeAlso is not there: the server refuses the whole modify.
    QVERIFY_THROWS_EXCEPTION(JdbcLdapSqlException, one.executeUpdate());
    // This works only if the refused modify left nothing behind. An LDAP modify applies as a whole
    // or not at all; had description=one been kept, adding it again would fail. Parsing again also
    // means setting the parameters again.
    one.parseUpdateEntry(connection.get(), "update entry objectScope;cn=ue1," + testBase()
                                               + " do add set description=?, description=two do replace set sn= ?");
    one.setParameter(0, QStringLiteral("one"));
    one.setParameter(1, QStringLiteral("y"));
    QCOMPARE(one.executeUpdate(), 1);
    const LdapEntry entry = ldap.read("cn=ue1," + testBase());
    QCOMPARE(valuesOf(entry, "description"), (QStringList{"one", "two"}));
    QCOMPARE(valuesOf(entry, "sn"), QStringList{"y"});

    SqlUpdateEntryParser many;
    // The star is part of the statement text here, so it acts as a wildcard and matches ue1 and
    // ue2, unlike a star given as a parameter.
    many.parseUpdateEntry(connection.get(), "update entry oneLevelScope;" + testBase()
                                                + " do replace set description=t where cn=ue*");
    // UPDATE ENTRY writes at once without the host and returns the number of entries changed, here
    // 2.
    QCOMPARE(many.executeUpdate(), 2);
    QCOMPARE(valuesOf(ldap.read("cn=ue2," + testBase()), "description"), QStringList{"t"});

    // A name=value under delete is refused before anything is sent.
    many.parseUpdateEntry(connection.get(), "update entry objectScope;cn=ue2," + testBase() + " do delete set description=t");
    QVERIFY_THROWS_EXCEPTION(SqlException, many.executeUpdate());
    // The value set by the previous statement is still there.
    QCOMPARE(valuesOf(ldap.read("cn=ue2," + testBase()), "description"), QStringList{"t"});
}

void tst_SqlStatementExecutors::ldapErrorsKeepTheirCode()
{
    SqlSelectParser select;
    select.parseSelect(connection.get(), QStringLiteral("select cn from ou=missing,dc=example,dc=com where cn=x"));
    SqlDeleteParser remove;
    remove.parseDelete(connection.get(), QStringLiteral("delete from ou=missing,dc=example,dc=com where cn=x"));
    try {
        // The base does not exist, so the search itself fails. The exception has to keep the LDAP
        // result code 32 and put its name at the start of the text.
        remove.execute(2, QStringLiteral("delete"), 10);
        QFAIL("no failure");
    } catch (const JdbcLdapSqlException &e) {
        QCOMPARE(e.getErrorCode(), 32);
        QCOMPARE(e.getSQLState(), QStringLiteral("ERROR"));
        QVERIFY(e.toString().startsWith(QStringLiteral("No Such Object (32) No Such Object -- ")));
    }
    // A failed search adds no history row, whereas a search that finds nothing adds one with 0
    // items.
    QVERIFY(host.history.isEmpty());
}

QTEST_GUILESS_MAIN(tst_SqlStatementExecutors)
#include "tst_SqlStatementExecutors.moc"
