#pragma once

#include "transfer/LdapOperationOutcome.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class LdapConnection;
class LdapMessage;
class LdifReader;
class QFile;
class SessionLog;

// The work of an LDIF import, without a window: reads a file record by
// record and applies each record on a connection (content records and adds
// are added; modify, delete and modify-DN records are sent as their requests
// with their controls), counts the outcomes and writes their lines to the
// session's log file in blocks of 51. Only the current record and the
// outcomes not yet reported are held, whatever the size of the file.
//
// A failed record stops the run unless errors are skipped; the file stays
// open at that record, so the next run goes on after it. The end of the
// file, finish() or a stop closes the file, and the next run reads it from
// its beginning. The counts go on across runs.
//
// run() belongs to one thread at a time (a worker); stop() may come from any
// thread and takes effect before the next record. Everything else is for
// the thread that owns the importer while no run is under way.
class LdifImporter
{
public:
    // Where the outcomes go while a run records them.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Table mode: the outcomes recorded since the last report, in order;
        // the run waits until this returns.
        virtual void report(const QList<LdapOperationOutcome> &outcomes) = 0;
        // Log-only mode, after each block: the counts message; the run
        // does not wait for it.
        virtual void showCounts(const QString &message) = 0;
    };

    enum class Ending {
        EndOfFile,        // every record was processed; the file is closed
        StoppedAtFailure, // a failed record stopped the run; the file stays open
        Stopped,          // stop() ended the run; the file is closed
        Unreadable,       // the file could not be opened or read; it is closed
    };

    // Outcomes are handed over when more than this many are pending.
    static constexpr int BlockSize = 50;

    // log: the session whose log file receives the lines (none: no file).
    LdifImporter(LdapConnection *connection, SessionLog *log);
    ~LdifImporter();
    LdifImporter(const LdifImporter &) = delete;
    LdifImporter &operator=(const LdifImporter &) = delete;

    // Before a run; a new name takes effect once the file is closed.
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &fileName() const { return m_fileName; }
    void setListener(Listener *listener) { m_listener = listener; }
    void setLogOnly(bool logOnly) { m_logOnly = logOnly; }
    bool isLogOnly() const { return m_logOnly; }
    // Never cleared again by the importer.
    void setSkipAll(bool skipAll) { m_skipAll = skipAll; }
    bool isSkipAll() const { return m_skipAll; }

    // Processes records until the end of the file, a failure that stops
    // the run, or stop(). Lets no exception out.
    Ending run();
    // Any thread; the run ends before its next record, and so does every
    // later run.
    void stop();
    bool isStopRequested() const { return m_stopRequested.load(); }
    // Any thread: stop(), and a request still waiting for the server's
    // answer is abandoned, so the run ends at once whatever the server does.
    // Nothing is recorded for that record (the server may or may not have
    // applied it; abandonedDn() names it).
    void abandon();

    // Reports what is still pending, writes its lines to the log file and
    // closes the file (the completion of a run, or the dialog's closing).
    void finish();
    // True while a file is open: a run stopped at a failure can go on.
    bool isFileOpen() const { return bool(m_reader); }

    // The record whose request abandon() gave up on; empty when none was.
    const QString &abandonedDn() const { return m_abandonedDn; }

    int successCount() const { return m_successCount.load(); }
    int failureCount() const { return m_failureCount.load(); }
    // "<n> successfull - <m> error(s)".
    QString countsText() const;

    // The line a report shows for an outcome: " Successfully Processed: <dn>",
    // "Error: <message> - Unable to process <dn>", or for an unreadable file
    // "Error: Unable to Read the file<file name>".
    QString reportLine(const LdapOperationOutcome &outcome) const;
    // The text a row names: its DN, or the file's name for a record the
    // reader could not read.
    QString subjectOf(const LdapOperationOutcome &outcome) const;

    static QString actionOf(int messageType);

private:
    // Opens the file and its reader; an ending when the run cannot go on.
    std::optional<Ending> open();
    // Nothing when stop() came while the request waited for its answer.
    std::optional<LdapOperationOutcome> apply(const LdapMessage &message) const;
    LdapOperationOutcome failure(std::optional<SqlAffectedEntry> row, const LdapException &error) const;
    // Returns true when the outcome stops the run.
    bool record(LdapOperationOutcome outcome);
    void handOver();
    void close();

    LdapConnection *m_connection;
    QPointer<SessionLog> m_log;
    Listener *m_listener = nullptr;
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<LdifReader> m_reader;

    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_abandonRequested{false};
    bool m_logOnly = false;
    bool m_skipAll = false;
    std::atomic<int> m_successCount{0};
    std::atomic<int> m_failureCount{0};

    QList<LdapOperationOutcome> m_pending;
    QString m_logText;
    QString m_abandonedDn;
};
