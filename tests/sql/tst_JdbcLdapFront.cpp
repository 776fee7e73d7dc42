/*
 * Runs the SQL bridge the way an application would, from the driver registry through connections
 * and statements to result sets and metadata, against entries it places in a test directory. A
 * root LdapConnection outside the bridge creates those entries, checks the effect of changes and
 * cleans up, while a new bridge connection is opened wherever a test needs one. The longer test
 * bodies are private methods called from a slot that turns exceptions into test failures. The
 * entries made at the start are shared by the later tests, and their values are chosen so that
 * column types, missing values and multiple values can be told apart.
 */
#include "RootConnection.h"
#include "TestServer.h"

#include "ldap/LdapConnection.h"
#include "sql/bridge/JdbcLdapDatabaseMetaData.h"
#include "sql/bridge/JdbcLdapDriver.h"
#include "sql/bridge/JdbcLdapPreparedStatement.h"
#include "sql/bridge/JdbcLdapResultSet.h"
#include "sql/bridge/SqlValueText.h"

#include "SqlTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using Properties = JdbcLdapConnection::Properties;

// A program that uses the bridge only through its driver, statements,
// result sets and metadata, on the fixture's directory.
class tst_JdbcLdapFront : public QObject
{
    Q_OBJECT

    const TestServer &s = TestServer::shared();
    // Works beside the bridge, so a mistake in the bridge can't hide itself when entries are
    // prepared or read back.
    LdapConnection m_admin;
    QTemporaryDir m_dir;

    QString base() const { return QStringLiteral("ou=test-JdbcLdapFront,") + s.baseDn; }
    // The query follows the base DN directly, so the caller supplies the question mark. The last
    // two values go through a single arg() call, which replaces both in one pass, so a percent
    // sign in the DN can't be taken for another marker.
    QString url(const QString &query = QString()) const
    {
        return QStringLiteral("jdbc:ldap://%1:%2/%3%4").arg(s.host).arg(s.port).arg(s.baseDn, query);
    }
    std::unique_ptr<JdbcLdapConnection> connect(Properties more = {})
    {
        // A named list is needed here because getConnection() writes the properties it finds in
        // the URL into the list it is given.
        Properties properties{{"user", s.rootDn}, {"password", s.rootPassword}, {"SEARCH_SCOPE", "oneLevelScope"}};
        // The properties form a list of pairs, so this appends and doesn't replace. The tests pass
        // keys that the defaults above don't contain, which keeps each key single.
        properties += more;
        return SqlDriverRegistry::getConnection(url(), properties);
    }
    // inetOrgPerson requires both cn and sn, so one argument fills the two. Everything else a test
    // needs comes in through the list.
    void addEntry(const QString &cn, const QList<LdapAttribute> &more)
    {
        LdapAttributeSet attributes;
        attributes.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("inetOrgPerson")));
        attributes.insert(LdapAttribute(QStringLiteral("cn"), cn));
        attributes.insert(LdapAttribute(QStringLiteral("sn"), cn));
        for (const LdapAttribute &a : more)
            attributes.insert(a);
        m_admin.add(LdapEntry(QStringLiteral("cn=%1,%2").arg(cn, base()), attributes));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(s.isValid(), "the slapd fixture did not run");
        connectAsRoot(m_admin, s);
        // A run that broke off before cleanupTestCase leaves its subtree behind, and creating it
        // again would then fail. On a fresh server there is nothing to remove, and the resulting
        // LdapException is no problem.
        try {
            removeTestSubtree(m_admin, base());
        } catch (const LdapException &) {
        }
        createTestSubtree(m_admin, base(), QStringLiteral("test-JdbcLdapFront"));
        // The values are plain strings in the directory. They are written in the form of a date, a
        // time and a whole number so that the bridge can derive column types from them.
        addEntry(QStringLiteral("typed"), {LdapAttribute(QStringLiteral("description"), QStringLiteral("2008-03-25")),
                                           LdapAttribute(QStringLiteral("title"), QStringLiteral("12:30:00")),
                                           LdapAttribute(QStringLiteral("employeeNumber"), QStringLiteral("42"))});
        // Has a number but no title. The test for missing values needs exactly that combination.
        addEntry(QStringLiteral("plain"), {LdapAttribute(QStringLiteral("employeeNumber"), QStringLiteral("7"))});
        // Has two mail values but no employeeNumber, so a condition that asks for any
        // employeeNumber finds typed and plain and passes over this one.
        addEntry(QStringLiteral("multi"),
                 {LdapAttribute(QStringLiteral("mail"), QStringList{QStringLiteral("m1"), QStringLiteral("m2")})});
    }

    void cleanupTestCase() { removeTestSubtree(m_admin, base()); }

    void driverAcceptsItsUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ldap") << "jdbc:ldap://host:389/o=x" << true;
        QTest::newRow("letter case") << "JDBC:LDAP://host" << true;
        QTest::newRow("spml") << "jdbc:spml://host" << true;
        QTest::newRow("plain ldap") << "ldap://host" << false;
        // Shorter than the prefix it is compared with; it must be turned down like any other
        // foreign URL.
        QTest::newRow("short") << "jdbc:ld" << false;
    }

    void driverAcceptsItsUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(JdbcLdapDriver().acceptsURL(url), accepted);
    }

    void driverSetsTheUrlsProperties()
    {
        // SEARCH_SCOPE is given here with another value than in the URL, to see which of the two
        // wins.
        Properties properties{{"user", s.rootDn}, {"password", s.rootPassword}, {"SEARCH_SCOPE", "objectScope"}};
        // In the query, a double ampersand separates the properties and the first := separates a
        // name from its value. So a:=b:=c is the property a with the value b:=c.
        std::unique_ptr<JdbcLdapConnection> connection = SqlDriverRegistry::getConnection(
            url(QStringLiteral("?SEARCH_SCOPE:=oneLevelScope&&CACHE_STATEMENTS:=true&a:=b:=c")), properties);
        QVERIFY(connection);
        // The connection reports the URL without its query; the properties have been taken out of
        // it.
        QCOMPARE(connection->getUrl(), url());
        QCOMPARE(connection->getDefaultSearchScope(), QStringLiteral("oneLevelScope"));
        QVERIFY(connection->isCachingStatements());
        // The caller's own list has been changed: it now carries what the URL said, and the
        // connection uses the URL's oneLevelScope instead of objectScope.
        QVERIFY(properties.contains(QPair<QString, QString>("SEARCH_SCOPE", "oneLevelScope")));
        QVERIFY(properties.contains(QPair<QString, QString>("a", "b:=c")));
        // A URL that the driver doesn't accept gives a null pointer and no exception, so callers
        // have to test the result.
        QVERIFY(!SqlDriverRegistry::getConnection(QStringLiteral("ldap://host"), properties));
        const QList<DriverPropertyInfo> info = JdbcLdapDriver::getPropertyInfo();
        QCOMPARE(info.size(), 5);
        QCOMPARE(info.at(3).name, QStringLiteral("SEARCH_SCOPE"));
        QCOMPARE(connection->getMetaData()->getURL(), url());
    }

    void queriesGiveTypedColumnsAndACursor()
    {
        // The body is in a private method, which Qt Test doesn't run as a test by itself. An
        // exception from it is caught here so that its text reaches the report.
        try {
            typedColumnsAndCursor();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

private:
    void typedColumnsAndCursor()
    {
        std::unique_ptr<JdbcLdapConnection> connection = connect({{"PRE_FETCH", "false"}});
        std::unique_ptr<JdbcLdapPreparedStatement> select = connection->prepareStatement(
            QStringLiteral("select cn,description,title,employeeNumber from ") + base() + " where cn=?");
        // Parameters are numbered from 1. The question mark stands without quotes, also for text.
        select->setString(1, QStringLiteral("typed"));
        const std::shared_ptr<JdbcLdapResultSet> rows = select->executeQuery();
        // A new result set stands before its first row: it reports row 0, and reading a value
        // throws until next() has been called.
        QCOMPARE(messageOf([&] { rows->getString(1); }), QStringLiteral("Invalid row position"));
        QCOMPARE(rows->getRow(), 0);
        QVERIFY(rows->next());
        const auto meta = rows->getMetaData();
        QCOMPARE(meta->getColumnCount(), 4);
        // The type comes from the values found and not from the schema: 2008-03-25 makes
        // description a DATE. The same employeeNumber that is INTEGER here with 42 is DOUBLE in
        // changeTheDirectory, where the value is 3.0. The column numbers are looked up by name, so
        // the test doesn't depend on their order.
        QCOMPARE(meta->getColumnTypeName(rows->findColumn(QStringLiteral("description"))), QStringLiteral("DATE"));
        QCOMPARE(meta->getColumnTypeName(rows->findColumn(QStringLiteral("title"))), QStringLiteral("TIME"));
        QCOMPARE(meta->getColumnTypeName(rows->findColumn(QStringLiteral("employeeNumber"))), QStringLiteral("INTEGER"));
        QCOMPARE(meta->getColumnTypeName(rows->findColumn(QStringLiteral("cn"))), QStringLiteral("VARCHAR"));
        QCOMPARE(rows->getDate(QStringLiteral("description")), QDate(2008, 3, 25));
        QCOMPARE(rows->getTime(QStringLiteral("title")), QTime(12, 30, 0));
        QCOMPARE(rows->getInt(QStringLiteral("employeeNumber")), 42);
        // Text that can't be converted throws an error of its own kind; it doesn't quietly become
        // 0 or an invalid date.
        QVERIFY_THROWS_EXCEPTION(NumberFormatError, rows->getInt(QStringLiteral("cn")));
        QVERIFY_THROWS_EXCEPTION(DateFormatError, rows->getDate(QStringLiteral("cn")));
        // 0 can stand for an unknown name because columns are numbered from 1. Passing that 0 on
        // to getString() gives the message in the next check.
        QCOMPARE(rows->findColumn(QStringLiteral("nothing")), 0);
        QCOMPARE(messageOf([&] { rows->getString(0); }), QStringLiteral("Field 0 Does not Exist"));
        QCOMPARE(messageOf([&] { rows->moveToInsertRow(); }), QStringLiteral("Not Implemented"));
        QCOMPARE(messageOf([&] { rows->updateString(1, "x"); }), QStringLiteral("Not implemented"));

        // Past the end no row; previous makes the last one current again.
        QVERIFY(!rows->next());
        QCOMPARE(messageOf([&] { rows->getString(1); }), QStringLiteral("Invalid row position"));
        QVERIFY(rows->previous());
        QCOMPARE(rows->getString(QStringLiteral("cn")), QStringLiteral("typed"));
        // Rows count from 1 as well, so position 0 is refused. With a single row, absolute(1) and
        // last() lead to the same place.
        QVERIFY(!rows->absolute(0));
        QVERIFY(rows->absolute(1));
        QCOMPARE(rows->getRow(), 1);
        QVERIFY(rows->last());
        QVERIFY(rows->isLast());

        // A row without a value of a known column reads "" and says so.
        std::unique_ptr<JdbcLdapStatement> statement = connection->createStatement();
        // The star asks for entries that have any employeeNumber at all, which are typed and
        // plain.
        const std::shared_ptr<JdbcLdapResultSet> two = statement->executeQuery(
            QStringLiteral("select cn,title from ") + base() + " where employeeNumber=*");
        QStringList seen;
        while (two->next()) {
            seen << two->getString(QStringLiteral("cn"));
            if (two->getString(QStringLiteral("cn")) == QLatin1String("plain")) {
                // A null string and an empty one compare equal in Qt, so this check alone doesn't
                // show that the value is missing.
                QCOMPARE(two->getString(QStringLiteral("title")), QString());
                // wasNull() refers to the value read last, so it has to be asked right after the
                // title and before another column is read.
                QVERIFY(two->wasNull());
            }
        }
        QCOMPARE(seen.size(), 2);
    }

private Q_SLOTS:
    void multiValuesByRowMode_data()
    {
        QTest::addColumn<Properties>("mode");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("rows");
        // By default each value gets a numbered column, counted from 0. The bar in the expected
        // text is put in by the test when it joins mail_0 and mail_1; the brackets in the next
        // rows come from the bridge.
        QTest::newRow("numbered columns") << Properties{} << QStringList{"cn", "mail_0", "mail_1"}
                                          << QStringList{"multi m1|m2"};
        QTest::newRow("concatenated") << Properties{{"CONCAT_ATTS", "true"}} << QStringList{"cn", "mail"}
                                      << QStringList{"multi [m1][m2]"};
        QTest::newRow("a row per value") << Properties{{"EXP_ROWS", "true"}} << QStringList{"cn", "mail"}
                                         << QStringList{"multi m1", "multi m2"};
        // When both modes are on, concatenation wins: the values share one column, and the entry
        // isn't spread over two rows.
        QTest::newRow("both: one row") << Properties{{"EXP_ROWS", "true"}, {"CONCAT_ATTS", "true"}}
                                       << QStringList{"cn", "mail"} << QStringList{"multi [m1][m2]"};
    }

    void multiValuesByRowMode()
    {
        QFETCH(Properties, mode);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, rows);
        std::unique_ptr<JdbcLdapConnection> connection = connect(mode);
        std::unique_ptr<JdbcLdapStatement> statement = connection->createStatement();
        const std::shared_ptr<JdbcLdapResultSet> result =
            statement->executeQuery(QStringLiteral("select cn,mail from ") + base() + " where cn=multi");
        const auto meta = result->getMetaData();
        QStringList names;
        for (int i = 1; i <= meta->getColumnCount(); ++i)
            names << meta->getColumnName(i);
        // Sorted because the order of the columns isn't under test. The expected lists are written
        // in alphabetical order to match.
        names.sort();
        QCOMPARE(names, columns);
        QStringList got;
        while (result->next()) {
            // With numbered columns there is no plain mail column. Reading it by name then gives
            // an empty string and doesn't throw, which is the sign to join the numbered ones
            // instead.
            QString mail = result->getString(QStringLiteral("mail"));
            if (mail.isEmpty())
                mail = result->getString(QStringLiteral("mail_0")) + '|' + result->getString(QStringLiteral("mail_1"));
            got << result->getString(QStringLiteral("cn")) + ' ' + mail;
        }
        // Here the order does count: with a row for each value, m1 has to come before m2.
        QCOMPARE(got, rows);
    }

    void preparedStatementsChangeTheDirectory()
    {
        try {
            changeTheDirectory();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

private:
    void changeTheDirectory()
    {
        std::unique_ptr<JdbcLdapConnection> connection = connect();
        const QString dn = QStringLiteral("cn=made,") + base();
        std::unique_ptr<JdbcLdapPreparedStatement> insert = connection->prepareStatement(
            QStringLiteral("insert into ") + dn + " (objectClass,cn,sn,employeeNumber) values (?,?,?,?)");
        insert->setString(1, QStringLiteral("inetOrgPerson"));
        insert->setString(2, QStringLiteral("made"));
        insert->setString(3, QStringLiteral("Made"));
        // The number is stored as the text 3.0, decimal point included. The string and type checks
        // further down depend on it.
        insert->setDouble(4, 3.0);
        // execute() returns true when there is a result set to fetch and false after a change. The
        // number of entries changed must then be asked for separately.
        QVERIFY(!insert->execute());
        QCOMPARE(insert->getUpdateCount(), 1);
        QVERIFY(!insert->getMoreResults());

        // A change run through execute is an update: false, and it is done.
        std::unique_ptr<JdbcLdapPreparedStatement> update = connection->prepareStatement(
            QStringLiteral("update entry objectScope;") + dn + " do replace set sn=?");
        // The number is bound as its text 99, so it fits sn, and getInt() can read it back later.
        update->setInt(1, 99);
        QVERIFY(!update->execute());
        QCOMPARE(update->getUpdateCount(), 1);

        std::unique_ptr<JdbcLdapPreparedStatement> select = connection->prepareStatement(
            QStringLiteral("select sn,employeeNumber from ") + base() + " where cn=?");
        select->setString(1, QStringLiteral("made"));
        QVERIFY(select->execute());
        const std::shared_ptr<JdbcLdapResultSet> rows = select->getResultSet();
        QVERIFY(rows->next());
        QCOMPARE(rows->getInt(QStringLiteral("sn")), 99);
        QCOMPARE(rows->getString(QStringLiteral("employeeNumber")), QStringLiteral("3.0"));
        // The metadata comes from the statement and the column number from its result set. Both
        // belong to the same query, so the number fits.
        QCOMPARE(select->getMetaData()->getColumnTypeName(rows->findColumn(QStringLiteral("employeeNumber"))),
                 QStringLiteral("DOUBLE"));

        // A stream binds as many characters as asked, the rest U+0000.
        QBuffer three;
        three.setData("abc");
        // The buffer holds 3 characters and 5 are asked for, so cn is compared with abc followed
        // by two U+0000. No entry has that name: the query succeeds and its result is empty. The
        // same prepared select runs again here with only its parameter changed.
        select->setCharacterStream(1, &three, 5);
        QVERIFY(select->executeQuery());
        QVERIFY(!select->getResultSet()->next());

        std::unique_ptr<JdbcLdapStatement> statement = connection->createStatement();
        const QString selectText = QStringLiteral("select cn from ") + base();
        // The error repeats the SQL text, so a caller can see which statement was refused.
        QCOMPARE(messageOf([&] { statement->executeUpdate(selectText); }), selectText + " is not an update");
        QCOMPARE(messageOf([&] { statement->cancel(); }), QStringLiteral("not implemented"));
        QCOMPARE(messageOf([&] { connection->prepareCall(QStringLiteral("call x")); }),
                 QStringLiteral("LDAP Does Not Support Stored Procedures"));
        // UPDATE and DELETE are confirmed entry by entry where the SQL tab
        // runs them; with nothing to confirm them they refuse.
        QCOMPARE(messageOf([&] { statement->execute(QStringLiteral("delete from ") + base() + " where cn=made"); }),
                 QStringLiteral("Nothing can confirm this change: run it from the SQL tab"));
        // The refused delete has left the entry in place, so the root connection removes it here.
        // If an earlier check fails, this line isn't reached and cleanupTestCase takes the entry
        // away with the subtree.
        m_admin.remove(dn);
    }

private Q_SLOTS:
    void nullsBatchesAndClosedResultSets()
    {
        // A failed check in nullsAndBatches() returns from that method alone, so
        // closedResultSets() still runs. An exception skips it.
        try {
            nullsAndBatches();
            closedResultSets();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

private:
    // A null binds no value: the statement does not run with an empty one.
    // A query in a batch fails the batch instead of counting no change.
    void nullsAndBatches()
    {
        std::unique_ptr<JdbcLdapConnection> connection = connect();
        std::unique_ptr<JdbcLdapPreparedStatement> select =
            connection->prepareStatement(QStringLiteral("select cn from ") + base() + " where cn=?");
        // Here the null is set with a type code and for the update below without one. Either way
        // the parameter counts as unset.
        select->setNull(1, 12);
        // The message counts parameters from 0, whereas the setters count from 1: parameter 0 is
        // the one set by setNull(1).
        QCOMPARE(messageOf([&] { select->executeQuery(); }), QStringLiteral("No value set for parameter 0"));
        // An invalid QVariant counts as null too, so it is no way around the check.
        select->setObject(1, QVariant());
        QCOMPARE(messageOf([&] { select->executeQuery(); }), QStringLiteral("No value set for parameter 0"));

        const QString dn = QStringLiteral("cn=typed,") + base();
        std::unique_ptr<JdbcLdapPreparedStatement> update =
            connection->prepareStatement(QStringLiteral("update entry objectScope;") + dn + " do replace set title=?");
        update->setNull(1);
        QCOMPARE(messageOf([&] { update->executeUpdate(); }), QStringLiteral("No value set for parameter 0"));
        // Read over the root connection: the title still has the value from initTestCase, so the
        // refused update changed nothing.
        QCOMPARE(m_admin.read(dn, {QStringLiteral("title")}).attributes().find(QStringLiteral("title"))->stringValues(),
                 QStringList{QStringLiteral("12:30:00")});

        select->setString(1, QStringLiteral("typed"));
        // Unlike addBatch() with a text on a plain statement, adding a prepared query succeeds and
        // the refusal comes from executeBatch(). The message shows the text as prepared, with the
        // question mark in place of the bound value.
        select->addBatch();
        QCOMPARE(messageOf([&] { select->executeBatch(); }),
                 QStringLiteral("select cn from ") + base() + " where cn=? is not an update");
    }

    // A new query, or the statement's end, closes the result set a caller
    // still holds: it answers "ResultSet is closed", never freed rows.
    void closedResultSets()
    {
        std::unique_ptr<JdbcLdapConnection> connection = connect();
        std::unique_ptr<JdbcLdapStatement> statement = connection->createStatement();
        const auto first = statement->executeQuery(QStringLiteral("select cn from ") + base() + " where cn=typed");
        QVERIFY(first->next());
        // Running a second query on the same statement is what closes the first result set,
        // although the test still holds a pointer to it.
        const auto second = statement->executeQuery(QStringLiteral("select cn from ") + base() + " where cn=plain");
        const QString closed = QStringLiteral("ResultSet is closed");
        QCOMPARE(messageOf([&] { first->getString(1); }), closed);
        QCOMPARE(messageOf([&] { first->next(); }), closed);
        QCOMPARE(messageOf([&] { first->last(); }), closed);
        QCOMPARE(messageOf([&] { first->getRow(); }), closed);
        QCOMPARE(messageOf([&] { first->getMetaData(); }), closed);
        QCOMPARE(messageOf([&] { first->getStatement(); }), closed);
        // Closing a result set that is already closed must not throw, nor may it disturb the
        // second one, which is read next.
        first->close();
        QVERIFY(second->next());
        QCOMPARE(second->getString(QStringLiteral("cn")), QStringLiteral("plain"));

        // The metadata stays with its own query's columns.
        const auto columns = second->getMetaData();
        const int count = columns->getColumnCount();
        // Destroys the statement while its result set and the metadata are still held. The result
        // set has to notice this, while the metadata must go on answering without the statement.
        statement.reset();
        QCOMPARE(messageOf([&] { second->getString(1); }), closed);
        QCOMPARE(messageOf([&] { second->isAfterLast(); }), closed);
        QCOMPARE(columns->getColumnCount(), count);
        QCOMPARE(columns->getColumnName(1), QStringLiteral("cn"));
    }

private Q_SLOTS:
    void columnsOfTheTableDefinitions()
    {
        const QString path = m_dir.filePath(QStringLiteral("tables.properties"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("numTables=2\n"
                   "table.0.name=people\n"
                   "table.0.base=ou=People,dc=example,dc=com\n"
                   "table.0.scope=oneLevelScope\n"
                   "table.0.ocs=person\n"
                   "table.1.name=units\n"
                   "table.1.base=dc=example,dc=com\n"
                   "table.1.scope=oneLevelScope\n"
                   "table.1.ocs=organizationalUnit\n");
        // Flushes the text to disk. The connection opened next reads the file by its path and
        // would otherwise find it incomplete.
        file.close();
        std::unique_ptr<JdbcLdapConnection> connection = connect({{"TABLE_DEF", path}});
        const auto meta = connection->getMetaData();
        // Collects the matches as table.column, in the order they are delivered. A value that
        // isn't there becomes a question mark, so a wrong key shows up as a failed comparison.
        const auto columnsOf = [&](const QString &tables, const QString &columns) {
            std::unique_ptr<ObjRS> rows = meta->getColumns(QString(), QString(), tables, columns);
            QStringList found;
            while (rows->next())
                found << rows->getString(QStringLiteral("TABLE_NAME")).value_or("?") + '.'
                             + rows->getString(QStringLiteral("COLUMN_NAME")).value_or("?");
            return found;
        };
        const QStringList all = columnsOf(QStringLiteral("%"), QStringLiteral("%"));
        QVERIFY(all.contains(QStringLiteral("people.sn")));
        QVERIFY(all.contains(QStringLiteral("units.ou")));
        const QStringList people = columnsOf(QStringLiteral("pe%"), QStringLiteral("%"));
        // all_of is true for an empty list, so without this check a pattern that matches nothing
        // would pass the next line.
        QVERIFY(!people.isEmpty());
        QVERIFY(std::all_of(people.cbegin(), people.cend(), [](const QString &c) { return c.startsWith("people."); }));
        // The percent sign stands for any text, so pe% and the full name people must give the same
        // list in the same order. Letters must match in case: People finds nothing.
        QCOMPARE(columnsOf(QStringLiteral("people"), QStringLiteral("%")), people);
        QCOMPARE(columnsOf(QStringLiteral("People"), QStringLiteral("%")), QStringList());
        QCOMPARE(columnsOf(QStringLiteral("people"), QStringLiteral("sn")), QStringList{"people.sn"});
        // The result is a null pointer, not an empty set of rows, so a caller can't iterate over
        // it without testing it first.
        QVERIFY(!meta->getTables());
        QCOMPARE(meta->getMaxStatementLength(), 1024);
        std::unique_ptr<ObjRS> rows = meta->getColumns(QString(), QString(), QStringLiteral("people"), QStringLiteral("sn"));
        // The metadata reports the keys in lower case; values are read by the keys themselves.
        QCOMPARE(rows->getMetaData()->getColumnName(4), QStringLiteral("column_name"));
        QCOMPARE(rows->getString(QStringLiteral("column_name")), std::nullopt);
    }
};

// Defines a main() of its own, so this test and the one for JdbcLdapConnection have to be built as
// separate programs.
QTEST_GUILESS_MAIN(tst_JdbcLdapFront)
#include "tst_JdbcLdapFront.moc"
