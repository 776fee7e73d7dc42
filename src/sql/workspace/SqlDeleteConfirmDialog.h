#pragma once

#include "sql/workspace/SqlChangeRunDialog.h"

class SqlDeleteExecutor;

// The confirmation and run of a DELETE (SqlChangeRun::deletion()): one
// delete request per entry, in the order found. Its session log lines carry
// the log's time prefix.
class SqlDeleteConfirmDialog : public SqlChangeRunDialog
{
    Q_OBJECT
public:
    SqlDeleteConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows, LdapConnection *connection,
                           SqlDeleteExecutor &executor, SessionLog *log);
};
