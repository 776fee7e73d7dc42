#pragma once

#include "edit/SubtreeJob.h"

#include <QStringList>

// Deletes entries with everything below them, each subtree from the bottom
// up, one "Deleted Entry: " log line per entry the server deleted. Afterwards
// each selected entry is probed: those gone are announced (entriesDeleted),
// so the tree drops their items. Cancel, the error report's "Abort" and a
// closed session stop it between two deletes; the entry worked on then is
// announced (interrupted), so its parent is read again and the tree shows
// what is left.
//
// Create on the user-interface thread; start() runs it; the job deletes
// itself when done.
class DeleteSubtreeJob : public SubtreeJob
{
    Q_OBJECT
public:
    // The tree menu's texts.
    static Texts menuTexts();

    DeleteSubtreeJob(QObject *owner, DirectorySession *session, const QStringList &dns, const Texts &texts,
                     const TreeJobPrompts &prompts);

    void stepDone(const QString &dn, int count) override;
    bool isDeleteJob() const override { return true; }

    const QStringList &dns() const { return m_dns; }

Q_SIGNALS:
    // User-interface thread, at the end: the selected entries that are gone.
    void entriesDeleted(const QStringList &dns);
    // User-interface thread: the job stopped while it worked on dn.
    void interrupted(const QString &dn);

protected:
    void prepare() override;
    void run() override;

private:
    DirectorySession *m_sessionAtStart;
    LdapConnection *m_connection;
    const QStringList m_dns;
};
