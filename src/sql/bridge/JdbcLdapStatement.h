#pragma once

#include "sql/bridge/JdbcLdapResultSet.h"
#include "sql/bridge/LdapRowStore.h"
#include "sql/bridge/ParsedSqlStatement.h"

#include <QList>
#include <QString>

#include <memory>

class JdbcLdapConnection;

// A statement of the standard database-connectivity shape over a bridge
// connection: it chooses the parser by the text's first words, reuses the
// connection's parse cache, and runs changes alone or in batches.
class JdbcLdapStatement
{
public:
    explicit JdbcLdapStatement(JdbcLdapConnection *connection);
    virtual ~JdbcLdapStatement();

    // Parses the text into getStatement(): "select", "insert", "update entry",
    // "delete", "update", tested in that order on the trimmed lower-case
    // text's beginning; anything else fails with "Opperation not suported".
    void prepareSql(const QString &sqlText);
    ParsedSqlStatement *getStatement() const { return statement.get(); }

    // Fails with "<text> is not an update" for a SELECT.
    void addBatch(const QString &sqlText);
    void clearBatch() { batch.clear(); }
    // Every batched statement's count, in the order added; the batch stays.
    // A SELECT in the batch (a prepared one may be added) fails the batch
    // with "<text> is not an update" before any of its changes is made.
    QList<int> executeBatch();
    // The change's count; a SELECT fails with "<text> is not an update".
    int executeUpdate(const QString &sqlText);
    // A SELECT's rows, read from the search as the result set moves; the
    // statement keeps the result set (getResultSet) until the next query.
    // That query, or the statement's end, closes it: a caller that still
    // holds it gets "ResultSet is closed" from every call.
    // A change statement fails: an UPDATE with "UPDATE can not execute a
    // query", the others with "<text> is not a query".
    std::shared_ptr<JdbcLdapResultSet> executeQuery(const QString &sqlText);
    // A SELECT runs as a query (true, its rows in getResultSet); a change
    // statement runs as an update (false, its count in getUpdateCount).
    bool execute(const QString &sqlText);
    std::shared_ptr<JdbcLdapResultSet> getResultSet() const { return resultSet; }
    // The count of the change execute ran last, -1 otherwise.
    int getUpdateCount() const { return updateCount; }
    // Every statement has one result: there is never a further one.
    bool getMoreResults() { return false; }
    // A running search cannot be stopped through the statement: fails with
    // "not implemented".
    void cancel();
    void close() {}
    void clearWarnings() {}
    // Fails with "Not implemented".
    void getGeneratedKeys();
    int getFetchDirection() const { return -1; }
    int getFetchSize() const { return -1; }
    int getMaxFieldSize() const { return -1; }
    int getResultSetConcurrency() const { return -1; }
    int getResultSetHoldability() const { return -1; }
    int getResultSetType() const { return -1; }
    void setCursorName(const QString &) {}
    void setEscapeProcessing(bool) {}
    void setFetchDirection(int) {}
    void setMaxFieldSize(int) {}

    JdbcLdapConnection *getConnection() const { return connection; }
    int getMaxRows() const { return maxRows; }
    void setMaxRows(int rows) { maxRows = rows; }
    void setFetchSize(int rows) { maxRows = rows; }
    int getQueryTimeout() const { return queryTimeout; }
    void setQueryTimeout(int seconds) { queryTimeout = seconds; }

protected:
    // Loads the row store from the parsed statement's query and makes the
    // result set over it.
    std::shared_ptr<JdbcLdapResultSet> runQuery(const QString &sqlText);
    // Runs the prepared statement as an update: the entries it changed; a
    // SELECT throws "<sqlText> is not an update".
    int runUpdate(const QString &sqlText);

    QList<std::shared_ptr<ParsedSqlStatement>> batch;
    std::shared_ptr<ParsedSqlStatement> statement;
    JdbcLdapConnection *connection;
    std::shared_ptr<LdapRowStore> rowStore; // the last query's
    std::shared_ptr<JdbcLdapResultSet> resultSet;
    int updateCount = -1;

private:
    int maxRows = -1;
    int queryTimeout = -1;
};
