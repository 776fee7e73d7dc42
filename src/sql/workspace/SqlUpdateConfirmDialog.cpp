/*
 * Supplies what makes the shared change run an UPDATE: the wording of the dialog and a
 * SqlChangeRun built from the modifications. The base class does the rest.
 */
#include "sql/workspace/SqlUpdateConfirmDialog.h"

#include "sql/bridge/SqlUpdateExecutor.h"

SqlUpdateConfirmDialog::SqlUpdateConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows,
                                               LdapConnection *connection, SqlUpdateExecutor &executor,
                                               const QList<LdapModification> &modifications, SessionLog *log)
    : SqlChangeRunDialog(parent, rows, connection, executor, log,
                         {QStringLiteral("SQL Update"), QStringLiteral("Are you sure, you want to update?"),
                          QStringLiteral("item(s) found matching your query, Are you sure you want to update these "
                                         "records?"),
                          QStringLiteral("Item(s) Updated"), QStringLiteral("updated")},
                         SqlChangeRun::update(modifications))
{
    // Called from the body, when the base already holds the wording and the run passed to it
    // above.
    build(QStringLiteral("images/PerformUpdate_64x64.bmp"));
}
