#pragma once

#include "sql/bridge/SqlAffectedEntry.h"
#include "sql/bridge/SqlRunCounts.h"

#include <QList>
#include <QString>
#include <QStringList>

class JdbcLdapConnection;
class SqlDeleteParser;

// Finds the entries a DELETE selects, records the statement in the SQL
// history and hands them to the confirmation run, which deletes them and
// counts here.
class SqlDeleteExecutor : public SqlRunCounts
{
public:
    // 1 when the confirmation was shown, -1 when nothing matched.
    int executeDelete(const SqlDeleteParser &statement, int scope, const QString &historyText, int maximum);
    int executeDelete(const SqlDeleteParser &statement);
    int openDeleteDialog(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                         const JdbcLdapConnection &connection);
};
