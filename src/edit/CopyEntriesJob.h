#pragma once

#include "browse/NamePair.h"
#include "edit/SubtreeJob.h"

#include <QHash>
#include <QList>
#include <QStringList>

class LdapEntry;

// Copies entries, each with its whole subtree, under a target entry: from
// the session they were picked in to the target's session, which may be
// another connection. It walks every source first, then adds the entries
// parent before child. A copy that would land on its own source (same
// server) asks for a new name ("Copy of ..."); an entry that exists asks
// whether to overwrite it, unless it is this job's own copy, a selected
// source or holds one: those are never overwritten, a new name is asked for
// instead. Entries not copied (skipped, refused, unreadable, below a level
// that could not be read whole) are remembered, so the move job never
// deletes their sources. Every read goes to the entry itself: an alias is
// copied as the alias it is.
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

    // Whether two sessions reach one server (worker thread: it may ask
    // both). One session, or one connection, always does. Otherwise the
    // target's session reads the entry at dn (a source) and finds the
    // entryUUID the source's session reads there; where either finds no
    // entryUUID, the host names must resolve to a common address and the
    // ports be equal. Host text alone never decides: two names of one
    // machine, or its plain and its LDAPS listener, are one server.
    static bool isSameServer(DirectorySession *a, DirectorySession *b, const QString &dn);
    // The DN of dn once the subtree under parentDn is placed under targetDn
    // (literal text, letter case ignored in the match).
    static QString relocatedDn(const QString &dn, const QString &parentDn, const QString &targetDn);
    // The parent of dn as the server writes it (escapes kept); empty for a
    // DN of one RDN.
    static QString parentOf(const QString &dn);
    // The first RDN of dn as written (escapes kept).
    static QString firstRdnOf(const QString &dn);
    // The entry's RDN values follow its new first RDN: the values of the old
    // RDN go, those of the new one are added.
    static void applyNewRdn(LdapEntry &entry, const QString &oldDn, const QString &newDn);
    // The first few of dns as the user reads them, one a line, and how many
    // more there are.
    static QString listed(const QStringList &dns);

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
    // One entry this job added to the target: its source, and the entry as
    // it was sent.
    struct Copied
    {
        QString source;
        LdapEntry copy;
    };
    // What to do about an entry in the way of a new DN.
    enum class InTheWay { Overwrite, Skip, Rename, Stop };

    void prepare() override;
    void run() override;

    // The move's answers: the third button of the name prompt, and whether
    // a selected source was copied whole (every entry of its subtree landed).
    virtual QString cancelButtonText() const { return QStringLiteral("Cancel Copy"); }
    bool landedWhole(const QString &sourceDn) const;
    // Walks and copies the selected sources; false when nothing should
    // follow (stopped, failed, a session closed).
    bool copyAll();
    void finishCopy();
    // An entry exists at newDn: asks the user (or answers from "Yes To All"
    // and "No To All"). This job's own copies, the selected sources and the
    // entries above them are never offered for overwriting: a new name is
    // asked for (chosen), or the entry is skipped.
    InTheWay resolveExisting(const QString &newDn, QString &chosen);
    // Deletes the target's subtree at newDn; true when it is gone.
    bool clearTarget(const QString &newDn, const QString &sourceDn);
    bool isProtected(const QString &newDn) const;
    void reportFailure(const QString &message, const LdapException &e);
    static bool isAtOrBelow(const QString &dn, const QString &top);

    // Valid while the worker runs: closing a session waits for its jobs.
    DirectorySession *m_source;
    DirectorySession *m_target;
    LdapConnection *m_sourceConnection;
    LdapConnection *m_targetConnection;
    QStringList m_sourceDns;
    // Every entry selected, also those a move takes out of m_sourceDns.
    const QStringList m_selected;
    const QString m_targetDn;
    bool m_sameServer = false;
    QList<NamePair> m_entries;
    QList<Copied> m_copied;
    // New DNs of the selected sources (not of their descendants).
    QStringList m_newDns;
    QHash<QString, QString> m_newDnOf;
    // Where entries went by a move in one request (no copy).
    QStringList m_movedTo;
    QStringList m_unreadable;
    bool m_failed = false;

private:
    void copyEntry(const QString &dn, const QString &parentDn, int n);
    void skip(const QString &dn, const QString &newDn, int n);
    // The entry added in place of the one at its DN; false when the old one
    // could not be removed or the add failed.
    bool overwrite(const LdapEntry &entry, const QString &dn);
    QString renamedDn(const QString &dn) const;

    QString m_currentSourceParent;
    bool m_yesToAll = false;
    bool m_noToAll = false;
    QList<QPair<QString, QString>> m_renames;
    QStringList m_skipList;
    // Source DNs whose entries did not land (with everything below them).
    QStringList m_notLanded;
    QString m_pendingOverwriteDn;
};

// Moves entries with their subtrees under a target. Within one server each
// selected entry goes in one Modify DN request with a new superior: the
// server moves the whole subtree and keeps every attribute, the hidden and
// operational ones too. Only when the server refuses that kind of move
// (unwilling to perform, affects multiple DSAs, not allowed on non-leaf, a
// protocol error from a server without new superiors) does it ask the user
// whether to copy and delete instead, saying that what the session cannot
// read is not carried. Between two servers it always copies, then deletes
// over the source's connection exactly the entries it copied, deepest
// first, each after its copy was read back from the target and found equal;
// an entry that was not copied, or whose copy differs, stays, and so do its
// parents. A target inside a source's subtree is refused before anything
// changes. The closing message says what went where and what stays.
class MoveEntriesJob : public CopyEntriesJob
{
    Q_OBJECT
public:
    static Texts menuTexts();

    MoveEntriesJob(QObject *owner, DirectorySession *source, const QStringList &sourceDns, DirectorySession *target,
                   const QString &targetDn, const Texts &texts, const TreeJobPrompts &prompts);

    // The result codes with which a server says it cannot move an entry
    // there in one request.
    static bool isMoveRefusal(int resultCode);

Q_SIGNALS:
    // User-interface thread: the selected sources that were moved (gone
    // from the source), and where each went.
    void sourcesRemoved(const QStringList &dns);
    void entriesMoved(const QStringList &oldDns, const QStringList &newDns);

protected:
    void run() override;
    QString cancelButtonText() const override { return QStringLiteral("Cancel Move"); }

private:
    // The opening checks; false when the move is refused.
    bool checkTargets(QStringList &ontoItself);
    // Modify DN of each source; those the server cannot move so go to
    // refused (with the server's message).
    void moveInOneRequest(QStringList &refused, QString &refusal);
    void deleteCopied();
    void closingMessage(const QStringList &ontoItself);

    QStringList m_removed;
    QStringList m_movedFrom;
    // Selected sources the user chose to keep (a declined question, a
    // skipped name).
    QStringList m_kept;
    QStringList m_deleted;
    QStringList m_differs;
    QStringList m_foundUncopied;
};
