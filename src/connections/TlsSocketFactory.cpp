/*
 * Builds TLS set-ups from the keystores and makes LDAP connections over them. An interactive open
 * enters through connectTls, which reads the keystore settings and passwords, has initSslContext
 * make the set-up, wraps it in a TlsSession and calls createSocket on it. createVerifiedSocket is
 * the separate road without questions and builds a context of its own. install has to come before
 * the first interactive open, since it registers connectTls. A failure leaves as LdapException, or
 * as ConnectAbandoned when the user has already been told of it or ended the connection.
 */
#include "connections/TlsSocketFactory.h"

#include "certs/CertManager.h"
#include "connections/InteractiveTrustManager.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "platform/SystemProperties.h"
#include "platform/UiHandoff.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// Limits the making of the connection; the wait for the server's replies is passed beside it, as
// m_responseLimitMs or IoTimeoutMs.
constexpr int ConnectTimeoutMs = 30000;
// Reads and writes of a connection nobody is asked about (the SQL bridge's).
constexpr int IoTimeoutMs = LdapConnection::InteractiveResponseLimitMs;

// What an open takes from the user-interface thread's objects (the settings,
// the active window), read there: the open may run on a worker.
template <typename Read>
void readOnUiThread(Read read)
{
    // When sync returns false the read runs on the calling thread instead, so the caller's
    // variables are filled either way.
    if (!UiHandoff::sync(QCoreApplication::instance(), read))
        read();
}

// Where the settings the program handed over at install are; without them
// (before install, or before the store is made) the keystores open with
// their default passwords.
TlsSocketFactory::SettingsSource &installedSettings()
{
    // Made on first use, so it exists whatever the order of static initialisation. install assigns
    // it without a lock and therefore belongs before any connection starts.
    static TlsSocketFactory::SettingsSource settings;
    return settings;
}

const SettingsStore *keptSettings()
{
    // The source is asked again on each call, so a settings store made after install is picked up.
    return installedSettings() ? installedSettings()() : nullptr;
}

// Reads the settings store on the calling thread; serverKeyStorePassword is the wrapper for a
// caller that may be on a worker.
QString keptTrustedPassword()
{
    const SettingsStore *store = keptSettings();
    return store ? store->getServerKeyStorePassword() : CertManager::defaultTrustedKeystorePassword();
}

QString keptClientPassword()
{
    const SettingsStore *store = keptSettings();
    return store ? store->getClientKeyStorePassword() : CertManager::defaultClientKeystorePassword();
}

QString serverKeyStorePassword()
{
    QString password;
    readOnUiThread([&] { password = keptTrustedPassword(); });
    return password;
}

// The process-wide state of the TLS road. Sessions keep their own set-up;
// the last one made serves only a factory made without a session. Referral
// connections read it on workers while an open on the user-interface thread
// writes it: every use is locked, and the prompt flag is atomic.
struct Shared
{
    std::mutex lock;
    std::shared_ptr<const TlsSession::Setup> lastSetup;
    // Has no value until initSslContext has opened a trusted keystore. It is then set after each
    // successful load, whether or not a prompt was needed.
    std::optional<QString> knownPassword;
};

Shared &shared()
{
    static Shared s;
    return s;
}

// Returns a copy of the pointer. The set-up behind it is const, so the caller can go on using it
// after the lock is released, even when a later open replaces the stored one.
std::shared_ptr<const TlsSession::Setup> lastSetup()
{
    std::lock_guard guard(shared().lock);
    return shared().lastSetup;
}

void setKnownPassword(const QString &password)
{
    std::lock_guard guard(shared().lock);
    shared().knownPassword = password;
}

// Carries loadKeystore's promptShown from one set-up to the next: a set-up made after a password
// prompt starts with it true.
std::atomic<bool> setupPromptShown{false};

std::shared_ptr<TlsPrompts> &installedPrompts()
{
    static std::shared_ptr<TlsPrompts> prompts;
    return prompts;
}

// "Unable to Connect" with the message (empty: the failure's own).
void reportConnectFailure(std::exception_ptr error, const QString &message = {})
{
    QString text = message;
    if (text.isEmpty()) {
        // Rethrowing is the way to find the type behind an exception_ptr: an LdapException gives
        // its own message, anything else goes through exceptionMessage.
        try {
            std::rethrow_exception(error);
        } catch (const LdapException &e) {
            text = e.message();
        } catch (...) {
            text = UiHandoff::exceptionMessage(error);
        }
    }
    if (TlsPrompts *prompts = TlsSocketFactory::prompts())
        prompts->reportConnectFailure(error, text);
    else
        std::fprintf(stderr, "Unable to Connect: %s\n", qPrintable(text));
}

TlsException initialisationError(const QString &what)
{
    return TlsException(QStringLiteral("SSL Initialisation error: ") + what);
}

QString doesNotExist(const QString &path)
{
    return QStringLiteral("file '%1' does not exist").arg(path);
}

// The keystores of the certificate settings, or the default ones while
// there are no settings.
CertManager::KeystoreSettings currentKeystores()
{
    // A settings file that exists but may not be read counts as absent, so the default keystores
    // are used for it as well.
    if (QFileInfo(CertManager::certificateSettingsFile()).isReadable())
        return CertManager::loadKeystoreSettings();
    const QString type = CertManager::preferredKeystoreType();
    return {CertManager::defaultTrustedKeystorePath(), CertManager::defaultClientKeystorePath(), type, type};
}

// The connector that install registers. Each attempt gets a new TlsSession with its own set-up, so
// a later open with other keystores or passwords does not change how this session makes its
// referral connections.
std::unique_ptr<LdapConnection> connectTls(const LdapConnectionOpener &opener, ConnectionAttempt &attempt,
                                           bool testOnly, bool showProgress)
{
    const ConnectionDO &record = attempt.record();
    if (showProgress)
        opener.reportProgress(1, true, true, QStringLiteral("Reading KeyStore.."), testOnly);
    // A default keystore deleted since start-up comes back as on a first run.
    CertManager::ensureDefaultKeystores();
    const CertManager::KeystoreSettings keystores = currentKeystores();
    if (showProgress)
        opener.reportProgress(2, true, true, QStringLiteral("Initializing SSL/TLS Connection ..."), testOnly);
    std::shared_ptr<TlsSession> session;
    try {
        QString serverPassword;
        QString clientPassword;
        QObject *window = nullptr;
        // Both passwords and the window are fetched in one handoff, and the rest of the set-up can
        // then stay on a worker. The window remains null when no prompts are installed.
        readOnUiThread([&] {
            serverPassword = keptTrustedPassword();
            clientPassword = keptClientPassword();
            if (TlsPrompts *prompts = TlsSocketFactory::prompts())
                window = prompts->activeWindow();
        });
        // The handoff may have waited for the user-interface thread; a cancel made meanwhile is
        // noticed here, before a set-up that can open a password prompt.
        opener.throwIfCancelled();
        session = std::make_shared<TlsSession>(TlsSocketFactory::initSslContext(
            keystores.trustedKeystorePath, keystores.clientKeystorePath, serverPassword, clientPassword,
            keystores.trustedKeystoreType, keystores.clientKeystoreType, window));
    } catch (const ConnectAbandoned &) {
        // Passed on untouched, so that a password prompt the user cancelled is not reported as a
        // failed connection.
        throw;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        const LdapException error(LdapResultCode::ConnectError,
                                  QStringLiteral("error pre-initialising SSL for JNDI connection: ")
                                      + QString::fromUtf8(e.what()));
        reportConnectFailure(std::make_exception_ptr(error));
        // Raised after the report above; the type tells the opener that the user has seen this
        // failure and need not be told twice.
        throw ConnectAbandoned(error);
    }
    QByteArray accepted;
    TlsSocketFactory factory(session, testOnly, showProgress, &opener);
    factory.setResponseLimit(LdapConnectionOpener::responseLimitMs(record));
    // Blanks around the port are ignored; text that is not a number gives port 0. The response
    // limit has to be set before this call, because the handshake already runs under it.
    auto connection = factory.createSocket(record.getHostName(), record.getPort().trimmed().toInt(), &accepted);
    // Reached only when createSocket did not throw, so a failed attempt is left without a session
    // and without a server certificate.
    session->setServerCertificate(accepted);
    attempt.setServerCertificate(accepted);
    attempt.setTlsSession(session);
    if (!testOnly)
        opener.tlsConnected();
    return connection;
}

} // namespace

void TlsSocketFactory::install(std::shared_ptr<TlsPrompts> prompts, SettingsSource settings)
{
    // The prompts and the settings are stored before the connector is registered, so an open that
    // arrives through the connector finds both.
    installedPrompts() = std::move(prompts);
    installedSettings() = std::move(settings);
    LdapConnectionOpener::setTlsConnector(connectTls);
}

TlsSocketFactory::TlsSocketFactory(bool testOnly, bool showProgress, const LdapConnectionOpener *opener)
    : m_testOnly(testOnly), m_showProgress(showProgress), m_opener(opener)
{
}

TlsSocketFactory::TlsSocketFactory(std::shared_ptr<TlsSession> session, bool testOnly, bool showProgress,
                                   const LdapConnectionOpener *opener)
    : m_session(std::move(session)), m_testOnly(testOnly), m_showProgress(showProgress), m_opener(opener)
{
}

TlsPrompts *TlsSocketFactory::prompts()
{
    // The pointer is borrowed: installedPrompts owns the object and keeps it until another install
    // replaces it.
    return installedPrompts().get();
}

QString TlsSocketFactory::knownTrustedPassword()
{
    std::lock_guard guard(shared().lock);
    return shared().knownPassword.value_or(CertManager::defaultTrustedKeystorePassword());
}

void TlsSocketFactory::showKeystoreMissing(QObject *parent)
{
    if (TlsPrompts *p = prompts())
        p->showKeystoreMissing(parent);
    else
        std::fprintf(stderr, "Invalid Keystore: Keystore does not exist\n");
}

void TlsSocketFactory::showKeystoreUnreadable(QObject *parent, const QString &path, const QString &reason)
{
    // Prints nothing when there are no prompts; on the way through initSslContext, loadKeystore
    // has already written the reason to stderr.
    if (TlsPrompts *p = prompts())
        p->showKeystoreUnreadable(parent, path, reason);
}

// Tries the password it was given first and asks only after that one failed. Say "a" is passed in,
// the right one is "b" and promptShown is false: the first pass fails, the prompt opens with
// false, the flag turns true and password becomes "b"; the second pass loads and returns Loaded,
// with "b" left in the caller's variable. Had "b" been wrong too, the next prompt would have
// opened with true.
TlsSocketFactory::KeystoreLoad TlsSocketFactory::loadKeystore(Keystore &keystore, const QString &path,
                                                              QString &password, bool &promptShown, QObject *parent,
                                                              QString *reason)
{
    for (;;) {
        // Checked on each pass, because the file can disappear while a prompt is open.
        if (!QFile::exists(path)) {
            showKeystoreMissing(parent);
            return KeystoreLoad::Missing;
        }
        try {
            keystore.load(path, password);
            return KeystoreLoad::Loaded;
        } catch (const KeystoreException &e) {
            // Only a wrong password is worth another question. Any other failure would come back
            // whatever the user typed, so it ends the loop.
            if (e.kind() != KeystoreException::WrongPassword) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(path), e.what());
                if (reason)
                    *reason = e.message();
                return KeystoreLoad::Unreadable;
            }
        }
        TlsPrompts *p = prompts();
        // Having no prompts counts as a cancel. Without that, the loop would try the same wrong
        // password for ever.
        const std::optional<QString> typed = p ? p->askKeystorePassword(parent, promptShown) : std::nullopt;
        promptShown = true;
        if (!typed)
            return KeystoreLoad::Cancelled;
        password = *typed;
    }
}

// Checks the paths, collects the client identities, then opens the trusted keystore. At that last
// stage only a cancelled prompt stops the set-up: a keystore that is missing or unreadable still
// gives a context, one with no trusted certificates, and the decision about a server is then left
// to the check during its handshake.
std::shared_ptr<const TlsSession::Setup>
TlsSocketFactory::initSslContext(std::optional<QString> trustedPath, const std::optional<QString> &clientPath,
                                 const std::optional<QString> &trustedPassword,
                                 const std::optional<QString> &clientPassword, std::optional<QString> trustedType,
                                 std::optional<QString> clientType, QObject *parent)
{
    if (!trustedPath && !clientPath)
        throw initialisationError(QStringLiteral("No valid keystore files available"));
    // Only a trusted path that was passed in is checked here. When the client path stands in for
    // it further down, a missing file is found by loadKeystore instead, which shows the message
    // and returns Missing.
    if (trustedPath && !QFile::exists(*trustedPath))
        throw initialisationError(doesNotExist(*trustedPath));
    // An absent or empty client password means the client keystore is not opened at all, and no
    // warning is printed about it.
    const bool clientKeys = clientPath && clientPassword && !clientPassword->isEmpty();
    if (!trustedPath)
        trustedPath = clientPath;
    // The default keystores are made of the preferred type, so a type the
    // settings do not name is that one.
    if (!trustedType)
        trustedType = CertManager::preferredKeystoreType();

    QString warning;
    const TlsVersionRange versions = TlsVersionRange::fromSslVersion(SystemProperties::value(QStringLiteral("sslversion")),
                                                                     &warning);
    if (!warning.isEmpty()) {
        std::fprintf(stdout, "%s\n", qPrintable(warning));
        // Flushed at once, since stdout may be buffered and the warning would otherwise appear
        // long after the connection it concerns.
        std::fflush(stdout);
    }

    // The client keystore only offers the user's certificate to a server
    // that asks for one: one that is missing or does not open means no
    // certificate is offered, never a connection that cannot be made.
    QList<TlsClientIdentity> identities;
    if (clientKeys) {
        try {
            // Thrown to the handler just below, so that a missing file and one that does not open
            // end alike: one line on stderr and an empty list of identities.
            if (!QFile::exists(*clientPath))
                throw KeystoreException(KeystoreException::Io, doesNotExist(*clientPath));
            Keystore client(clientType.value_or(CertManager::preferredKeystoreType()));
            client.load(*clientPath, *clientPassword);
            identities = TlsClientIdentity::fromKeystore(client, *clientPassword);
        } catch (const KeystoreException &e) {
            std::fprintf(stderr, "No client certificate is offered: the client keystore %s does not open: %s\n",
                         qPrintable(*clientPath), e.what());
        }
    }

    // The trusted keystore opens with the password the settings keep; a
    // wrong one brings up the prompt, and Cancel there ends the connection.
    // The caller read it already; only a caller without one has it read here.
    Keystore trusted(*trustedType);
    QString password = trustedPassword ? *trustedPassword : serverKeyStorePassword();
    // Gets a value only when the keystore opened. This keeps "no keystore" distinct from "a
    // keystore without certificates" in the finished set-up.
    std::optional<Keystore> loaded;
    QString unreadable;
    bool promptShown = setupPromptShown.load();
    const KeystoreLoad load = loadKeystore(trusted, *trustedPath, password, promptShown, parent, &unreadable);
    // Stored before the switch, because the Cancelled case leaves by an exception and the flag
    // would be lost.
    setupPromptShown = promptShown;
    switch (load) {
    case KeystoreLoad::Loaded:
        // Kept for createVerifiedSocket, which cannot ask anyone and tries this password when the
        // one from the settings is wrong.
        setKnownPassword(password);
        loaded = trusted;
        break;
    case KeystoreLoad::Cancelled:
        throw ConnectAbandoned(LdapResultCode::ConnectError, QStringLiteral("No keystore password given"));
    case KeystoreLoad::Unreadable:
        // Told before any certificate warning, which would otherwise be
        // the only sign of it (every server unknown, "Always" failing).
        showKeystoreUnreadable(parent, *trustedPath, unreadable);
        break;
    case KeystoreLoad::Missing:
        break;
    }

    auto s = std::make_shared<TlsSession::Setup>();
    // The certificates are read from loaded here, so this has to stay ahead of the move into
    // s->trusted.
    s->context = std::make_shared<TlsContext>(loaded ? loaded->trustedCertificates() : QList<QByteArray>{}, identities,
                                              versions);
    s->trusted = std::move(loaded);
    s->trustedPath = *trustedPath;
    s->trustedType = *trustedType;
    s->trustedPassword = trustedPassword.value_or(QString());
    s->parent = parent;
    // From here on the set-up is const, which is what lets the session and its workers share it
    // without a lock.
    std::shared_ptr<const TlsSession::Setup> made = std::move(s);
    // Locked only for the assignment. Taken at the top of the method, the lock would be held while
    // a prompt waits for the user, and setKnownPassword would block on the same mutex, which is
    // not recursive.
    std::lock_guard guard(shared().lock);
    shared().lastSetup = made;
    return made;
}

// Runs in three steps: set up the transport, shake hands with the certificate decided inside the
// callback, then give the socket to an LdapConnection. Success is the only way to return; every
// failure handled here ends in a throw.
std::unique_ptr<LdapConnection> TlsSocketFactory::createSocket(const QString &host, int port, QByteArray *accepted) const
{
    // Holding a pointer of its own keeps the set-up alive for the whole handshake, even if another
    // open replaces the last one meanwhile.
    const std::shared_ptr<const TlsSession::Setup> setup = m_session ? m_session->setup() : lastSetup();
    const LdapException handshakeFailed(LdapResultCode::ConnectError, handshakeErrorText(), handshakeHintText());
    // Never returns: it throws LdapException without an opener, and reports and throws
    // ConnectAbandoned with one. The code after each call relies on that, such as the use of
    // *setup below.
    auto fail = [&](const QString &reason, bool portMayBeWrong = true) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        // A referral's connection: whoever reports it says why.
        if (!m_opener)
            throw LdapException(LdapResultCode::ConnectError, handshakeErrorText() + QStringLiteral(": ") + reason);
        const LdapException failed = portMayBeWrong ? handshakeFailed
                                                    : LdapException(LdapResultCode::ConnectError, handshakeErrorText());
        // The message shown ends with the concrete reason, whereas the exception carries the fixed
        // text and, where the port may be at fault, the hint about it.
        reportConnectFailure(std::make_exception_ptr(failed), handshakeErrorText() + QLatin1Char('\n') + reason);
        throw ConnectAbandoned(failed);
    };
    if (!setup || !setup->context)
        fail(QStringLiteral("no TLS context has been set up"));
    const TlsSession::Setup &s = *setup;

    auto transport = std::make_shared<TlsTransport>(s.context);
    ConnectCancel *cancel = m_opener ? m_opener->cancel() : nullptr;
    // Lets a cancel from elsewhere abort the transport while connect below is waiting. The pointer
    // is weak, so the handler neither keeps the transport alive nor touches one that is gone.
    if (cancel)
        cancel->onCancel([weak = std::weak_ptr<TlsTransport>(transport)] {
            if (auto t = weak.lock())
                t->abort();
        });
    if (m_showProgress && m_opener)
        m_opener->reportProgress(2, false, true, QStringLiteral("Performing Handshake ..."), m_testOnly);
    // Declared outside the try block because acceptedCertificate is read from it once the
    // connection stands.
    InteractiveTrustManager trust(s.trusted, s.trustedPath, s.trustedType, s.trustedPassword, s.parent, m_testOnly,
                                  m_showProgress, m_opener, m_session, port);
    try {
        transport->connect(host, port, ConnectTimeoutMs, m_responseLimitMs, [&](const TlsPeerCheck &check) {
            // Nobody is asked about a connection already cancelled.
            if (cancel && cancel->isCancelled())
                throw TlsException(ConnectCancel::cancelledText());
            return trust.checkServerTrusted(check);
        });
    } catch (const CertificateRefused &e) {
        // Ended by the user's own answer: nothing to report, nothing to check.
        std::fprintf(stderr, "%s\n", e.what());
        throw ConnectAbandoned(LdapResultCode::ConnectError, refusedText());
    } catch (const TlsMessageTooLarge &e) {
        if (m_opener)
            m_opener->throwIfCancelled();
        fail(e.message(), false); // no advice to check the port: it is the right one
    } catch (const TlsException &e) {
        if (m_opener)
            m_opener->throwIfCancelled(); // ended by the user: nothing to report
        fail(e.message());
    }
    if (m_showProgress && m_opener)
        m_opener->reportProgress(5, false, true, QStringLiteral("Handshake completed, finalizing connection..."),
                                 m_testOnly);
    auto connection = std::make_unique<LdapConnection>();
    try {
        connection->connectOverTransport(transport->handOverSocket(), host, port, TlsTransport::sockbufIo(),
                                         transport->sockbufContext(), transport);
    } catch (const LdapException &e) {
        // Goes through fail as well, so trouble at the hand-over is reported in the same form as a
        // failed handshake.
        fail(e.description());
    }
    // Filled on success only; after a throw the caller's array is as it was before.
    if (accepted)
        *accepted = trust.acceptedCertificate();
    return connection;
}

// Uses no session, opener or prompt and leaves the shared last set-up alone: the context is made
// for this one call. A keystore that does not open, a failed handshake and a failed hand-over all
// leave as the exception that refused builds, with the reason also on stderr.
std::unique_ptr<LdapConnection> TlsSocketFactory::createVerifiedSocket(const QString &host, int port)
{
    const auto refused = [](const QString &reason) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return LdapException(LdapResultCode::ConnectError, handshakeErrorText() + QStringLiteral(": ") + reason);
    };
    const CertManager::KeystoreSettings keystores = currentKeystores();
    // The client keystore stands in when no trusted path is set, the same rule as in
    // initSslContext.
    const QString trustedPath = keystores.trustedKeystorePath.value_or(keystores.clientKeystorePath.value_or(QString()));
    // The password the settings keep, else the one that last opened the
    // trusted keystore at a prompt of an interactive connection.
    Keystore trusted(keystores.trustedKeystoreType.value_or(CertManager::preferredKeystoreType()));
    const QString kept = keptTrustedPassword();
    try {
        // Two levels: the inner handler may try a second password, while the outer one turns
        // whatever still fails, the rethrown first error or the error of the second load, into the
        // refusal.
        try {
            trusted.load(trustedPath, kept);
        } catch (const KeystoreException &e) {
            const QString known = knownTrustedPassword();
            // With "a" kept and "b" known, a wrong "a" leads to one more load with "b". With "a"
            // in both places a second load could only fail again, so the first error is passed on;
            // so is an error that has nothing to do with the password.
            if (e.kind() != KeystoreException::WrongPassword || known == kept)
                throw;
            trusted.load(trustedPath, known);
        }
    } catch (const std::exception &e) {
        throw refused(QStringLiteral("the trusted keystore %1 does not open: %2").arg(trustedPath, QString::fromUtf8(e.what())));
    }

    const TlsVersionRange versions = TlsVersionRange::fromSslVersion(SystemProperties::value(QStringLiteral("sslversion")));
    auto transport = std::make_shared<TlsTransport>(
        std::make_shared<TlsContext>(trusted.trustedCertificates(), QList<TlsClientIdentity>{}, versions));
    try {
        transport->connect(host, port, ConnectTimeoutMs, IoTimeoutMs, [](const TlsPeerCheck &check) {
            // The chain is tested before the name, so a certificate that fails both is reported as
            // not trusted.
            if (!check.chainTrusted)
                throw TlsException(check.verifyErrorText.isEmpty()
                                       ? QStringLiteral("the server's certificate is not trusted")
                                       : QStringLiteral("the server's certificate is not trusted (%1)").arg(check.verifyErrorText));
            if (!check.hostMatches)
                throw TlsException(QStringLiteral("the server's certificate does not name %1").arg(check.host));
            // Reached when both tests passed. A refusal is thrown rather than returned as false,
            // because the exception carries the reason to the handler below.
            return true;
        });
    } catch (const TlsException &e) {
        throw refused(e.message());
    }
    auto connection = std::make_unique<LdapConnection>();
    try {
        connection->connectOverTransport(transport->handOverSocket(), host, port, TlsTransport::sockbufIo(),
                                         transport->sockbufContext(), transport);
    } catch (const LdapException &e) {
        throw refused(e.description());
    }
    return connection;
}
