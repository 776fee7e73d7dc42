#pragma once

#include "browse/NamePair.h"
#include "ldap/LdapSearchConstraints.h"

#include <QString>

#include <functional>

class LdapException;

// The contract between a subtree job (delete, copy, move) and the workers
// that walk or delete its subtrees on the job's worker thread. The workers
// know the job only through it, open no window and touch no widget.
//
// A job on the BackgroundJob frame answers isCancelled() with
// !shouldContinue() (its stop flag and the user's close box) and posts its
// status texts through post().
class SubtreeOperation
{
public:
    virtual ~SubtreeOperation() = default;

    // One entry of a walked subtree: (the entry's DN, the walk's parent DN).
    // An entry with children is reported twice: keep the first.
    virtual void entryReported(const NamePair &) {}
    // The deleter's progress: the DN about to be deleted and the number of
    // delete requests sent before it.
    virtual void stepDone(const QString &, int) {}
    // The job's stop flag.
    virtual bool isCancelled() const = 0;
    // Ends the job; the error report's "Abort" calls it.
    virtual void finish() = 0;
    // The job's progress window is gone; counts as a stop.
    virtual bool isProgressWindowGone() const = 0;
    // A status text for the job's window (the job posts it to the
    // user-interface thread).
    virtual void postStatusText(const QString &text) = 0;
    // The job's running entry number; the first call gives 1.
    virtual int nextEntryNumber() = 0;
    // The job's log buffer, or null when nothing is logged.
    virtual QString *logBuffer() = 0;
    // Writes the buffer to the session log and starts an empty one.
    virtual void flushLog() = 0;
    // Only the delete job gets stepDone() and flushLog() every 50 deletes.
    virtual bool isDeleteJob() const { return false; }
    // The walker could not read all of a level below dn (the size limit cut
    // it, or the read failed): entries below dn may be missing from the
    // reports, so a move must not delete dn or anything above it.
    virtual void levelIncomplete(const QString &) {}

    bool shouldStop() const { return isCancelled() || isProgressWindowGone(); }

    // The delete requests sent for this operation so far; the deleter takes
    // the next number before each request. Counted per operation, so two
    // jobs running at once keep their own counts.
    int deletesSent() const { return m_deletesSent; }
    int takeDeleteNumber() { return m_deletesSent++; }

private:
    int m_deletesSent = 0;
};

// What the subtree workers need of the session tab: the constraints of its
// one-level reads, and its report of a failed step, which shows the error on
// the user-interface thread and returns only when the user closed the dialog
// (its "Abort" calls the operation's finish()).
struct SubtreeSession
{
    LdapSearchConstraints constraints;
    std::function<void(const LdapException &, SubtreeOperation &)> reportError;
};
