#pragma once

#include "connections/ConnectionDO.h"
#include "connections/ReferralTransport.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapSearchConstraints.h"
#include "session/SessionSearch.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class LatestRequest;
class SchemaCache;
class SessionJob;
class SessionLog;
class TlsSession;

// One open connection below the windows: the bound connection, the schema
// cache read when it opens, the session log, the constraints of its reads,
// the searches it starts and the jobs that run on it. The session tab owns
// one and hands it to the dialogs, jobs and readers that work on the
// connection; none of them needs a window for it.
//
// Created and closed on the user-interface thread. search() and readRootDse()
// may be called from a worker while no other thread uses the connection.
class DirectorySession : public QObject
{
    Q_OBJECT
public:
    // The fixed attribute lists of entry reads.
    static const QStringList &operationalAttributeNames();
    static const QStringList &entryReadAttributes();
    static const QStringList &userAttributesOnly();
    static const QStringList &childProbeAttributes();
    static const QStringList &allAttributeSelectors();

    // connection may be null: a session's layout without a directory
    // connection (no schema, nothing to read). tls: what a TLS connection's
    // open left for the session (its server certificate, the set-up its
    // referrals use); null for plain TCP.
    DirectorySession(const ConnectionPtr &record, std::unique_ptr<LdapConnection> connection,
                     QObject *parent = nullptr, std::shared_ptr<TlsSession> tls = nullptr);
    ~DirectorySession() override;

    QString connectionName() const { return m_connectionName; }
    // The session's connection record.
    const ConnectionPtr &connection() const { return m_record; }
    // The bound connection; null once it was closed.
    LdapConnection *ldapConnection() const { return m_connection.get(); }
    SchemaCache *schemaCache() const { return m_schemaCache.get(); }
    SessionLog *sessionLog() const { return m_sessionLog; }
    QString defaultFilter() const { return m_defaultFilter; }

    // Reads the server schema into the cache on a worker; schemaRead()
    // tells when it is there. A schema that cannot be read leaves the
    // session without schema data and is said in the session log and by
    // schemaUnread().
    void loadSchema();
    // Reads it again when it could not be read before (the Schema View when
    // it is shown) and no read runs; nothing when the session has one.
    void retrySchemaIfUnread();
    // Whether a schema read runs.
    bool isReadingSchema() const;
    // Writes "Connected to host:port" to the session log (the opener's line).
    void logConnected();
    // The identity the connection has now: its bind DN, or "Anonymous" when
    // it is not bound. Without a directory connection: the record's DN.
    QString identityText() const;

    // The connection's constraints without size and time limits (subtree
    // walkers of copy, move and delete).
    LdapSearchConstraints getSearchConstraints();
    // Fresh constraints of the record for one read, bounded by a "Max
    // Results:" value instead of the record's count limit.
    LdapSearchConstraints readConstraints(const QString &maxResultsText) const;
    // The constraints another record's search options give one read (the
    // advanced search's own limits, dereferencing and referral choices),
    // its referrals reached as this session reaches them.
    LdapSearchConstraints constraintsFor(const ConnectionDO &options) const;

    // Starts a search under constraints, following referrals when they say
    // so. A request the server or the library refuses goes to the request
    // failure receiver (on this object's thread, later) and gives nothing.
    std::optional<SessionSearch> search(const QString &base, LdapConnection::Scope scope, const QString &filter,
                                        const QStringList &attributes, bool typesOnly,
                                        const LdapSearchConstraints &constraints);
    // The root DSE with all user and operational attributes.
    std::optional<SessionSearch> readRootDse(const LdapSearchConstraints &constraints);
    // Stops an outstanding search (Cancel of the readers). Any thread.
    void abandonSearch(SessionSearch &search);
    // Who shows a refused request: the session's window sets the error
    // dialog. Without one the failure is only logged.
    using RequestFailureReceiver = std::function<void(std::exception_ptr error, const QString &message)>;
    void setRequestFailureReceiver(RequestFailureReceiver receiver) { m_failureReceiver = std::move(receiver); }

    // The TLS session of a TLS connection, else null.
    const std::shared_ptr<TlsSession> &tlsSession() const { return m_tls; }
    // Who shows a referral that a search could not follow, on the status
    // line; the session's window sets it. Each such referral is also
    // written to the session log, once for each search.
    using ReferralNoticeReceiver = std::function<void(const QString &message)>;
    void setReferralNoticeReceiver(ReferralNoticeReceiver receiver) { m_referralNotice = std::move(receiver); }

    // The server certificate of a TLS connection (DER); empty for plain TCP.
    const QByteArray &serverCertificate() const { return m_serverCertificate; }
    void setServerCertificate(const QByteArray &der);

    // A job started for this session: closing the session halts it and
    // waits for its worker first.
    void watchJob(SessionJob *job);
    // The session whose log this is, else null.
    static DirectorySession *ofLog(SessionLog *log);
    // Runs when the connection is closed, before it goes; the SQL bridge
    // sets it.
    void setDisconnector(std::function<void()> disconnect) { m_disconnect = std::move(disconnect); }

    // Closes the directory connection, halting the running jobs first (their
    // requests abandoned; one still waiting for the server has its waits
    // fail at once) and waiting a bounded while for their workers (running
    // events meanwhile when eventsRun, so a worker waiting for the
    // user-interface thread can end), then finishing the log file, so the
    // jobs' last lines reach it. Safe to call more than once.
    void closeConnection(bool eventsRun = true);
    bool isConnectionClosed() const { return m_closed.load(); }

Q_SIGNALS:
    void serverCertificateChanged();
    // The schema read on a worker is in the cache.
    void schemaRead();
    // It could not be read: the message says why (also in the session log).
    void schemaUnread(const QString &message);

private:
    // Halts the jobs and waits for their workers; false when one did not end.
    bool stopJobs(bool eventsRun);

    ConnectionPtr m_record;
    std::shared_ptr<TlsSession> m_tls;
    // How the session's referrals are reached; fixed at its start, read by workers.
    const ReferralTransport m_referralTransport;
    QString m_connectionName;
    QString m_defaultFilter;
    std::unique_ptr<LdapConnection> m_connection;
    std::unique_ptr<SchemaCache> m_schemaCache;
    SessionLog *m_sessionLog;
    std::optional<LdapSearchConstraints> m_searchConstraints;
    QByteArray m_serverCertificate;
    std::function<void()> m_disconnect;
    RequestFailureReceiver m_failureReceiver;
    ReferralNoticeReceiver m_referralNotice;
    // Where the searches' workers send their referral notices: cleared when
    // the session goes, so a search that outlives it reports to nobody.
    struct NoticeTarget
    {
        std::mutex lock;
        DirectorySession *session = nullptr;
    };
    std::shared_ptr<NoticeTarget> m_noticeTarget;
    // Read by workers in search().
    std::atomic<bool> m_closed{false};
    QList<QPointer<SessionJob>> m_jobs;
    LatestRequest *m_schemaRequest;
};
