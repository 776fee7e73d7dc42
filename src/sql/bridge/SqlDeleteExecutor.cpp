/*
 * Runs a DELETE in two stages: the search is read completely into rows, then the rows go to the
 * host for confirmation. Both executeDelete forms end in openDeleteDialog, but only the one with a
 * history text records the run.
 */
#include "sql/bridge/SqlDeleteExecutor.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlChangeHost.h"
#include "sql/bridge/SqlChangeRows.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlSearchExecutor.h"

int SqlDeleteExecutor::executeDelete(const SqlDeleteParser &statement, int scope, const QString &historyText,
                                     int maximum)
{
    QStringList skipped;
    const QList<SqlAffectedEntry> rows =
        SqlChangeRows::read(SqlSearchExecutor::searchWithLimits(statement, scope, maximum), skipped);
    // Recorded before the confirmation opens, and also when no row matched; a search that throws
    // leaves no history row.
    SqlChangeRows::recordHistory(*statement.getConnection(), historyText, rows.size());
    return openDeleteDialog(rows, skipped, *statement.getConnection());
}

int SqlDeleteExecutor::executeDelete(const SqlDeleteParser &statement)
{
    QStringList skipped;
    const QList<SqlAffectedEntry> rows = SqlChangeRows::read(SqlSearchExecutor::searchForStatement(statement), skipped);
    return openDeleteDialog(rows, skipped, *statement.getConnection());
}

int SqlDeleteExecutor::openDeleteDialog(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                                        const JdbcLdapConnection &connection)
{
    // Checked before the host is asked for, so a DELETE that matches nothing returns -1 even on a
    // connection without a host.
    if (rows.isEmpty())
        return -1;
    SqlChangeRows::hostOf(connection).confirmDelete(rows, skippedReferences, connection.getLdapConnection(), *this);
    return 1;
}
