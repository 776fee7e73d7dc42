#include "sql/workspace/SqlDeleteConfirmDialog.h"

#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"
#include "sql/bridge/SqlDeleteExecutor.h"

SqlDeleteConfirmDialog::SqlDeleteConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows,
                                               LdapConnection *connection, SqlDeleteExecutor &executor,
                                               SessionLog *log)
    : SqlChangeRunDialog(parent, rows, connection, executor, log,
                         {QStringLiteral("SQL Delete"), QStringLiteral("Are you sure, you want to delete? "),
                          QStringLiteral("item(s) found matching your query, Are you sure you want to delete these "
                                         "records?"),
                          QStringLiteral("Item(s) Deleted"), QStringLiteral("deleted")})
{
    build(QString());
}

void SqlDeleteConfirmDialog::apply(LdapConnection &connection, const QString &dn)
{
    connection.remove(dn);
}

QString SqlDeleteConfirmDialog::successLine(const QString &dn) const
{
    return QStringLiteral("Successfully deleted ") + dn;
}

QString SqlDeleteConfirmDialog::failureLine(const QString &message, const QString &dn) const
{
    return QStringLiteral("Error: ") + message + QStringLiteral(" - Unable to delete ") + dn;
}

QString SqlDeleteConfirmDialog::logLine(const QString &line) const
{
    return SessionLog::timestampPrefix() + line + QLatin1Char('\n');
}
