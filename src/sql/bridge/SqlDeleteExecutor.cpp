#include "sql/bridge/SqlDeleteExecutor.h"

#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlChangeHost.h"
#include "sql/bridge/SqlChangeRows.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlSearchExecutor.h"

int SqlDeleteExecutor::executeDelete(const SqlDeleteParser &statement, int scope, const QString &historyText,
                                     int maximum)
{
    const QList<SqlAffectedEntry> rows =
        SqlChangeRows::read(SqlSearchExecutor::searchWithLimits(statement, scope, maximum));
    SqlChangeRows::recordHistory(*statement.getConnection(), historyText, rows.size());
    return openDeleteDialog(rows, *statement.getConnection());
}

int SqlDeleteExecutor::executeDelete(const SqlDeleteParser &statement)
{
    return openDeleteDialog(SqlChangeRows::read(SqlSearchExecutor::searchForStatement(statement)),
                            *statement.getConnection());
}

int SqlDeleteExecutor::openDeleteDialog(const QList<SqlAffectedEntry> &rows, const JdbcLdapConnection &connection)
{
    if (rows.isEmpty())
        return -1;
    SqlChangeRows::hostOf(connection).confirmDelete(rows, connection.getLdapConnection(), *this);
    return 1;
}
