#pragma once

#include "ldap/LdapModification.h"
#include "sql/workspace/SqlChangeRunDialog.h"

class SqlUpdateExecutor;

// The confirmation and run of an UPDATE: one modify request with the same
// modifications per entry.
class SqlUpdateConfirmDialog : public SqlChangeRunDialog
{
    Q_OBJECT
public:
    SqlUpdateConfirmDialog(QWidget *parent, const QList<SqlAffectedEntry> &rows, LdapConnection *connection,
                           SqlUpdateExecutor &executor, const QList<LdapModification> &modifications,
                           SessionLog *log);

protected:
    void apply(LdapConnection &connection, const QString &dn) override;
    QString successLine(const QString &dn) const override;
    QString failureLine(const QString &message, const QString &dn) const override;

private:
    QList<LdapModification> m_modifications;
};
