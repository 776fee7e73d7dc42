#include "connections/PasswordDefaults.h"

#include "certs/CertManager.h"
#include "certs/KeystoreConstants.h"
#include "connections/EncryptDecrypt.h"
#include "connections/SettingsStore.h"
#include "connections/StaticText.h"
#include "platform/PropertiesFile.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

// The file's value for key when it has the form wanted, else the built-in one.
QString setting(const PropertiesFile &file, const char *key, const QString &builtIn, const QRegularExpression &form)
{
    const QString name = QString::fromLatin1(key);
    if (!file.contains(name))
        return builtIn;
    const QString value = file.value(name);
    if (form.match(value).hasMatch())
        return value;
    // The value itself is not printed: it may be a password.
    std::fprintf(stderr, "%s in %s does not have the expected form; the built-in value is used\n", key,
                 qPrintable(PasswordDefaults::settingsFile()));
    return builtIn;
}

} // namespace

QString PasswordDefaults::settingsFile()
{
    return CertManager::settingsFolder() + QStringLiteral("/passwords.properties");
}

void PasswordDefaults::load()
{
    PropertiesFile file;
    file.load(settingsFile()); // a missing file leaves every built-in value
    const QString prefix = setting(file, prefixKey, StaticText::passwordPrefix,
                                   QRegularExpression(QStringLiteral("^[A-Za-z0-9]{7}$")));
    const QString suffix = setting(file, suffixKey, StaticText::passwordSuffix,
                                   QRegularExpression(QStringLiteral("^[A-Z][0-9]{3}$")));
    EncryptDecrypt::setPrefixAndSuffix(prefix, suffix);
    const QRegularExpression nonEmpty(QStringLiteral("^.+$"));
    CertManager::setDefaultKeystorePasswords(
        setting(file, trustedKeystoreKey, KeystoreConstants::defaultTrustedKeystorePassword, nonEmpty),
        setting(file, clientKeystoreKey, KeystoreConstants::defaultClientKeystorePassword, nonEmpty));
    SettingsStore::setFixedEncryptionKey(setting(file, encrypterKeyKey, StaticText::stringEncrypterKey,
                                                 QRegularExpression(QStringLiteral("^\\s*\\S.{22,}\\S\\s*$"))));
}
