#pragma once

#include "ldap/LdapModification.h"
#include "sql/bridge/SqlAffectedEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

class LdapConnection;
class SqlDeleteExecutor;
class SqlUpdateExecutor;

// What the UPDATE and DELETE executors need of the program around them: the
// SQL history and the confirmation runs that apply the changes. The SQL
// workspace gives the real ones; both are called on the caller's thread.
class SqlChangeHost
{
public:
    virtual ~SqlChangeHost() = default;

    // Puts a row at the front of the SQL history; the host adds the name of
    // the session's connection.
    virtual void recordHistory(const QString &dateAndTime, const QString &sqlText, const QString &results,
                               const QString &status) = 0;

    // Shows the matched entries and, when the user agrees, applies the
    // modifications to each; returns when the confirmation has closed.
    // skippedReferences: the URLs of the continuation references the search
    // met, which the run leaves alone and lists.
    virtual void confirmUpdate(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                               LdapConnection *connection, SqlUpdateExecutor &executor,
                               const QList<LdapModification> &modifications) = 0;
    virtual void confirmDelete(const QList<SqlAffectedEntry> &rows, const QStringList &skippedReferences,
                               LdapConnection *connection, SqlDeleteExecutor &executor) = 0;
};
