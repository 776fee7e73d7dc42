#pragma once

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
    QList<int> executeBatch();
    // The change's count; a SELECT fails with "<text> is not an update".
    int executeUpdate(const QString &sqlText);

    JdbcLdapConnection *getConnection() const { return connection; }
    int getMaxRows() const { return maxRows; }
    void setMaxRows(int rows) { maxRows = rows; }
    void setFetchSize(int rows) { maxRows = rows; }
    int getQueryTimeout() const { return queryTimeout; }
    void setQueryTimeout(int seconds) { queryTimeout = seconds; }

private:
    QList<std::shared_ptr<ParsedSqlStatement>> batch;
    std::shared_ptr<ParsedSqlStatement> statement;
    JdbcLdapConnection *connection;
    int maxRows = -1;
    int queryTimeout = -1;
};
