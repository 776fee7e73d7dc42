#pragma once

#include "edit/TreeJobPrompts.h"
#include "edit/EntryJob.h"

#include <QString>

class DirectorySession;
class LdapConnection;

// Renames one entry in place (modify DN to a new RDN under the same parent)
// and logs "Renamed Entry: <old> to <new>". A refusal is logged and shown
// under the caller's error title; a server that does not rename entries
// with children (code 66) gets advice on how to do it instead.
//
// Create on the user-interface thread; start() runs it; the job deletes
// itself when done.
class RenameEntryJob : public EntryJob
{
    Q_OBJECT
public:
    static Texts menuTexts();
    // What the error dialog says for code 66.
    static QString nonLeafAdvice();

    // The new DN: newRdn under parentDn; an entry directly under the root
    // (no parent) is named by its RDN alone.
    static QString newDnOf(const QString &newRdn, const QString &parentDn);

    // deleteOldRdn: the setting renameEntryKeepOldValue, passed as it stands.
    RenameEntryJob(QObject *owner, DirectorySession *session, const QString &oldDn, const QString &newRdn,
                   const QString &parentDn, bool deleteOldRdn, const Texts &texts, const TreeJobPrompts &prompts);

    const QString &oldDn() const { return m_oldDn; }
    const QString &newDn() const { return m_newDn; }

Q_SIGNALS:
    // User-interface thread, after the server renamed the entry.
    void renamed(const QString &oldDn, const QString &newDn);
    // User-interface thread, after the error dialog was closed.
    void renameFailed(const QString &message);

protected:
    void prepare() override;
    void run() override;

private:
    // Valid while the worker runs: closing the session waits for its jobs.
    DirectorySession *m_session;
    LdapConnection *m_connection;
    const QString m_oldDn;
    const QString m_newRdn;
    const QString m_newDn;
    const bool m_deleteOldRdn;
    TreeJobPrompts m_prompts;
};
