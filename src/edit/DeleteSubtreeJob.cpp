#include "edit/DeleteSubtreeJob.h"

#include "edit/SubtreeDeleteJob.h"
#include "ldap/LdapDn.h"
#include "session/DirectorySession.h"
#include "session/JobView.h"
#include "session/SessionLog.h"

BackgroundJob::Texts DeleteSubtreeJob::menuTexts()
{
    return {QStringLiteral("Delete Entry"), QStringLiteral("Delete Operation in progress, please wait..."),
            QStringLiteral("Error occured while deleting entry(es)")};
}

DeleteSubtreeJob::DeleteSubtreeJob(QObject *owner, DirectorySession *session, const QStringList &dns,
                                   const Texts &texts, const TreeJobPrompts &prompts)
    : SubtreeJob(owner, session, texts, prompts)
    , m_sessionAtStart(session)
    , m_connection(session ? session->ldapConnection() : nullptr)
    , m_dns(dns)
{
}

void DeleteSubtreeJob::prepare()
{
    if (view()) {
        view()->setNonModal();
        // One entry: the bar shows 1 of 2 while it goes.
        view()->setMaximum(m_dns.size() == 1 ? 2 : int(m_dns.size()));
    }
}

void DeleteSubtreeJob::stepDone(const QString &dn, int count)
{
    postCaption(QStringLiteral("Deleting Entry #: %1 DN:%2").arg(count).arg(LdapDn::displayForm(dn)));
}

void DeleteSubtreeJob::run()
{
    if (sessionWasClosed(m_sessionAtStart, m_connection))
        return;
    const SubtreeSession subtree = subtreeSession(m_sessionAtStart);
    if (m_dns.size() == 1)
        postProgress(1);
    QStringList gone;
    QString current;
    for (qsizetype i = 0; i < m_dns.size(); ++i) {
        current = m_dns.at(i);
        if (shouldStop())
            break;
        SubtreeDeleteJob(*m_connection, current, *this, subtree).run();
        if (!entryExists(*m_connection, current))
            gone << current;
        if (m_dns.size() > 1)
            postProgress(int(i) + 1);
    }
    flushLog();
    if (shouldStop()) {
        sessionWasClosed(m_sessionAtStart, m_connection);
        // What went before the stop is gone too: the tree drops those items
        // and reads the parent of the entry in hand again.
        post([this, gone, current] {
            if (!gone.isEmpty())
                Q_EMIT entriesDeleted(gone);
            Q_EMIT interrupted(current);
        });
        return;
    }
    post([this, gone] { Q_EMIT entriesDeleted(gone); });
}
