#pragma once

#include "ldap/LdapModification.h"
#include "sql/workspace/SqlChangeRunDialog.h"

class SqlUpdateExecutor;

// The confirmation and run of an UPDATE (SqlChangeRun::update()): one
// modify request with the same modifications per entry.
class SqlUpdateConfirmDialog : public SqlChangeRunDialog
{
    Q_OBJECT
public:
    SqlUpdateConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows, LdapConnection *connection,
                           SqlUpdateExecutor &executor, const QList<LdapModification> &modifications,
                           SessionLog *log);
};
