/*
 * Supplies the delete wording and the delete change to the shared run dialog, with the executor
 * itself serving as the counts that the run updates.
 */
#include "sql/workspace/SqlDeleteConfirmDialog.h"

#include "sql/bridge/SqlDeleteExecutor.h"

SqlDeleteConfirmDialog::SqlDeleteConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows,
                                               LdapConnection *connection, SqlDeleteExecutor &executor,
                                               SessionLog *log)
    : SqlChangeRunDialog(parent, rows, connection, executor, log,
                         {QStringLiteral("SQL Delete"), QStringLiteral("Are you sure, you want to delete? "),
                          QStringLiteral("item(s) found matching your query, Are you sure you want to delete these "
                                         "records?"),
                          QStringLiteral("Item(s) Deleted"), QStringLiteral("deleted")},
                         SqlChangeRun::deletion())
{
    // Called here because the base constructor creates no widgets; the empty name means no title
    // image is set.
    build(QString());
}
