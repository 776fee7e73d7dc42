#pragma once

#include "browse/SubtreeOperation.h"
#include "ldap/LdapEntry.h"

#include <QList>
#include <QString>

#include <optional>

class LdapConnection;

// The subtree walker of the copy and move jobs: reads a subtree level by
// level (one one-level search per entry with children; leaves are known from
// their parent's read) and reports every entry to the operation as
// (DN, walk parent DN), each parent before its children when only the first
// report of a DN is kept. Runs on the job's worker thread and stops as soon
// as the operation says so.
class SubtreeCopyJob
{
public:
    SubtreeCopyJob(LdapConnection &connection, const QString &dn, SubtreeOperation &operation,
                   const QString &walkParentDn, const SubtreeSession &session)
        : m_connection(connection), m_dn(dn), m_operation(operation), m_walkParentDn(walkParentDn),
          m_session(session)
    {
    }

    // Walks the subtree; returns when it is done, stopped or ended by a
    // failed read (false: the walk ended at a read that failed).
    bool run() { return walk(m_dn); }

    QString toString() const { return QStringLiteral("Copies Entry ") + m_dn; }

private:
    bool walk(const QString &dn);
    std::optional<QList<LdapEntry>> readChildren(const QString &dn);
    void reportEntry(const QString &dn);

    LdapConnection &m_connection;
    QString m_dn;
    SubtreeOperation &m_operation;
    QString m_walkParentDn;
    SubtreeSession m_session;
};
