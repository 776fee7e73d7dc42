#pragma once

#include "sql/workspace/SqlChangeRunDialog.h"

class SqlDeleteExecutor;

// The confirmation and run of a DELETE: one delete request per entry, in the
// order found (a parent listed before its children fails while they exist).
// Its session log lines carry the log's time prefix.
class SqlDeleteConfirmDialog : public SqlChangeRunDialog
{
    Q_OBJECT
public:
    SqlDeleteConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows, LdapConnection *connection,
                           SqlDeleteExecutor &executor, SessionLog *log);

protected:
    void apply(LdapConnection &connection, const QString &dn) override;
    QString successLine(const QString &dn) const override;
    QString failureLine(const QString &message, const QString &dn) const override;
    QString logLine(const QString &line) const override;
};
