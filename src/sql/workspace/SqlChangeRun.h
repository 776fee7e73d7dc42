#pragma once

#include "ldap/LdapModification.h"
#include "sql/bridge/SqlAffectedEntry.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

class LdapConnection;
class SessionLog;
class SqlRunCounts;

// The run of a confirmed UPDATE or DELETE over the entries it matched,
// without a window: on a worker thread it applies the change to one entry
// after another, and on the user-interface thread it marks each row
// ("Working" or "Error"), counts it in the executor's counts and words its
// line, which it also hands, in blocks, to the session log. A run in the
// StopAtError mode stops after a failed entry; the next start goes on from
// the entry after it. SkipAllErrors runs to the end, only marking failures.
//
// One worker at a time. stop() ends the run before its next entry, and no
// outcome is recorded after it; whoever owns the run calls finish() before
// destroying it (the destructor does too). Created and driven on the
// user-interface thread; the listener hears of each outcome there.
class SqlChangeRun : public QObject
{
    Q_OBJECT
public:
    // What the run does to each entry, and the words of its outcome.
    struct Change
    {
        // The request for one entry, on the worker thread; throws on failure.
        std::function<void(LdapConnection &connection, const QString &dn)> apply;
        // The messages' line of an entry done, and of one that failed.
        std::function<QString(const QString &dn)> successLine;
        std::function<QString(const QString &message, const QString &dn)> failureLine;
        // Session log lines carry the log's time prefix.
        bool timestampedLog = false;
    };
    // One modify request with the same modifications per entry.
    static Change update(const QList<LdapModification> &modifications);
    // One delete request per entry, in the order found (a parent listed
    // before its children fails while they exist).
    static Change deletion();

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // An entry's outcome was recorded: its row's status and the counts
        // are set; line is its messages' line. continuing: the run goes on
        // after a failure.
        virtual void entryRecorded(int row, const QString &line, bool failed, bool continuing) = 0;
        // Every entry was processed.
        virtual void runCompleted() = 0;
    };

    enum class Mode { StopAtError, SkipAllErrors };

    // errorTitle: the title under which anything the worker lets out is shown.
    SqlChangeRun(const QList<SqlAffectedEntry> &rows, LdapConnection *connection, SqlRunCounts &counts,
                 SessionLog *log, Change change, const QString &errorTitle);
    ~SqlChangeRun() override;

    void setListener(Listener *listener) { m_listener = listener; }

    // Before the first start: continuation references the search met in
    // place of entries (parts of the subtree another server holds). The run
    // changes nothing there; the lines naming them, returned here, go first
    // into the session log.
    QStringList noteSkippedReferences(const QStringList &urls);

    // Starts a worker from the next entry on; nothing when one runs or the
    // run was stopped.
    void start(Mode mode);
    void stop();
    bool isStopped() const { return m_stopRequested.load(); }
    bool isRunning() const { return m_running.load(); }
    // Waits, answering the worker's hand-offs, until no worker runs.
    void finish();

    // The rows, for the status table: changed only on the user-interface
    // thread.
    QList<SqlAffectedEntry> &rows() { return m_rows; }
    const QList<SqlAffectedEntry> &rows() const { return m_rows; }
    // The index of the entry the worker takes next.
    int nextIndex() const { return m_nextIndex.load(); }
    const SqlRunCounts &counts() const { return m_counts; }

private:
    void runWorker(Mode mode);
    // Hands the buffered log text to the session log and empties it.
    void handOverLog();
    void postOutcome(int row, bool failed, const QString &errorMessage, bool continuing);
    void record(int row, bool failed, const QString &errorMessage, bool continuing);

    QList<SqlAffectedEntry> m_rows;
    LdapConnection *m_connection;
    SqlRunCounts &m_counts;
    QPointer<SessionLog> m_log;
    Change m_change;
    QString m_errorTitle;
    Listener *m_listener = nullptr;

    // Written by the user-interface thread while the worker waits in a
    // hand-off, read and emptied only by the worker in between.
    QString m_logText;
    std::atomic<int> m_nextIndex{0};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_running{false};
    std::thread m_worker;
};
