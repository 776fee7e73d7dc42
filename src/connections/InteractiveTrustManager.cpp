#include "connections/InteractiveTrustManager.h"

#include "certs/CertManager.h"
#include "certs/CertUtil.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/TlsSocketFactory.h"

#include <QFile>

namespace {
// From the first prompt of a reopen on, every later one says the password was wrong.
bool passwordPromptShown = false;
} // namespace

InteractiveTrustManager::InteractiveTrustManager(std::optional<Keystore> trusted, const QString &path,
                                                 const QString &type, const QString &password, QObject *parent,
                                                 bool testOnly, bool showProgress, const LdapConnectionOpener *opener)
    : m_trusted(std::move(trusted))
    , m_path(path)
    , m_type(type)
    , m_password(password)
    , m_parent(parent)
    , m_testOnly(testOnly)
    , m_showProgress(showProgress)
    , m_opener(opener)
{
}

bool InteractiveTrustManager::checkServerTrusted(const TlsPeerCheck &check)
{
    if (m_showProgress && m_opener)
        m_opener->reportProgress(4, false, true, QStringLiteral("Verifying Certificate ..."), m_testOnly);
    // The decision is about the server's own certificate, the first of the chain.
    const QByteArray certificate = check.chain.value(0);
    if (check.trusted()) {
        m_accepted = certificate;
        return true;
    }
    TlsPrompts *prompts = TlsSocketFactory::prompts();
    switch (prompts ? prompts->askTrust(m_parent, check) : TlsPrompts::Trust::Refused) {
    case TlsPrompts::Trust::Always:
        storeAlways(certificate);
        m_accepted = certificate;
        return true;
    case TlsPrompts::Trust::ThisSessionOnly:
        m_accepted = certificate;
        return true;
    case TlsPrompts::Trust::Refused:
        break;
    }
    if (m_opener)
        m_opener->reportCertificateRejected(m_testOnly, m_showProgress);
    throw TlsException(QStringLiteral("user chose not to trust unknown certificate"));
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
    if (TlsSocketFactory::loadKeystore(keystore, m_path, opening, passwordPromptShown, m_parent)
        != TlsSocketFactory::KeystoreLoad::Loaded) {
        m_trusted.reset();
        return;
    }
    m_trusted = std::move(keystore);
    m_password = opening;
}
