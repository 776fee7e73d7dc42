#pragma once

#include "sql/bridge/SqlAffectedEntry.h"

#include <QList>
#include <QString>

class JdbcLdapConnection;
class SqlDeleteParser;

// Finds the entries a DELETE selects, records the statement in the SQL
// history and hands them to the confirmation run, which deletes them and
// counts here.
class SqlDeleteExecutor
{
public:
    // 1 when the confirmation was shown, -1 when nothing matched.
    int executeDelete(const SqlDeleteParser &statement, int scope, const QString &historyText, int maximum);
    int executeDelete(const SqlDeleteParser &statement);
    int openDeleteDialog(const QList<SqlAffectedEntry> &rows, const JdbcLdapConnection &connection);

    int successCount() const { return m_successCount; }
    int errorCount() const { return m_errorCount; }
    void countSuccess() { ++m_successCount; }
    void countError() { ++m_errorCount; }

private:
    int m_successCount = 0;
    int m_errorCount = 0;
};
