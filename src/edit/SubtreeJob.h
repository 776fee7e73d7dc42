#pragma once

#include "browse/SubtreeOperation.h"
#include "edit/TreeJobPrompts.h"
#include "ldap/LdapEntry.h"
#include "ldap/LdapSearchConstraints.h"
#include "edit/EntryJob.h"

#include <QString>
#include <QStringList>

#include <atomic>

class DirectorySession;
class LdapConnection;

// The frame the delete, copy and move jobs share: an EntryJob whose window
// leaves the program usable, and the SubtreeOperation the subtree walker and deleter talk to. Every counter
// (entry numbers, delete requests) belongs to the job, so two jobs can run
// side by side.
//
// A job holds the sessions it works on from its start; it is watched by
// each of them, so closing one halts the job, which then says so.
class SubtreeJob : public EntryJob, public SubtreeOperation
{
    Q_OBJECT
public:
    SubtreeJob(QObject *owner, DirectorySession *session, const Texts &texts, const TreeJobPrompts &prompts);

    // SubtreeOperation, on the worker thread.
    bool isCancelled() const override { return isStopped(); }
    bool isProgressWindowGone() const override { return isWindowClosedByUser(); }
    // The error report's "Abort" (user-interface thread): stop; the worker
    // ends the job at its next test.
    void finish() override { stop(); }
    void postStatusText(const QString &text) override { postCaption(text); }
    int nextEntryNumber() override { return ++m_entryNumber; }
    QString *logBuffer() override { return &m_logBuffer; }
    void flushLog() override;

    // The entry at dn itself: an alias is read as the alias, never as the
    // entry it names, whatever the connection's setting.
    static LdapEntry readEntry(LdapConnection &connection, const QString &dn, const QStringList &attributes = {});
    // The connection's constraints for the job's own reads: its time limit,
    // no size limit, and aliases never followed.
    static LdapSearchConstraints ownReadConstraints(const LdapConnection &connection);

protected:
    // Builds the session part of the subtree workers: the constraints of
    // session (without limits) and the error report of the prompts.
    SubtreeSession subtreeSession(DirectorySession *session);
    // Worker thread: the prompts' message box, on the user-interface thread
    // (after the window went, when closeWindowFirst).
    void postMessage(const QString &title, const QString &text, bool closeWindowFirst = false);
    // True (and a message posted once) when a session of the job was closed
    // while it ran.
    bool sessionWasClosed(DirectorySession *session, LdapConnection *connection);
    bool closedNoticeGiven() const { return m_closedNoticePosted.load(); }
    // Whether dn is still there: stopped jobs answer true (nothing is
    // removed from the tree for them); "no such object" is false, any other
    // failure true.
    bool entryExists(LdapConnection &connection, const QString &dn);

    TreeJobPrompts m_prompts;

private:
    QString m_logBuffer;
    int m_entryNumber = 0;
    std::atomic<bool> m_closedNoticePosted{false};
};
