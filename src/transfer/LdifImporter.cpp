/*
 * Applies an LDIF file to a server one record at a time. run() calls open() unless an earlier run
 * that stopped at a failure left a reader, then alternates between readMessage() and apply(). The
 * outcome of either goes to record(), which counts and queues it and decides whether the run
 * stops. handOver() empties the queue to the listener and the log. finish() does a last hand-over
 * and closes the file; a stop at a failure skips it, which keeps the reader's position for the
 * next run.
 */
#include "transfer/LdifImporter.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapMessage.h"
#include "session/SessionLog.h"
#include "transfer/LdifReader.h"

#include <QFile>

#include <ios>
#include <utility>

namespace {

const QString working = QStringLiteral("Working");
const QString error = QStringLiteral("Error");

QString unreadableText()
{
    return QStringLiteral("Unable to Read the file");
}

} // namespace

LdifImporter::LdifImporter(LdapConnection *connection, SessionLog *log) : m_connection(connection), m_log(log)
{
    m_pending.reserve(BlockSize);
}

// Defined here because the header only forward-declares QFile and LdifReader, and unique_ptr needs
// the complete types to delete them. It reports nothing: outcomes still pending are lost unless
// finish() ran first.
LdifImporter::~LdifImporter() = default;

QString LdifImporter::actionOf(int messageType)
{
    switch (messageType) {
    case LdapMessage::DeleteRequest:
        return QStringLiteral("Delete Entry");
    case LdapMessage::ModifyDnRequest:
        return QStringLiteral("Modify RDN");
    case LdapMessage::ModifyRequest:
        return QStringLiteral("Modify Entry");
    // Content records come from the reader as search result entries, so they land here together
    // with the add requests.
    default:
        return QStringLiteral("ADD Entry");
    }
}

void LdifImporter::stop()
{
    m_stopRequested = true;
}

void LdifImporter::abandon()
{
    // send() watches only m_abandonRequested and the loop in run() tests only m_stopRequested, so
    // both are set: the run then also ends when the answer arrived in time and was recorded.
    m_stopRequested = true;
    m_abandonRequested = true;
}

QString LdifImporter::countsText() const
{
    return QString::number(successCount()) + QStringLiteral(" successfull - ") + QString::number(failureCount())
           + QStringLiteral(" error(s)");
}

QString LdifImporter::subjectOf(const LdapOperationOutcome &outcome) const
{
    // Every applied record has an action; a record the reader refused has
    // none, and no DN to name.
    if (outcome.row && outcome.row->action.value_or(QString()).isEmpty())
        return m_fileName;
    return outcome.row ? outcome.row->dn : QString();
}

QString LdifImporter::reportLine(const LdapOperationOutcome &outcome) const
{
    if (!outcome.row)
        return QStringLiteral("Error: ") + unreadableText() + m_fileName;
    if (outcome.failed)
        return QStringLiteral("Error: ") + (outcome.error ? outcome.error->message() : QString())
               + QStringLiteral(" - Unable to process ") + subjectOf(outcome);
    return QStringLiteral(" Successfully Processed: ") + outcome.row->dn;
}

LdapOperationOutcome LdifImporter::failure(std::optional<SqlAffectedEntry> row, const LdapException &e) const
{
    if (row) {
        row->status = error;
        row->message = e.message();
    }
    // The exception may be an LdapReferralException seen through its base class; copying it by
    // value would cut it down to LdapException.
    return LdapOperationOutcome(std::move(row), true, e.clone(), m_skipAll);
}

std::optional<LdifImporter::Ending> LdifImporter::open()
{
    m_file = std::make_unique<QFile>(m_fileName);
    if (!m_file->open(QIODevice::ReadOnly)) {
        LdapException e(LdapResultCode::Other, unreadableText(), unreadableText());
        e.setCause(LdapException(LdapResultCode::Other, m_file->errorString()));
        m_file.reset();
        // With errors skipped record() only queues, so handOver() must follow to get this outcome
        // out. No reader exists yet, so the next run tries to open the file again.
        record(failure(std::nullopt, e));
        handOver();
        return Ending::Unreadable;
    }
    try {
        m_reader = std::make_unique<LdifReader>(m_file.get(), 1);
    } catch (const LdapException &e) {
        // Nothing in the file can be read as LDIF: the run ends with the
        // reader's own account of why, naming its line.
        record(failure(SqlAffectedEntry(QString(), QString()), e));
        finish();
        return Ending::EndOfFile;
    }
    return std::nullopt;
}

std::optional<LdapOperationOutcome> LdifImporter::apply(const LdapMessage &message) const
{
    SqlAffectedEntry row(message.dn(), actionOf(message.type()));
    try {
        if (!m_connection)
            throw LdapException(LdapResultCode::ServerDown, QStringLiteral("No connection"));
        // The wait ends with abandon(), whatever the session's time limit: a
        // server that never answers cannot hold the dialog open.
        const std::optional<LdapResponse> response = m_connection->send(message, &m_abandonRequested);
        // Tested before the timeout case: after abandon() a missing answer is not a failure and
        // must not be counted. An answer that did arrive is still used.
        if (!response && m_abandonRequested.load())
            return std::nullopt;
        if (!response)
            throw LdapException(LdapResultCode::LdapTimeout, QStringLiteral("No response from server"));
        if (response->resultCode == LdapResultCode::Success) {
            row.status = working;
            return LdapOperationOutcome(row, false, nullptr, m_skipAll);
        }
        if (response->resultCode == LdapResultCode::Referral) {
            QString referrals = QStringLiteral("Referrals: ");
            for (const QString &url : response->referrals)
                referrals += url + QLatin1Char(' ');
            throw LdapReferralException(response->referrals, QStringLiteral("Referral Error ") + referrals,
                                        response->serverMessage, response->matchedDn);
        }
        // Refusals by the server are thrown and caught just below, so they take the same path
        // through failure() as a missing connection.
        throw LdapException(response->resultCode, response->serverMessage, response->serverMessage,
                            response->matchedDn);
    } catch (const LdapException &e) {
        return failure(row, e);
    }
}

LdifImporter::Ending LdifImporter::run()
{
    if (!m_reader) {
        if (const std::optional<Ending> ending = open())
            return *ending;
    }
    while (!m_stopRequested.load()) {
        std::optional<LdapMessage> message;
        try {
            message = m_reader->readMessage();
        } catch (const LdapException &e) {
            // A malformed record: the reader stands after it.
            if (record(failure(SqlAffectedEntry(QString(), QString()), e)))
                return Ending::StoppedAtFailure;
            continue;
        } catch (const std::exception &e) {
            // Reached for instance by the std::ios_base::failure the reader throws when its device
            // reports a read error. The outcome has no row, since no record can be named, and the
            // run ends even when errors are skipped.
            LdapException unreadable(LdapResultCode::Other, unreadableText(), unreadableText());
            unreadable.setCause(LdapException(LdapResultCode::Other, QString::fromLocal8Bit(e.what())));
            record(failure(std::nullopt, unreadable));
            finish();
            return Ending::Unreadable;
        }
        if (!message) {
            finish();
            return Ending::EndOfFile;
        }
        std::optional<LdapOperationOutcome> outcome = apply(*message);
        if (!outcome) {
            m_abandonedDn = message->dn();
            break;
        }
        if (record(std::move(*outcome)))
            return Ending::StoppedAtFailure;
    }
    finish();
    return Ending::Stopped;
}

bool LdifImporter::record(LdapOperationOutcome outcome)
{
    const bool stops = outcome.failed && !m_skipAll;
    if (outcome.failed)
        ++m_failureCount;
    else
        ++m_successCount;
    m_pending.append(std::move(outcome));
    // A block leaves at its 51st outcome: 120 successes go out as 51, 51 and, from finish(), 18. A
    // failure that stops the run goes out at once, so the listener has it before run() returns.
    if (m_pending.size() > BlockSize || stops)
        handOver();
    return stops;
}

void LdifImporter::handOver()
{
    if (m_pending.isEmpty())
        return;
    const QList<LdapOperationOutcome> outcomes = std::exchange(m_pending, {});
    // The exchange left a new list without the reserved space.
    m_pending.reserve(BlockSize);
    // The lines of a block are stamped with the time of its hand-over,
    // formatted once.
    const QString stamp = SessionLog::timestampPrefix();
    if (m_logOnly) {
        for (const LdapOperationOutcome &o : outcomes) {
            if (!o.row)
                m_logText += reportLine(o);
            else if (o.failed)
                m_logText += stamp + QStringLiteral(" Error Occured while processing: ")
                             + subjectOf(o) + QStringLiteral(" Message: ") + (o.error ? o.error->message() : QString())
                             + QLatin1Char('\n');
            else
                m_logText += stamp + reportLine(o) + QLatin1Char('\n');
        }
        if (m_listener)
            m_listener->showCounts(countsText());
    } else {
        if (m_listener)
            m_listener->report(outcomes);
        for (const LdapOperationOutcome &o : outcomes)
            m_logText += stamp + reportLine(o) + QLatin1Char('\n');
    }
    // Taken out even when there is no log, so that text does not pile up from one block to the
    // next.
    const QString text = std::exchange(m_logText, QString());
    if (m_log)
        m_log->writeToFile(text);
}

void LdifImporter::finish()
{
    handOver();
    close();
}

void LdifImporter::close()
{
    // The reader was given a plain pointer to the file, so it goes first.
    m_reader.reset();
    m_file.reset();
}
