/*
 * Runs one directory connection from opening to closing: it caches the schema, starts searches,
 * and keeps the list of jobs whose workers use the connection. Work done on workers comes back as
 * steps posted to the session's thread, where the log, the cache and the signals are touched.
 * m_closed is shared with workers and turns new searches away once closing begins. Closing follows
 * a fixed order: set the flag, halt and join the jobs, finish the log, run the disconnector, then
 * release the connection.
 */
#include "session/DirectorySession.h"

#include "connections/LdapConnectionOpener.h"
#include "connections/ReferralFollowingSearch.h"
#include "connections/TlsSession.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "schema/SchemaCache.h"
#include "session/LatestRequest.h"
#include "session/SessionJob.h"
#include "session/SessionLog.h"
#include "session/SessionRequest.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

// Built on the first call and shared afterwards; C++ makes that first initialisation thread-safe,
// so workers may call it too.
const QStringList &DirectorySession::operationalAttributeNames()
{
    static const QStringList names{
        QStringLiteral("createTimeStamp"),     QStringLiteral("creatorsName"),       QStringLiteral("entryFlags"),
        QStringLiteral("federationBoundary"),  QStringLiteral("localEntryID"),       QStringLiteral("modifiersName"),
        QStringLiteral("modifyTimeStamp"),     QStringLiteral("structuralObjectClass"),
        QStringLiteral("subordinateCount"),    QStringLiteral("subschemaSubentry")};
    return names;
}

const QStringList &DirectorySession::entryReadAttributes()
{
    // "*" asks for user attributes only, so operational ones have to be named one by one: 1 + 10 =
    // 11 entries.
    static const QStringList names = QStringList{QStringLiteral("*")} + operationalAttributeNames();
    return names;
}

const QStringList &DirectorySession::userAttributesOnly()
{
    static const QStringList names{QStringLiteral("*")};
    return names;
}

const QStringList &DirectorySession::childProbeAttributes()
{
    static const QStringList names{QStringLiteral("hasSubordinates"), QStringLiteral("objectclass"),
                                   QStringLiteral("entryFlags")};
    return names;
}

// "+" asks for all operational attributes, but only from servers that support that selector;
// entryReadAttributes() names them instead.
const QStringList &DirectorySession::allAttributeSelectors()
{
    static const QStringList names{QStringLiteral("*"), QStringLiteral("+")};
    return names;
}

// The members initialise in the order the class declares them, and some depend on it:
// m_referralTransport reads m_tls, not the moved-from parameter, and the log takes
// m_connectionName. The log must have this session as its parent, because ofLog() finds the
// session that way.
DirectorySession::DirectorySession(const ConnectionPtr &record, std::unique_ptr<LdapConnection> connection,
                                   QObject *parent, std::shared_ptr<TlsSession> tls)
    : QObject(parent)
    , m_record(record)
    , m_tls(std::move(tls))
    , m_referralTransport(m_tls ? m_tls->referralTransport() : ReferralTransport::plain())
    , m_connectionName(record ? record->getConnectionName() : QString())
    , m_defaultFilter(record ? record->getFilter() : QString())
    , m_connection(std::move(connection))
    , m_schemaCache(std::make_unique<SchemaCache>())
    , m_sessionLog(new SessionLog(m_connectionName, this))
    , m_noticeTarget(std::make_shared<NoticeTarget>())
    , m_schemaRequest(new LatestRequest(this))
{
    m_noticeTarget->session = this;
    // The windows work on this connection: none of them may wait for it.
    if (m_connection)
        m_connection->setUiThreadGuarded(true);
    if (m_tls)
        m_serverCertificate = m_tls->serverCertificate();
}

DirectorySession::~DirectorySession()
{
    {
        // The lock is held only for the clearing. A worker reporting a referral takes the same
        // lock, so keeping it during closeConnection() would block the very workers being waited
        // for.
        std::lock_guard guard(m_noticeTarget->lock);
        m_noticeTarget->session = nullptr;
    }
    // Does nothing if the session was closed before; otherwise it waits without running events,
    // since the object is already being destroyed.
    closeConnection(false);
}

void DirectorySession::loadSchema()
{
    if (!m_connection || m_closed)
        return;
    // The outer function reads from the server; the function it returns applies the outcome to the
    // cache, log and signals. Keep session state out of the reading part.
    SessionRequest::startFor(
        m_schemaRequest, this, {QStringLiteral("Reading Schema"), QString(), QString()},
        [this](SessionRequest &request, LdapConnection &connection) -> std::function<void()> {
            try {
                // Closing the session abandons the read.
                auto schema = std::make_shared<const LdapSchema>(connection.schema(
                    {}, [&request](const LdapSearchQueue &search) { request.setOutstandingSearch(search); }));
                return [this, schema] {
                    // The loader hands out the schema already read, so this step does not go back
                    // to the server.
                    m_schemaCache->loadSchema([schema] { return *schema; });
                    m_schemaCache->buildSchemaMaps();
                    m_schemaCache->getAttributeNames();
                    m_schemaCache->getObjectClassNames();
                    Q_EMIT schemaRead();
                };
            } catch (const LdapException &e) {
                // The session goes on without schema data until a read succeeds.
                const QString message = QStringLiteral("Schema could not be read: ") + e.description();
                // The text is captured by value because the exception is gone when this step runs.
                return [this, message] {
                    m_sessionLog->log(LineLog::errorLine(message));
                    Q_EMIT schemaUnread(message);
                };
            }
        },
        SessionRequest::Busy::Silent);
}

void DirectorySession::retrySchemaIfUnread()
{
    if (!m_schemaCache->schema() && !isReadingSchema())
        loadSchema();
}

bool DirectorySession::isReadingSchema() const
{
    return m_schemaRequest->isWaiting();
}

void DirectorySession::logConnected()
{
    if (!m_record)
        return;
    m_sessionLog->log(SessionLog::timestampPrefix() + QStringLiteral("Connected to ") + m_record->getHostName()
                      + QLatin1Char(':') + m_record->getPort());
}

// With a connection, its present bind state decides: bound with an empty DN still gives
// "Anonymous". Without one, the record's DN is shown, unless the session was closed.
QString DirectorySession::identityText() const
{
    const QString anonymous = QStringLiteral("Anonymous");
    if (!m_connection) {
        if (m_closed || !m_record || m_record->getBindDN().isEmpty())
            return anonymous;
        return m_record->getBindDN();
    }
    return m_connection->isBound() && !m_connection->bindDn().isEmpty() ? m_connection->bindDn() : anonymous;
}

// Worked out on the first call and kept, so later changes to the connection's constraints do not
// show here. Callers get a copy they may alter.
LdapSearchConstraints DirectorySession::getSearchConstraints()
{
    if (!m_searchConstraints)
        m_searchConstraints = m_connection ? LdapConnectionOpener::searchConstraintsOf(*m_connection)
                                           : LdapSearchConstraints{};
    return *m_searchConstraints;
}

LdapSearchConstraints DirectorySession::readConstraints(const QString &maxResultsText) const
{
    LdapSearchConstraints constraints = LdapConnectionOpener::searchConstraintsFor(*m_record, m_referralTransport);
    bool ok = false;
    // " 500 " gives 500, while an empty text, "12x" and "-5" all give 0.
    const int maxResults = maxResultsText.trimmed().toInt(&ok);
    constraints.maxResults = ok && maxResults > 0 ? maxResults : 0;
    return constraints;
}

LdapSearchConstraints DirectorySession::constraintsFor(const ConnectionDO &options) const
{
    return LdapConnectionOpener::searchConstraintsFor(options, m_referralTransport);
}

// An empty result means closed, no connection, or refused; only a refusal is reported. The
// referral choice in constraints decides which kind of search is wrapped.
std::optional<SessionSearch> DirectorySession::search(const QString &base, LdapConnection::Scope scope,
                                                      const QString &filter, const QStringList &attributes,
                                                      bool typesOnly, const LdapSearchConstraints &constraints)
{
    // A session that is closing reads nothing and reports nothing.
    if (m_closed.load() || !m_connection)
        return std::nullopt;
    try {
        if (constraints.followReferrals) {
            auto following = std::make_shared<ReferralFollowingSearch>(*m_connection, base, scope, filter, attributes,
                                                                        typesOnly, constraints, m_referralTransport);
            // Shared with the returned SessionSearch, so the notices stay with the search even if
            // the session has gone.
            auto notices = std::make_shared<QStringList>();
            following->setNotFollowedReceiver([target = m_noticeTarget, notices](const QString &url,
                                                                                  const LdapException &e) {
                const QString message = ReferralFollowingSearch::notFollowedText(url, e);
                qWarning().noquote() << message;
                notices->append(message);
                // Held until the step is posted, so the destructor cannot clear the pointer and
                // destroy the session between the test and its use.
                std::lock_guard guard(target->lock);
                if (DirectorySession *session = target->session) {
                    UiHandoff::async(session, [session, message] {
                        session->m_sessionLog->log(SessionLog::timestampPrefix() + message);
                        if (session->m_referralNotice)
                            session->m_referralNotice(message);
                    });
                }
            });
            return SessionSearch(std::move(following), std::move(notices));
        }
        return SessionSearch(m_connection->searchAsync(base, scope, filter, attributes, typesOnly, constraints));
    } catch (const LdapException &e) {
        // Reported from the user-interface thread, and only while the session lives.
        const QString message = e.description();
        // Keeps the exception itself alive past this handler, so the receiver can still examine it
        // later.
        std::exception_ptr error = std::current_exception();
        UiHandoff::async(this, [this, message, error] {
            if (m_failureReceiver)
                m_failureReceiver(error, message);
            else
                m_sessionLog->log(LineLog::errorLine(message));
        });
    }
    return std::nullopt;
}

// In LDAP the root DSE is the entry with the empty DN, read with base scope.
std::optional<SessionSearch> DirectorySession::readRootDse(const LdapSearchConstraints &constraints)
{
    return search(QString(), LdapConnection::ScopeBase, QStringLiteral("(objectclass=*)"), allAttributeSelectors(),
                  false, constraints);
}

void DirectorySession::abandonSearch(SessionSearch &search)
{
    search.abandon();
}

// Signals on every call, even when the certificate is unchanged.
void DirectorySession::setServerCertificate(const QByteArray &der)
{
    m_serverCertificate = der;
    Q_EMIT serverCertificateChanged();
}

DirectorySession *DirectorySession::ofLog(SessionLog *log)
{
    return log ? qobject_cast<DirectorySession *>(log->parent()) : nullptr;
}

// Holds weak pointers only: jobs delete themselves, and the entries they leave behind are dropped
// here.
void DirectorySession::watchJob(SessionJob *job)
{
    m_jobs.removeAll(nullptr);
    m_jobs << job;
}

bool DirectorySession::stopJobs(bool eventsRun)
{
    m_jobs.removeAll(nullptr);
    // All jobs are halted before any is waited for, so they wind down side by side and share one
    // deadline.
    for (const QPointer<SessionJob> &job : std::as_const(m_jobs))
        job->halt();
    // A job may delete itself while events run below; its pointer is then null and counts as
    // ended.
    const auto running = [this] {
        return std::any_of(m_jobs.cbegin(), m_jobs.cend(),
                           [](const QPointer<SessionJob> &job) { return job && job->isWorkerRunning(); });
    };
    // Halted workers end by themselves within a poll of their wait; one
    // still waiting for a silent server after that (an update's result) is
    // not waited for: its waits fail at once, as for a lost server, and the
    // window goes on. A worker that still does not end by the deadline
    // keeps the connection (see closeConnection()).
    QDeadlineTimer grace(300);
    // With a silent server the waits are aborted after about 300 ms, leaving the worker roughly
    // 2.7 s more when events run, or 9.7 s when they do not.
    QDeadlineTimer deadline(eventsRun ? 3000 : 10000);
    bool aborted = false;
    const auto abortAfterGrace = [&] {
        if (!aborted && grace.hasExpired() && m_connection) {
            aborted = true;
            m_connection->aborter()();
        }
    };
    if (running() && eventsRun) {
        // A worker may be waiting for the user-interface thread (an error
        // dialog, a question): events go on while it ends.
        QEventLoop wait;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &wait, [&] {
            abortAfterGrace();
            if (!running() || deadline.hasExpired())
                wait.quit();
        });
        poll.start(10);
        // Posted steps and timers run here, but user input is held back, so no click can start
        // something new on a closing session.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        // Torn down with its window: no events may run on the widgets going
        // away, so a halted worker gets a while to end by itself.
        while (running() && !deadline.hasExpired()) {
            abortAfterGrace();
            QThread::msleep(5);
        }
    }
    if (running())
        return false;
    // A worker marks itself done shortly before its thread really ends; joining waits out that
    // last stretch.
    for (const QPointer<SessionJob> &job : std::as_const(m_jobs))
        if (job)
            job->joinWorker();
    m_jobs.clear();
    return true;
}

void DirectorySession::closeConnection(bool eventsRun)
{
    // Only the first caller goes on, which also covers a second call made from the event loop in
    // stopJobs(). Setting the flag first makes search() refuse new work while the jobs end.
    if (m_closed.exchange(true))
        return;
    const bool stopped = stopJobs(eventsRun);
    // The jobs' last lines are in the log by now: the file can be finished.
    m_sessionLog->finishLog();
    if (!stopped) {
        // A worker that never ended still holds the connection: it is left
        // to it rather than freed under it.
        qWarning().noquote() << "A job of" << m_connectionName << "did not end; its connection stays open";
        (void)m_connection.release();
        // The disconnector is not run on this path, and ldapConnection() already answers null.
        return;
    }
    // Runs while the connection object still exists, after the workers have been joined.
    if (m_disconnect)
        m_disconnect();
    LdapConnectionOpener::closeConnection(m_connection.get());
    m_connection.reset();
}
