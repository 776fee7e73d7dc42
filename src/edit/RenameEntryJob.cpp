/*
 * Sends one rename request from run() on the worker thread and brings the outcome back to the
 * user-interface thread through post(). The constructor works out the new DN once, so the log line
 * and the renamed signal carry the same text. Each run ends in one of two ways: a failure step
 * followed by renameFailed, or a log line followed by renamed.
 */
#include "edit/RenameEntryJob.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "session/DirectorySession.h"
#include "session/JobView.h"
#include "session/SessionLog.h"

BackgroundJob::Texts RenameEntryJob::menuTexts()
{
    return {QStringLiteral("Rename Entry"), QStringLiteral("Renaming entry, please wait...."),
            QStringLiteral("Error occured while renaming entry")};
}

QString RenameEntryJob::nonLeafAdvice()
{
    return QStringLiteral("Not Allowed on Non-leaf \n\nInstead use the cut and paste command (move), cut and paste it "
                          "into same parent and then change the name when it ask for it");
}

QString RenameEntryJob::newDnOf(const QString &newRdn, const QString &parentDn)
{
    // "cn=b" under "dc=x" gives "cn=b,dc=x"; without the test an entry with no parent would end in
    // a stray comma.
    return parentDn.isEmpty() ? newRdn : newRdn + QLatin1Char(',') + parentDn;
}

RenameEntryJob::RenameEntryJob(QObject *owner, DirectorySession *session, const QString &oldDn,
                               const QString &newRdn, const QString &parentDn, bool deleteOldRdn,
                               const Texts &texts, const TreeJobPrompts &prompts)
    : EntryJob(owner, session, texts)
    , m_session(session)
    , m_connection(session ? session->ldapConnection() : nullptr)
    , m_oldDn(oldDn)
    , m_newRdn(newRdn)
    , m_newDn(newDnOf(newRdn, parentDn))
    , m_deleteOldRdn(deleteOldRdn)
    , m_prompts(prompts)
{
}

void RenameEntryJob::prepare()
{
    if (view())
        view()->setNonModal();
}

void RenameEntryJob::run()
{
    postCaption(QStringLiteral("Renaming Entry DN:"));
    try {
        // Thrown rather than returned, so a closed session is logged and shown by the same handler
        // as a server's refusal.
        if (!m_connection || !m_session || m_session->isConnectionClosed())
            throw LdapException(LdapResultCode::ConnectError, QStringLiteral("The session's connection was closed"));
        m_connection->rename(m_oldDn, m_newRdn, m_deleteOldRdn);
    } catch (const LdapException &e) {
        // Code 66 gets the advice; otherwise the server's own text is used, or the name of the
        // result code when the server sent none.
        const QString message =
            e.resultCode() == LdapResultCode::NotAllowedOnNonLeaf ? nonLeafAdvice() : e.serverMessage().isEmpty()
                                                                                         ? e.resultName()
                                                                                         : e.serverMessage();
        // Captured here because e ends with this handler, while the posted step runs later.
        const std::exception_ptr error = std::current_exception();
        post([this, message, error] {
            failureStep(SessionLog::timestampPrefix() + QStringLiteral("Error: ") + message + QLatin1Char('\n'),
                        message, error, m_prompts.showError);
            Q_EMIT renameFailed(message);
        });
        // Leaves before the success log line and the renamed signal below.
        return;
    }
    postLog(SessionLog::timestampPrefix() + QStringLiteral("Renamed Entry: ") + m_oldDn + QStringLiteral(" to ")
            + m_newDn + QLatin1Char('\n'));
    post([this] { Q_EMIT renamed(m_oldDn, m_newDn); });
}
