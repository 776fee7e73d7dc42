/*
 * Walks a subtree by recursion, reading one whole level before going into any of its entries. Each
 * entry with children is reported both before and after its own level, so the receiver has to cope
 * with repeats. A false result means a failed read and ends all the enclosing calls, while a stop
 * counts as a normal end.
 */
#include "edit/SubtreeCopyJob.h"

#include "browse/EntryChildTests.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"

bool SubtreeCopyJob::walk(const QString &dn)
{
    if (m_operation.shouldStop())
        return true;
    const std::optional<QList<LdapEntry>> children = readChildren(dn);
    if (!children) {
        m_operation.levelIncomplete(dn);
        return false;
    }
    if (!m_operation.shouldStop()) {
        for (const LdapEntry &child : *children) {
            if (EntryChildTests::hasChildren(child)) {
                // For R with a child A that has a leaf A1, the reports are A, A1, A, R.
                reportEntry(child.dn());
                if (!walk(child.dn()))
                    return false;
            } else if (!m_operation.shouldStop()) {
                reportEntry(child.dn());
            }
        }
    }
    reportEntry(dn);
    return true;
}

std::optional<QList<LdapEntry>> SubtreeCopyJob::readChildren(const QString &dn)
{
    m_operation.postStatusText(
        QStringLiteral("Reading Entry# %1 : %2").arg(m_operation.nextEntryNumber()).arg(LdapDn::displayForm(dn)));
    std::exception_ptr cut;
    std::optional<QList<LdapEntry>> children =
        EntryChildTests::readChildLevel(m_connection, dn, m_session, m_operation, &cut);
    // A level cut short (the size limit, a connection lost mid-read) is
    // reported like a failed read: a move deleting the sources afterwards
    // would otherwise lose the entries never read.
    if (children && cut) {
        // Rethrown only to get the typed exception back for the report; the part of the level that
        // was read is still returned and walked.
        try {
            std::rethrow_exception(cut);
        } catch (const LdapException &e) {
            if (m_session.reportError)
                m_session.reportError(e, m_operation);
        }
        m_operation.levelIncomplete(dn);
    }
    return children;
}

void SubtreeCopyJob::reportEntry(const QString &dn)
{
    if (!m_operation.shouldStop())
        m_operation.entryReported(NamePair(dn, m_walkParentDn));
}
