#pragma once

#include "connections/ConnectionDO.h"
#include "connections/ReferralTransport.h"
#include "ldap/LdapConnection.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// One try at opening a saved connection: the record it was made for, the
// connection it opened and what it found. A test, a base-DN fetch or a
// failed open closes only what its own attempt opened, never a connection a
// live session holds.
class TlsSession;

class ConnectionAttempt
{
public:
    explicit ConnectionAttempt(const ConnectionDO &record) : m_record(record.clone()) {}
    ~ConnectionAttempt() { close(); }
    ConnectionAttempt(const ConnectionAttempt &) = delete;
    ConnectionAttempt &operator=(const ConnectionAttempt &) = delete;

    const ConnectionDO &record() const { return m_record; }
    ConnectionDO &record() { return m_record; }

    LdapConnection *connection() const { return m_connection.get(); }
    void setConnection(std::unique_ptr<LdapConnection> connection) { m_connection = std::move(connection); }
    // Hands the open connection to its new owner (a session tab).
    std::unique_ptr<LdapConnection> takeConnection() { return std::move(m_connection); }

    // A credentials check's outcome: "Valid Credentials - Retry?" or the
    // server's reason; nothing until a check has run.
    const std::optional<QString> &credentialsCheckResult() const { return m_credentialsCheckResult; }
    void setCredentialsCheckResult(const QString &result) { m_credentialsCheckResult = result; }
    void clearCredentialsCheckResult() { m_credentialsCheckResult.reset(); }

    // The certificate a TLS server showed and this attempt accepted (DER);
    // empty for plain TCP.
    const QByteArray &serverCertificate() const { return m_serverCertificate; }
    void setServerCertificate(const QByteArray &der) { m_serverCertificate = der; }

    // What a TLS connection's session keeps of this open (its set-up, the
    // certificates accepted for it); null for plain TCP.
    const std::shared_ptr<TlsSession> &tlsSession() const { return m_tlsSession; }
    void setTlsSession(std::shared_ptr<TlsSession> session) { m_tlsSession = std::move(session); }
    // How the connection's referrals are reached: through its TLS session,
    // else over plain TCP.
    ReferralTransport referralTransport() const;

    // Disconnects this attempt's own connection, if it still has one;
    // failures are of no interest any more.
    void close();

private:
    ConnectionDO m_record;
    std::unique_ptr<LdapConnection> m_connection;
    std::optional<QString> m_credentialsCheckResult;
    QByteArray m_serverCertificate;
    std::shared_ptr<TlsSession> m_tlsSession;
};
