#include "edit/SubtreeJob.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"

SubtreeJob::SubtreeJob(QObject *owner, DirectorySession *session, const Texts &texts, const TreeJobPrompts &prompts)
    : EntryJob(owner, session, texts), m_prompts(prompts)
{
}

void SubtreeJob::flushLog()
{
    if (!m_logBuffer.isEmpty())
        postLog(m_logBuffer);
    m_logBuffer.clear();
}

SubtreeSession SubtreeJob::subtreeSession(DirectorySession *session)
{
    SubtreeSession subtree;
    if (session)
        subtree.constraints = session->getSearchConstraints();
    // A walk that followed an alias would copy, move or delete the entries
    // it names, outside the selection.
    subtree.constraints.dereference = LdapSearchConstraints::DerefNever;
    // The connection's time limit holds for the reads of a level too: a
    // server gone silent ends the walk with a report instead of holding
    // the job (and the session's closing) for ever.
    if (session && session->ldapConnection())
        subtree.constraints.timeLimitMs = session->ldapConnection()->constraints().timeLimitMs;
    subtree.reportError = [this](const LdapException &e, SubtreeOperation &operation) {
        if (!m_prompts.reportEntryError || shouldStop())
            return;
        const int answer = m_prompts.reportEntryError(std::make_exception_ptr(e), [&operation] { operation.finish(); });
        if (answer == TreeJobPrompts::Abort)
            operation.finish();
    };
    return subtree;
}

void SubtreeJob::postMessage(const QString &title, const QString &text, bool closeWindowFirst)
{
    post([this, title, text, closeWindowFirst] {
        if (closeWindowFirst)
            closeView();
        if (m_prompts.showMessage)
            m_prompts.showMessage(title, text);
    });
}

bool SubtreeJob::sessionWasClosed(DirectorySession *session, LdapConnection *connection)
{
    const bool closed = !connection || !session || session->isConnectionClosed();
    if (closed && !m_closedNoticePosted.exchange(true)) {
        const QString name = session ? session->connectionName() : QString();
        const QString text = QStringLiteral("The connection \"%1\" was closed: the job stopped.").arg(name);
        postMessage(texts().title, text);
    }
    return closed;
}

bool SubtreeJob::entryExists(LdapConnection &connection, const QString &dn)
{
    if (shouldStop())
        return true;
    try {
        // The connection's time limit holds: a server gone silent must not
        // hold the job for ever (a probe that times out keeps the entry).
        LdapSearchResults results = connection.search(dn, LdapConnection::ScopeBase, QStringLiteral("(objectclass=*)"),
                                                      {}, false, ownReadConstraints(connection));
        // A search that failed still "has more": its error comes with next().
        if (!results.hasMore())
            return false;
        results.next();
        return true;
    } catch (const LdapException &e) {
        return e.resultCode() != LdapResultCode::NoSuchObject;
    }
}

LdapSearchConstraints SubtreeJob::ownReadConstraints(const LdapConnection &connection)
{
    LdapSearchConstraints constraints = connection.constraints();
    constraints.maxResults = 0;
    constraints.sortKeys.clear();
    constraints.dereference = LdapSearchConstraints::DerefNever;
    return constraints;
}

LdapEntry SubtreeJob::readEntry(LdapConnection &connection, const QString &dn, const QStringList &attributes)
{
    LdapSearchResults results = connection.search(dn, LdapConnection::ScopeBase, QStringLiteral("(objectclass=*)"),
                                                  attributes, false, ownReadConstraints(connection));
    if (!results.hasMore())
        throw LdapException(LdapResultCode::NoSuchObject);
    LdapEntry entry = results.next();
    // Takes the final result, so that the search does not stay open.
    if (results.hasMore())
        results.next();
    return entry;
}
