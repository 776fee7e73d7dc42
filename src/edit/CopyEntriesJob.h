#pragma once

#include "browse/NamePair.h"
#include "edit/SubtreeJob.h"

#include <QList>
#include <QStringList>

class LdapEntry;

// Copies entries, each with its whole subtree, under a target entry: from
// the session they were picked in to the target's session, which may be
// another connection. It walks every source first, then adds the entries
// parent before child. A copy that would land on its own source (same
// server) asks for a new name ("Copy of ..."); an entry that exists asks
// whether to overwrite it. Entries not copied (skipped, refused, unreadable,
// below a level that could not be read whole) are remembered, so the move
// job never deletes their sources.
//
// Drag and drop, Paste and any other caller start it the same way:
//   auto *job = new CopyEntriesJob(owner, sourceSession, sourceDns, targetSession, targetDn,
//                                  CopyEntriesJob::menuTexts(), prompts);
//   job->start();
// Create on the user-interface thread; the job deletes itself when done.
class CopyEntriesJob : public SubtreeJob
{
    Q_OBJECT
public:
    static Texts menuTexts();

    CopyEntriesJob(QObject *owner, DirectorySession *source, const QStringList &sourceDns, DirectorySession *target,
                   const QString &targetDn, const Texts &texts, const TreeJobPrompts &prompts);

    // Whether two sessions reach one server: one session always does; two
    // do when their ports are equal and their hosts name one machine
    // (letter case, a literal address, "localhost" and the loopback address
    // compared as such).
    static bool isSameServer(const DirectorySession *a, const DirectorySession *b);
    // The DN of dn once the subtree under parentDn is placed under targetDn
    // (literal text, letter case ignored in the match).
    static QString relocatedDn(const QString &dn, const QString &parentDn, const QString &targetDn);
    // The parent of dn as the server writes it (escapes kept); empty for a
    // DN of one RDN.
    static QString parentOf(const QString &dn);
    // The entry's RDN values follow its new first RDN: the values of the old
    // RDN go, those of the new one are added.
    static void applyNewRdn(LdapEntry &entry, const QString &oldDn, const QString &newDn);

    void entryReported(const NamePair &pair) override;
    void levelIncomplete(const QString &dn) override;

    DirectorySession *sourceSession() const { return m_source; }
    DirectorySession *targetSession() const { return m_target; }
    const QStringList &sourceDns() const { return m_sourceDns; }
    const QString &targetDn() const { return m_targetDn; }

Q_SIGNALS:
    // User-interface thread. An entry of the target was replaced by an
    // overwrite (its old item goes).
    void entryReplaced(const QString &dn);
    // The new DNs of the selected sources, once copying ended.
    void copiesMade(const QStringList &newDns);

protected:
    void prepare() override;
    void run() override;

    // The move's answers: the third button of the name prompt, and whether
    // a selected source was copied whole (every entry of its subtree landed).
    virtual QString cancelButtonText() const { return QStringLiteral("Cancel Copy"); }
    bool landedWhole(const QString &sourceDn) const;
    // Walks and copies; false when nothing should follow (stopped, failed,
    // a session closed).
    bool copyAll();
    void finishCopy();

    // Valid while the worker runs: closing a session waits for its jobs.
    DirectorySession *m_source;
    DirectorySession *m_target;
    LdapConnection *m_sourceConnection;
    LdapConnection *m_targetConnection;
    QStringList m_sourceDns;
    const QString m_targetDn;

private:
    void copyEntry(const QString &dn, const QString &parentDn, int n);
    void skip(const QString &dn, const QString &newDn, int n);
    bool addEntry(const LdapEntry &entry);
    void overwrite(const LdapEntry &entry, const QString &dn);
    void reportFailure(const QString &message, const LdapException &e);
    static bool isAtOrBelow(const QString &dn, const QString &top);

    QList<NamePair> m_entries;
    QString m_currentSourceParent;
    bool m_sameServer = false;
    bool m_yesToAll = false;
    bool m_noToAll = false;
    QList<QPair<QString, QString>> m_renames;
    QStringList m_skipList;
    // Source DNs whose entries did not land (with everything below them).
    QStringList m_notLanded;
    QStringList m_unreadable;
    QString m_pendingOverwriteDn;
    QStringList m_newDns;
    bool m_failed = false;
};

// Moves entries with their subtrees under a target: copies them as the copy
// job does, then deletes each selected source over its own connection, but
// only when every entry of its subtree landed in the target; the sources
// left in place are named at the end. A target inside a source's subtree is
// refused before anything is read.
class MoveEntriesJob : public CopyEntriesJob
{
    Q_OBJECT
public:
    static Texts menuTexts();

    MoveEntriesJob(QObject *owner, DirectorySession *source, const QStringList &sourceDns, DirectorySession *target,
                   const QString &targetDn, const Texts &texts, const TreeJobPrompts &prompts);

Q_SIGNALS:
    // User-interface thread: the selected sources that were moved (gone
    // from the source).
    void sourcesRemoved(const QStringList &dns);

protected:
    void prepare() override;
    void run() override;
    QString cancelButtonText() const override { return QStringLiteral("Cancel Move"); }

private:
    QString m_intoOwnSubtree;
    QStringList m_ontoItself;
};
