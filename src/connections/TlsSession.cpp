/*
 * Holds what the connections of one TLS set-up share: the certificates accepted so far and the
 * last server certificate stored. Both are guarded by m_lock, so several threads may use one
 * session.
 */
#include "connections/TlsSession.h"

#include "connections/TlsSocketFactory.h"
#include "ldap/LdapConnection.h"

TlsSession::TlsSession(std::shared_ptr<const Setup> setup) : m_setup(std::move(setup)) {}

QString TlsSession::key(const QByteArray &certificate, const QString &host, int port)
{
    // Acceptance covers one certificate at one host and port: "LDAP.Example.com" and 636 give
    // "ldap.example.com:636 " plus the certificate in Base64.
    return host.toLower() + QLatin1Char(':') + QString::number(port) + QLatin1Char(' ')
           + QString::fromLatin1(certificate.toBase64());
}

bool TlsSession::isAccepted(const QByteArray &certificate, const QString &host, int port) const
{
    std::lock_guard guard(m_lock);
    return m_accepted.contains(key(certificate, host, port));
}

void TlsSession::accept(const QByteArray &certificate, const QString &host, int port)
{
    std::lock_guard guard(m_lock);
    m_accepted.insert(key(certificate, host, port));
}

QByteArray TlsSession::serverCertificate() const
{
    std::lock_guard guard(m_lock);
    return m_serverCertificate;
}

void TlsSession::setServerCertificate(const QByteArray &der)
{
    std::lock_guard guard(m_lock);
    m_serverCertificate = der;
}

std::unique_ptr<LdapConnection> TlsSession::connect(const QString &host, int port)
{
    // Requires that a shared_ptr already owns the session.
    return TlsSocketFactory(shared_from_this()).createSocket(host, port);
}

ReferralTransport TlsSession::referralTransport()
{
    ReferralTransport transport;
    transport.tls = true;
    // The captured pointer keeps the session, with its accepted certificates, alive as long as the
    // transport.
    transport.open = [session = shared_from_this()](const QString &host, int port) {
        return session->connect(host, port);
    };
    return transport;
}
