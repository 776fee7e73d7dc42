/*
 * Deletes depth first: a level is read completely, its entries are removed, and only then the
 * entry above them. For R with a child A (holding leaf A1) and a leaf B, the order is A1, A, B, R.
 * Log lines collect in the operation's buffer and go out in batches.
 */
#include "edit/SubtreeDeleteJob.h"

#include "browse/EntryChildTests.h"
#include "ldap/LdapConnection.h"
#include "session/SessionLog.h"

bool SubtreeDeleteJob::deleteTree(const QString &dn)
{
    if (m_operation.shouldStop())
        return true;
    const std::optional<QList<LdapEntry>> children =
        EntryChildTests::readChildLevel(m_connection, dn, m_session, m_operation);
    // False passes up through every caller, so no entry above the unread level is deleted.
    if (!children)
        return false;
    if (!m_operation.shouldStop()) {
        for (const LdapEntry &child : *children) {
            if (EntryChildTests::hasChildren(child)) {
                if (!deleteTree(child.dn()))
                    return false;
            } else if (!m_operation.shouldStop()) {
                deleteOne(child.dn());
            }
        }
    }
    deleteOne(dn);
    return true;
}

void SubtreeDeleteJob::deleteOne(const QString &dn)
{
    if (m_operation.shouldStop())
        return;
    const int sent = m_operation.takeDeleteNumber();
    // Numbers 1, 51 and 101 pass. The number is taken before the request, so refused deletes count
    // as well.
    if (sent % 50 == 1 && m_operation.isDeleteJob()) {
        m_operation.stepDone(dn, sent);
        m_operation.flushLog();
    }
    try {
        m_connection.remove(dn);
    } catch (const LdapException &e) {
        if (m_session.reportError)
            m_session.reportError(e, m_operation);
        return;
    }
    // Logged once the server has deleted it, so the log never names an
    // entry that is still there.
    if (QString *log = m_operation.logBuffer())
        log->append(SessionLog::timestampPrefix() + QStringLiteral("Deleted Entry: ") + dn + QLatin1Char('\n'));
}
