/*
 * Turns SQL text into a parsed statement and runs it as a query, a single change or a batch.
 * prepareSql leaves the parsed object in the shared member statement, and runUpdate and runQuery
 * work on whatever that member holds, so it must be set before either is called. The result set of
 * a query points back to this object without owning it, and is therefore closed before it is
 * replaced or this object ends.
 */
#include "sql/bridge/JdbcLdapStatement.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/SqlText.h"
#include "sql/bridge/SqlUpdateEntryParser.h"
#include "sql/bridge/SqlUpdateParser.h"

JdbcLdapStatement::JdbcLdapStatement(JdbcLdapConnection *connection) : connection(connection) {}

JdbcLdapStatement::~JdbcLdapStatement()
{
    // It answers for this statement (getStatement) no longer.
    if (resultSet)
        resultSet->markClosed();
}

void JdbcLdapStatement::prepareSql(const QString &sqlText)
{
    // The trimmed lower-case copy serves only to choose the parser. The cache and the parser get
    // the text as it was given.
    const QString probe = SqlText::lowerProbe(SqlText::trim(sqlText));
    const JdbcLdapConnection::CacheEntryPtr cached = connection->getCachedStatement(sqlText);

    std::shared_ptr<ParsedSqlStatement> parser;
    if (probe.startsWith(QLatin1String("select")))
        parser = std::make_shared<SqlSelectParser>();
    else if (probe.startsWith(QLatin1String("insert")))
        parser = std::make_shared<SqlInsertParser>();
    else if (probe.startsWith(QLatin1String("update entry")))
        parser = std::make_shared<SqlUpdateEntryParser>();
    else if (probe.startsWith(QLatin1String("delete")))
        parser = std::make_shared<SqlDeleteParser>();
    else if (probe.startsWith(QLatin1String("update")))
        parser = std::make_shared<SqlUpdateParser>();
    else
        throw SqlException(QStringLiteral("Opperation not suported"));

    // Unsupported text has thrown by now and left the earlier statement in place. From here on the
    // new parser is the current statement, even if its parsing throws.
    statement = parser;
    if (cached) {
        parser->parseCached(connection, sqlText, cached);
    } else {
        parser->parse(connection, sqlText);
        if (connection->isCachingStatements())
            connection->putCachedStatement(sqlText, parser->getCacheEntry());
    }
}

void JdbcLdapStatement::addBatch(const QString &sqlText)
{
    prepareSql(sqlText);
    if (!statement->isUpdate())
        throw SqlException(sqlText + QLatin1String(" is not an update"));
    // The batch shares the object with the member statement. The next prepareSql creates a new
    // parser, so statements already in the batch do not change.
    batch << statement;
}

QList<int> JdbcLdapStatement::executeBatch()
{
    const auto textOf = [](const ParsedSqlStatement &batched) {
        return batched.getCacheEntry() ? batched.getCacheEntry()->sqlText : QString();
    };
    // The whole batch is checked before the first change runs. An exception in the second loop
    // ends the batch without returning the counts gathered so far.
    for (const std::shared_ptr<ParsedSqlStatement> &batched : std::as_const(batch))
        if (!batched->isUpdate())
            throw SqlException(textOf(*batched) + QLatin1String(" is not an update"));
    QList<int> counts;
    for (const std::shared_ptr<ParsedSqlStatement> &batched : std::as_const(batch)) {
        // runUpdate works on the member, so each batched statement becomes the current one in
        // turn, and the last stays current afterwards.
        statement = batched;
        counts << runUpdate(textOf(*batched));
    }
    return counts;
}

int JdbcLdapStatement::executeUpdate(const QString &sqlText)
{
    prepareSql(sqlText);
    return runUpdate(sqlText);
}

int JdbcLdapStatement::runUpdate(const QString &sqlText)
{
    const std::optional<int> count = statement->executeUpdate();
    // A SELECT changes nothing: it must not pass for a change of 0 entries.
    if (!count)
        throw SqlException(sqlText + QLatin1String(" is not an update"));
    return *count;
}

std::shared_ptr<JdbcLdapResultSet> JdbcLdapStatement::executeQuery(const QString &sqlText)
{
    prepareSql(sqlText);
    return runQuery(sqlText);
}

std::shared_ptr<JdbcLdapResultSet> JdbcLdapStatement::runQuery(const QString &sqlText)
{
    // The search starts before the old result set is closed, so if it throws or gives no queue,
    // the earlier result set stays open and usable.
    const std::optional<LdapSearchQueue> queue = statement->executeQuery();
    if (!queue)
        throw SqlException(sqlText + QLatin1String(" is not a query"));
    const auto entry = statement->getCacheEntry();
    const QString base = entry ? entry->selectBase : QString();
    // Each query reads into a store of its own: the metadata taken from an
    // earlier result set keeps answering for that query's columns.
    if (resultSet)
        resultSet->markClosed();
    resultSet.reset();
    rowStore = std::make_shared<LdapRowStore>(connection);
    // With pre-fetching on, load reads the entire search and can throw. The old result set is gone
    // by then, so getResultSet() returns null until a query succeeds.
    rowStore->load(*queue, statement->isDnWanted(), base, connection->getBaseDn(),
                   entry ? entry->attributeToAlias : std::nullopt);
    resultSet = std::make_shared<JdbcLdapResultSet>(connection, this, rowStore, base);
    updateCount = -1;
    return resultSet;
}

bool JdbcLdapStatement::execute(const QString &sqlText)
{
    prepareSql(sqlText);
    // A change run as a query would fail or, for an INSERT, do nothing.
    if (statement->isUpdate()) {
        // Unlike runUpdate, a missing count is taken as 0 here instead of throwing.
        updateCount = statement->executeUpdate().value_or(0);
        return false;
    }
    runQuery(sqlText);
    return true;
}

void JdbcLdapStatement::cancel()
{
    throw SqlException(QStringLiteral("not implemented"));
}

void JdbcLdapStatement::getGeneratedKeys()
{
    throw SqlException(QStringLiteral("Not implemented"));
}
