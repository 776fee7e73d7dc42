#pragma once

#include "connections/ReferralTransport.h"
#include "platform/Keystore.h"
#include "platform/TlsTransport.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class LdapConnection;
class QObject;

// What one TLS session keeps of its open for the connections it makes later
// (its referrals, a reconnect): the TLS context and trust set-up of that
// open, never those of a later open of another session, and the server
// certificates the user accepted for it, each for its host:port, so the
// answer "This Session Only" holds as long as the session does.
//
// Shared by the session and the referral connections it makes on workers:
// the set-up never changes once made, the accepted certificates are locked.
class TlsSession : public std::enable_shared_from_this<TlsSession>
{
public:
    // A set-up (TlsSocketFactory::initSslContext): the context and what its
    // trust decisions start from.
    struct Setup
    {
        std::shared_ptr<TlsContext> context;
        std::optional<Keystore> trusted;
        QString trustedPath;
        QString trustedType;
        QString trustedPassword;
        QPointer<QObject> parent; // the window its prompts open over
    };

    explicit TlsSession(std::shared_ptr<const Setup> setup);

    const std::shared_ptr<const Setup> &setup() const { return m_setup; }

    // Whether the user accepted certificate (DER) for host:port in this session.
    bool isAccepted(const QByteArray &certificate, const QString &host, int port) const;
    void accept(const QByteArray &certificate, const QString &host, int port);

    // The certificate of the session's own server (DER), once accepted.
    QByteArray serverCertificate() const;
    void setServerCertificate(const QByteArray &der);

    // A connection to host:port over TLS on this session's set-up, its
    // server certificate trusted as at the open (asking the user through the
    // installed prompts when it must), not yet bound. Throws LdapException
    // 91 when it cannot be made. Any thread.
    std::unique_ptr<LdapConnection> connect(const QString &host, int port);
    // How the session's referrals are reached: over TLS through connect().
    ReferralTransport referralTransport();

private:
    static QString key(const QByteArray &certificate, const QString &host, int port);

    std::shared_ptr<const Setup> m_setup;
    mutable std::mutex m_lock;
    QSet<QString> m_accepted;
    QByteArray m_serverCertificate;
};
