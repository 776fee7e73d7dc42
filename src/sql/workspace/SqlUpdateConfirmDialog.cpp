#include "sql/workspace/SqlUpdateConfirmDialog.h"

#include "ldap/LdapConnection.h"
#include "sql/bridge/SqlUpdateExecutor.h"

SqlUpdateConfirmDialog::SqlUpdateConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows,
                                               LdapConnection *connection, SqlUpdateExecutor &executor,
                                               const QList<LdapModification> &modifications, SessionLog *log)
    : SqlChangeRunDialog(parent, rows, connection, executor, log,
                         {QStringLiteral("SQL Update"), QStringLiteral("Are you sure, you want to update?"),
                          QStringLiteral("item(s) found matching your query, Are you sure you want to update these "
                                         "records?"),
                          QStringLiteral("Item(s) Updated"), QStringLiteral("updated")})
    , m_modifications(modifications)
{
    build(QStringLiteral("images/PerformUpdate_64x64.bmp"));
}

void SqlUpdateConfirmDialog::apply(LdapConnection &connection, const QString &dn)
{
    connection.modify(dn, m_modifications);
}

QString SqlUpdateConfirmDialog::successLine(const QString &dn) const
{
    return QStringLiteral("Successfully updated ") + dn;
}

QString SqlUpdateConfirmDialog::failureLine(const QString &message, const QString &dn) const
{
    return QStringLiteral("Error: ") + message + QStringLiteral(" - Unable to update ") + dn;
}
