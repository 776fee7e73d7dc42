#include "connections/InteractiveTrustManager.h"

#include "certs/CertManager.h"
#include "certs/CertUtil.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/TlsSession.h"
#include "connections/TlsSocketFactory.h"

#include <QFile>
#include <QLocale>

#include <openssl/x509_vfy.h>

#include <atomic>

namespace {
// From the first prompt of a reopen on, every later one says the password was
// wrong. Reopens may run on a worker (a referral's "Always").
std::atomic<bool> passwordPromptShown{false};

QString dateText(const QDateTime &time)
{
    return QLocale::c().toString(time.date(), QStringLiteral("ddd, MMM d, yyyy"));
}

// A field of a certificate that may not parse: empty then.
template <typename T>
T field(const QByteArray &der, T (*read)(const QByteArray &))
{
    try {
        return read(der);
    } catch (const CertificateException &) {
        return T();
    }
}
} // namespace

QString InteractiveTrustManager::nameMismatchText(const QString &host)
{
    return QStringLiteral("The name on this certificate does not match the server name \"%1\"").arg(host);
}

QString InteractiveTrustManager::changedText(const QString &storedAlias)
{
    return QStringLiteral("The server's certificate has changed since it was stored in the trusted keystore (as \"%1\")")
        .arg(storedAlias);
}

QString InteractiveTrustManager::issuerUnknownText()
{
    return QStringLiteral("The certificate's issuer is not known to the trusted keystore");
}

QString InteractiveTrustManager::selfSignedText()
{
    return QStringLiteral("The certificate is signed by itself and is not in the trusted keystore");
}

QString InteractiveTrustManager::expiredText(const QDateTime &notAfter)
{
    return QStringLiteral("The certificate expired on %1").arg(dateText(notAfter));
}

QString InteractiveTrustManager::notYetValidText(const QDateTime &notBefore)
{
    return QStringLiteral("The certificate is not valid before %1").arg(dateText(notBefore));
}

QString InteractiveTrustManager::notVerifiedText(const QString &reason)
{
    return QStringLiteral("The certificate could not be verified: %1").arg(reason);
}

QStringList InteractiveTrustManager::warningReasons(const TlsPeerCheck &check, const Keystore *trusted,
                                                    const QDateTime &now)
{
    QStringList reasons;
    const QByteArray der = check.chain.value(0);
    const QString subject = field(der, CertUtil::subjectDn);
    if (trusted && !subject.isEmpty()) {
        for (const QString &alias : trusted->aliases()) {
            const QByteArray stored = trusted->certificate(alias);
            if (!stored.isEmpty() && stored != der && field(stored, CertUtil::subjectDn) == subject) {
                // Named as it was made, not in the keystore's folded case.
                const QString made = field(stored, CertUtil::aliasFor);
                reasons << changedText(made.isEmpty() ? alias : made);
                break;
            }
        }
    }
    // Every failure of the chain: one named alone would be the only one the
    // user accepted, and the next would warn again after "Always".
    QList<int> errors = check.verifyErrors;
    if (errors.isEmpty() && check.verifyError != X509_V_OK)
        errors.append(check.verifyError);
    for (const int error : std::as_const(errors)) {
        if (check.chainTrusted)
            break;
        QString reason;
        switch (error) {
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            reason = check.chain.size() <= 1 ? selfSignedText() : issuerUnknownText();
            break;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            reason = issuerUnknownText();
            break;
        case X509_V_OK:
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            break; // the dates below say it
        default:
            reason = notVerifiedText(error == check.verifyError && !check.verifyErrorText.isEmpty()
                                         ? check.verifyErrorText
                                         : QString::fromLatin1(X509_verify_cert_error_string(error)));
        }
        if (!reason.isEmpty() && !reasons.contains(reason))
            reasons << reason;
    }
    // The dates are the certificate's own: a chain failure met first would
    // hide them otherwise.
    const QDateTime notAfter = field(der, CertUtil::notAfter);
    const QDateTime notBefore = field(der, CertUtil::notBefore);
    if (notAfter.isValid() && notAfter < now)
        reasons << expiredText(notAfter);
    else if (notBefore.isValid() && notBefore > now)
        reasons << notYetValidText(notBefore);
    if (!check.hostMatches)
        reasons << nameMismatchText(check.host);
    return reasons;
}

InteractiveTrustManager::InteractiveTrustManager(std::optional<Keystore> trusted, const QString &path,
                                                 const QString &type, const QString &password, QObject *parent,
                                                 bool testOnly, bool showProgress, const LdapConnectionOpener *opener,
                                                 std::shared_ptr<TlsSession> session, int port)
    : m_trusted(std::move(trusted))
    , m_path(path)
    , m_type(type)
    , m_password(password)
    , m_parent(parent)
    , m_testOnly(testOnly)
    , m_showProgress(showProgress)
    , m_opener(opener)
    , m_session(std::move(session))
    , m_port(port)
{
}

bool InteractiveTrustManager::checkServerTrusted(const TlsPeerCheck &check)
{
    if (m_showProgress && m_opener)
        m_opener->reportProgress(4, false, true, QStringLiteral("Verifying Certificate ..."), m_testOnly);
    // The decision is about the server's own certificate, the first of the chain.
    const QByteArray certificate = check.chain.value(0);
    if (check.trusted() || (m_session && m_session->isAccepted(certificate, check.host, m_port))
        || (check.hostMatches && storedAsItIs(certificate))) {
        m_accepted = certificate;
        return true;
    }
    TlsPrompts *prompts = TlsSocketFactory::prompts();
    const QStringList reasons = warningReasons(check, m_trusted ? &*m_trusted : nullptr);
    switch (prompts ? prompts->askTrust(m_parent, check, reasons) : TlsPrompts::Trust::Refused) {
    case TlsPrompts::Trust::Always:
        storeAlways(certificate);
        [[fallthrough]]; // the session's own context predates the keystore's new entry
    case TlsPrompts::Trust::ThisSessionOnly:
        if (m_session)
            m_session->accept(certificate, check.host, m_port);
        m_accepted = certificate;
        return true;
    case TlsPrompts::Trust::Refused:
        break;
    }
    if (m_opener)
        m_opener->reportCertificateRejected(m_testOnly, m_showProgress);
    throw CertificateRefused(QStringLiteral("user chose not to trust unknown certificate"));
}

bool InteractiveTrustManager::storedAsItIs(const QByteArray &certificate) const
{
    // The user chose "Always" for this very certificate at a warning that
    // named what its chain check finds wrong (self-signed, an unknown issuer,
    // an extension not handled here): that choice holds. Its dates are
    // checked again.
    if (!m_trusted || m_trusted->certificateAlias(certificate).isEmpty())
        return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime notBefore = field(certificate, CertUtil::notBefore);
    const QDateTime notAfter = field(certificate, CertUtil::notAfter);
    return notBefore.isValid() && notAfter.isValid() && notBefore <= now && now <= notAfter;
}

void InteractiveTrustManager::storeAlways(const QByteArray &certificate)
{
    const QString failed = QStringLiteral("unable to save certificate in keystore! ");
    try {
        checkKeystorePassword(TlsSocketFactory::knownTrustedPassword());
        if (!m_trusted)
            throw TlsException(failed + QStringLiteral("unable to open keystore - no valid password or no valid file"));
        m_trusted->setCertificateEntry(CertUtil::aliasFor(certificate), certificate);
        // Written under the password that opened it, so the keystore's
        // password never changes behind the user's back.
        m_trusted->store(m_path, m_password);
    } catch (const KeystoreException &e) {
        const QString reason = e.kind() == KeystoreException::Io ? QStringLiteral("unable to access keystore file")
                                                                 : e.message();
        throw TlsException(failed + QStringLiteral("KeyStoreException: ") + reason);
    } catch (const CertificateException &e) {
        throw TlsException(failed + QStringLiteral("unable to save keystore ") + CertManager::defaultTrustedKeystorePath()
                           + QStringLiteral(" error was: ") + QString::fromUtf8(e.what()));
    }
}

void InteractiveTrustManager::checkKeystorePassword(const QString &password)
{
    if (!QFile::exists(m_path)) {
        // The keystore of the set-up is written to the path afresh.
        TlsSocketFactory::showKeystoreMissing(m_parent);
        return;
    }
    Keystore keystore(m_type);
    QString opening = password;
    bool promptShown = passwordPromptShown.load();
    const TlsSocketFactory::KeystoreLoad load = TlsSocketFactory::loadKeystore(keystore, m_path, opening, promptShown,
                                                                               m_parent);
    passwordPromptShown = promptShown;
    if (load != TlsSocketFactory::KeystoreLoad::Loaded) {
        m_trusted.reset();
        return;
    }
    m_trusted = std::move(keystore);
    m_password = opening;
}
