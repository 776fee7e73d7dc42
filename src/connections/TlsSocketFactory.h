#pragma once

#include "connections/TlsPrompts.h"
#include "connections/TlsSession.h"
#include "platform/Keystore.h"
#include "platform/TlsTransport.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LdapConnection;
class LdapConnectionOpener;
class QObject;
class SettingsStore;

// Connections over TLS from the first byte. A set-up (initSslContext) builds
// the TLS context of a session, from the trusted keystore (server and CA
// certificates), the client keystore (the user's keys) and the "sslversion"
// property; the session keeps it for all its connections. Each factory
// connects, handshakes and lets an InteractiveTrustManager decide about the
// server's certificate before libldap sends its first request. What it asks
// the user goes through the prompts installed with it.
//
// The prompts are the user-interface thread's: a handshake on a worker (a
// referral's) waits for them.
class TlsSocketFactory
{
public:
    // The settings store the TLS road reads the keystore passwords from;
    // null while there is none yet.
    using SettingsSource = std::function<SettingsStore *()>;
    // Installs the TLS road into LdapConnectionOpener, asking the user
    // through prompts and opening the keystores with the passwords the
    // settings keep; the program calls it once at start-up with the dialogs
    // (TlsPromptDialogs) and where its settings store will be, which then
    // outlives every connection.
    static void install(std::shared_ptr<TlsPrompts> prompts, SettingsSource settings);
    static void install(std::shared_ptr<TlsPrompts> prompts, SettingsStore &settings)
    {
        install(std::move(prompts), [&settings] { return &settings; });
    }
    // The installed prompts; null before install (then nothing is asked: a
    // password prompt counts as cancelled and a certificate as refused).
    static TlsPrompts *prompts();

    // Throws TlsException "SSL Initialisation error: ..." when there is no
    // keystore path or the trusted keystore file is missing, and
    // ConnectAbandoned when the user cancels the trusted keystore's password
    // prompt. A client keystore that is missing or does not open with its
    // password offers no client certificate. A type left absent is the
    // preferred keystore type; a trusted path left absent is the client path.
    // Returns the set-up made, which also serves every factory made without
    // a session from then on.
    static std::shared_ptr<const TlsSession::Setup>
    initSslContext(std::optional<QString> trustedPath, const std::optional<QString> &clientPath,
                   const std::optional<QString> &trustedPassword, const std::optional<QString> &clientPassword,
                   std::optional<QString> trustedType, std::optional<QString> clientType, QObject *parent);

    TlsSocketFactory() = default;
    TlsSocketFactory(bool testOnly, bool showProgress, const LdapConnectionOpener *opener);
    // Connections of a session: on its own set-up, with the certificates
    // the user accepted for it.
    explicit TlsSocketFactory(std::shared_ptr<TlsSession> session, bool testOnly = false, bool showProgress = false,
                              const LdapConnectionOpener *opener = nullptr);

    // A connection to host:port over TLS with the session's set-up (without
    // a session, the last set-up's), its server certificate trusted (then
    // in *accepted), not yet bound. A
    // failure is raised as LdapException 91 "Error Occured during SSL
    // Handshake"; with an opener it is first reported ("Unable to Connect")
    // and raised as ConnectAbandoned. A certificate the user refused is
    // reported nowhere: ConnectAbandoned 91 refusedText().
    std::unique_ptr<LdapConnection> createSocket(const QString &host, int port, QByteArray *accepted = nullptr) const;

    // A connection over TLS that nobody is asked about (the SQL bridge's
    // "secure" URL connections): the server's chain must lead to a
    // certificate of the trusted keystore, and its certificate must name
    // the host. Otherwise, and when the trusted keystore does not open with
    // the password the settings keep, it fails with LdapException 91 "Error
    // Occured during SSL Handshake: " and the reason, before any LDAP byte
    // (a bind, a password) goes over the connection. No client certificate
    // is offered.
    static std::unique_ptr<LdapConnection> createVerifiedSocket(const QString &host, int port);

    enum class KeystoreLoad { Loaded, Cancelled, Missing, Unreadable };
    // Loads the keystore from path, asking for its password ("Keystore
    // Password") as long as the one tried does not open it; password comes
    // back as the one that did. promptShown is the caller's own flag: from
    // its first prompt on, every prompt says the password was wrong. A
    // missing file shows "Invalid Keystore". Why a file could not be read
    // (Unreadable) goes to *reason.
    static KeystoreLoad loadKeystore(Keystore &keystore, const QString &path, QString &password, bool &promptShown,
                                     QObject *parent, QString *reason = nullptr);
    static void showKeystoreMissing(QObject *parent);
    static void showKeystoreUnreadable(QObject *parent, const QString &path, const QString &reason);

    // The password that last opened the trusted keystore at a prompt (at
    // first the default trusted keystore password).
    static QString knownTrustedPassword();

    static QString handshakeErrorText() { return QStringLiteral("Error Occured during SSL Handshake"); }
    // Why a connection whose certificate the user refused ended.
    static QString refusedText() { return QStringLiteral("The connection was ended at the user's request"); }
    static QString handshakeHintText()
    {
        return QStringLiteral(" Please check the host and port (Port should be a SSL port, in most cases it is 636)");
    }

    // How long the handshake and every later read and write wait for the
    // server (30 s unless set).
    void setResponseLimit(int ms) { m_responseLimitMs = ms; }

private:
    std::shared_ptr<TlsSession> m_session;
    int m_responseLimitMs = 30000;
    bool m_testOnly = false;
    bool m_showProgress = true;
    const LdapConnectionOpener *m_opener = nullptr;
};
