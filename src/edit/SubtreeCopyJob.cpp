#include "edit/SubtreeCopyJob.h"

#include "browse/EntryChildTests.h"

bool SubtreeCopyJob::walk(const QString &dn)
{
    if (m_operation.shouldStop())
        return true;
    const std::optional<QList<LdapEntry>> children = readChildren(dn);
    if (!children)
        return false;
    if (!m_operation.shouldStop()) {
        for (const LdapEntry &child : *children) {
            if (EntryChildTests::hasChildren(child)) {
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
    m_operation.postStatusText(QStringLiteral("Reading Entry# %1 : %2").arg(m_operation.nextEntryNumber()).arg(dn));
    return EntryChildTests::readChildLevel(m_connection, dn, m_session, m_operation);
}

void SubtreeCopyJob::reportEntry(const QString &dn)
{
    if (!m_operation.shouldStop())
        m_operation.entryReported(NamePair(dn, m_walkParentDn));
}
