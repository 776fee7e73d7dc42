#pragma once

#include "browse/SubtreeOperation.h"
#include "ldap/LdapEntry.h"

#include <QList>
#include <QString>

#include <optional>

class LdapConnection;

// The subtree deleter of the delete and move jobs: deletes a subtree from the
// bottom up, each entry after all of its children. A failed delete is
// reported and the deletion goes on (the server then refuses the parent,
// which is reported in turn). Runs on the job's worker thread and stops as
// soon as the operation says so. The operation counts the requests, so the
// delete job's progress steps fall on its 2nd, 52nd, 102nd ... delete.
class SubtreeDeleteJob
{
public:
    SubtreeDeleteJob(LdapConnection &connection, const QString &dn, SubtreeOperation &operation,
                     const SubtreeSession &session)
        : m_connection(connection), m_dn(dn), m_operation(operation), m_session(session)
    {
    }

    // Deletes the subtree; returns when it is done, stopped or ended by a
    // failed read (false: the deletion ended at a read that failed).
    bool run() { return deleteTree(m_dn); }

    QString toString() const { return QStringLiteral("Deletes Entry ") + m_dn; }

private:
    bool deleteTree(const QString &dn);
    void deleteOne(const QString &dn);

    LdapConnection &m_connection;
    QString m_dn;
    SubtreeOperation &m_operation;
    SubtreeSession m_session;
};
