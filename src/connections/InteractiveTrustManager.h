#pragma once

#include "platform/Keystore.h"
#include "platform/TlsTransport.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class LdapConnectionOpener;
class QObject;
class TlsSession;

// The user answered the certificate warning with "End Connection" (or
// closed it): the user knows why the connection ends.
class CertificateRefused : public TlsException
{
public:
    using TlsException::TlsException;
};

// The trust decision of one connection attempt. A chain the trusted keystore
// vouches for, for the host the user named, is trusted as it is; otherwise
// the user is asked through the installed prompts (TlsSocketFactory::prompts(),
// the "Certificate Warning"): "Always" adds the server's own certificate to
// the trusted keystore (under its subject DN and serial number) and writes
// the keystore back, "This Session Only" trusts it for the session (its
// referrals and reconnects to the same host:port included), and anything
// else ends the connection before any LDAP byte is sent. Either answer holds
// for the rest of the session, which keeps its own set-up.
class InteractiveTrustManager
{
public:
    // trusted: the trusted keystore as the set-up loaded it, or none.
    // session: the TLS session the connection belongs to, which remembers
    // the certificates the user accepted for it (the connection goes to port).
    InteractiveTrustManager(std::optional<Keystore> trusted, const QString &path, const QString &type,
                            const QString &password, QObject *parent, bool testOnly, bool showProgress,
                            const LdapConnectionOpener *opener, std::shared_ptr<TlsSession> session = nullptr,
                            int port = 0);

    // True when the chain is trusted; a refusal throws CertificateRefused, a
    // certificate that could not be stored TlsException with the reason.
    bool checkServerTrusted(const TlsPeerCheck &check);

    // Why the user is asked about the server's certificate, a line each:
    // it has changed since a certificate of its subject was stored in the
    // trusted keystore (trusted, when given), its issuer is unknown (or it
    // signed itself), it has expired or is not valid yet (at now), another
    // verification failure, or it names another host.
    static QStringList warningReasons(const TlsPeerCheck &check, const Keystore *trusted,
                                      const QDateTime &now = QDateTime::currentDateTimeUtc());
    static QString nameMismatchText(const QString &host);
    static QString changedText(const QString &storedAlias);
    static QString issuerUnknownText();
    static QString selfSignedText();
    static QString expiredText(const QDateTime &notAfter);
    static QString notYetValidText(const QDateTime &notBefore);
    static QString notVerifiedText(const QString &reason);

    // The server's own certificate, once accepted; empty before.
    const QByteArray &acceptedCertificate() const { return m_accepted; }

    // Reopens the trusted keystore from its file, asking for the password
    // while the given one does not open it. Cancel leaves no keystore.
    void checkKeystorePassword(const QString &password);

private:
    // The server's certificate is in the trusted keystore byte for byte,
    // and within its dates.
    bool storedAsItIs(const QByteArray &certificate) const;
    void storeAlways(const QByteArray &certificate);

    std::optional<Keystore> m_trusted;
    QString m_path;
    QString m_type;
    QString m_password; // the one that opened the keystore last
    QPointer<QObject> m_parent;
    bool m_testOnly;
    bool m_showProgress;
    const LdapConnectionOpener *m_opener;
    std::shared_ptr<TlsSession> m_session;
    int m_port;
    QByteArray m_accepted;
};
