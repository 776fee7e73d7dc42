/*
 * Applies one change to a list of entries on a worker thread and records the outcomes on the
 * user-interface thread. The worker takes an index, sends the request without touching the rows'
 * status, then hands the result to record through UiHandoff::sync. The log buffer has no lock: it
 * relies on the worker waiting in that hand-off while the other thread writes. The next index
 * outlives each worker, so a later start resumes where the last one ended.
 */
#include "sql/workspace/SqlChangeRun.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "session/SessionLog.h"
#include "sql/bridge/SqlRunCounts.h"

#include <utility>

namespace {

// The table model and the dialog's filter compare against these exact words.
const QString working = QStringLiteral("Working");
const QString error = QStringLiteral("Error");

} // namespace

SqlChangeRun::Change SqlChangeRun::update(const QList<LdapModification> &modifications)
{
    Change change;
    // The list is captured by value, as the change is applied long after the caller's list may be
    // gone.
    change.apply = [modifications](LdapConnection &connection, const QString &dn) {
        connection.modify(dn, modifications);
    };
    change.successLine = [](const QString &dn) { return QStringLiteral("Successfully updated ") + dn; };
    change.failureLine = [](const QString &message, const QString &dn) {
        return QStringLiteral("Error: ") + message + QStringLiteral(" - Unable to update ") + dn;
    };
    return change;
}

SqlChangeRun::Change SqlChangeRun::deletion()
{
    Change change;
    change.apply = [](LdapConnection &connection, const QString &dn) { connection.remove(dn); };
    change.successLine = [](const QString &dn) { return QStringLiteral("Successfully deleted ") + dn; };
    change.failureLine = [](const QString &message, const QString &dn) {
        return QStringLiteral("Error: ") + message + QStringLiteral(" - Unable to delete ") + dn;
    };
    change.timestampedLog = true;
    return change;
}

// The rows are copied, but the counts and the connection are only referred to, so they must
// outlive the run. A null connection is accepted and shows up as a failure of each entry tried.
SqlChangeRun::SqlChangeRun(const QList<SqlAffectedEntry> &rows, LdapConnection *connection, SqlRunCounts &counts,
                           SessionLog *log, Change change, const QString &errorTitle)
    : m_rows(rows)
    , m_connection(connection)
    , m_counts(counts)
    , m_log(log)
    , m_change(std::move(change))
    , m_errorTitle(errorTitle)
{
}

SqlChangeRun::~SqlChangeRun()
{
    // Stopping comes first; otherwise finish would wait for the remaining entries to be processed.
    stop();
    finish();
}

QStringList SqlChangeRun::noteSkippedReferences(const QStringList &urls)
{
    QStringList lines;
    for (const QString &url : urls) {
        const QString line = QStringLiteral("Skipped continuation reference ") + url;
        lines << line;
        // Written without a hand-off, so it must not be called while a worker runs. The text stays
        // buffered until the worker's first handOverLog.
        m_logText += (m_change.timestampedLog ? SessionLog::timestampPrefix() : QString()) + line + QLatin1Char('\n');
    }
    return lines;
}

void SqlChangeRun::stop()
{
    m_stopRequested = true;
}

void SqlChangeRun::start(Mode mode)
{
    // Only one worker ever runs over the rows.
    if (m_running.load() || m_stopRequested.load())
        return;
    // A worker that stopped at an error has ended but is still joinable, and assigning to a
    // joinable std::thread terminates the program. It has no hand-off left once m_running is
    // false, so the join is brief.
    if (m_worker.joinable())
        m_worker.join();
    // Set before the thread exists, so a second start straight after this one already sees a run
    // in progress.
    m_running = true;
    m_worker = std::thread([this, mode] {
        UiHandoff::runWorkerBody([this, mode] { runWorker(mode); }, m_errorTitle);
        m_running = false;
    });
}

void SqlChangeRun::finish()
{
    UiHandoff::joinAnswering(m_running, m_worker);
}

void SqlChangeRun::runWorker(Mode mode)
{
    const bool skipAll = mode == Mode::SkipAllErrors;
    const int count = int(m_rows.size());
    while (true) {
        if (m_stopRequested.load()) {
            handOverLog();
            return;
        }
        const int index = m_nextIndex.load();
        // Reached at once with no rows. If the last of 3 entries fails in StopAtError mode, the
        // worker leaves with the next index at 3 and completion unreported; the next start comes
        // here and reports it.
        if (index >= count) {
            UiHandoff::sync(this, [this] {
                if (!m_stopRequested.load() && m_listener)
                    m_listener->runCompleted();
            });
            handOverLog();
            return;
        }
        // Advanced before the request, so a failed entry is not tried again: a failure at index 1
        // leaves 2 for the next start.
        m_nextIndex = index + 1;
        // The rows' DNs never change once the run is made.
        const QString dn = m_rows.at(index).dn;
        try {
            if (!m_connection)
                throw LdapException(LdapResultCode::ServerDown, QStringLiteral("No connection"));
            m_change.apply(*m_connection, dn);
            postOutcome(index, false, QString(), skipAll);
        } catch (const LdapException &e) {
            // An exception without text still gives a readable line, through the name of its
            // result code.
            postOutcome(index, true, e.message().isEmpty() ? e.resultName() : e.message(), skipAll);
            if (!skipAll) {
                handOverLog();
                return;
            }
        } catch (const std::exception &e) {
            postOutcome(index, true, QString::fromLocal8Bit(e.what()), skipAll);
            if (!skipAll) {
                handOverLog();
                return;
            }
        }
        // Lines go to the session log in blocks: after the 1st, 26th, 51st ... entry.
        if ((index + 1) % 25 == 1)
            handOverLog();
    }
}

void SqlChangeRun::handOverLog()
{
    // The buffer is emptied even without a session log, in which case the text is dropped.
    const QString text = std::exchange(m_logText, QString());
    if (m_log && !text.isEmpty())
        m_log->log(text);
}

void SqlChangeRun::postOutcome(int row, bool failed, const QString &errorMessage, bool continuing)
{
    UiHandoff::sync(this, [=, this] { record(row, failed, errorMessage, continuing); });
}

void SqlChangeRun::record(int row, bool failed, const QString &errorMessage, bool continuing)
{
    // stop may have come while the request was under way. Its outcome is then neither marked,
    // counted nor logged, although the server may have carried it out.
    if (m_stopRequested.load())
        return;
    SqlAffectedEntry &entry = m_rows[row];
    QString line;
    if (failed) {
        line = m_change.failureLine(errorMessage, entry.dn);
        entry.status = error;
        m_counts.countError();
    } else {
        line = m_change.successLine(entry.dn);
        entry.status = working;
        m_counts.countSuccess();
    }
    m_logText += (m_change.timestampedLog ? SessionLog::timestampPrefix() : QString()) + line + QLatin1Char('\n');
    if (m_listener)
        m_listener->entryRecorded(row, line, failed, continuing);
}
