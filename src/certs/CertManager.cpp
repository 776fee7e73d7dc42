#include "certs/CertManager.h"

#include "certs/CertUtil.h"
#include "certs/KeystoreConstants.h"
#include "platform/Keystore.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include <cstdio>

namespace {
QMutex stateLock;
std::optional<QString> home;
QString trustedPassword = KeystoreConstants::defaultTrustedKeystorePassword;
QString clientPassword = KeystoreConstants::defaultClientKeystorePassword;
QString keystoreType = KeystoreConstants::JKS;
QStringList typesOffered;
QStringList locations;
constexpr QFileDevice::Permissions OwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The length of a \uXXXX escape starting at i, or 0.
qsizetype escapeAt(const QString &text, qsizetype i)
{
    if (i + 6 > text.size() || text[i] != QLatin1Char('\\') || text[i + 1] != QLatin1Char('u'))
        return 0;
    for (qsizetype j = i + 2; j < i + 6; ++j) {
        const char16_t c = text[j].unicode();
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return 0;
    }
    return 6;
}

// The settings file is ISO 8859-1. Any other character (and a line break,
// which would end the line) is written as a \uXXXX escape, as Java
// properties files write them, so a path in any script survives; so is a
// backslash that would read as one. Other backslashes stay as they are, as
// earlier files have them.
QByteArray settingsLine(const QString &value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c > 0xff || c == '\r' || c == '\n' || escapeAt(value, i))
            out += "\\u" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
        else
            out += char(c);
    }
    return out;
}

QString settingsValue(const QString &line)
{
    QString out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (escapeAt(line, i)) {
            out += QChar(char16_t(line.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 5;
        } else {
            out += line[i];
        }
    }
    return out;
}
} // namespace

QString CertManager::homeFolder()
{
    QMutexLocker lock(&stateLock);
    if (!home)
        home = QDir::homePath();
    return *home;
}

void CertManager::setHomeFolder(const QString &folder)
{
    QMutexLocker lock(&stateLock);
    home = folder;
}

QString CertManager::settingsFolder()
{
    return homeFolder() + QLatin1Char('/') + QLatin1String(settingsFolderName);
}

QString CertManager::defaultTrustedKeystorePath()
{
    return settingsFolder() + QStringLiteral("/cacert");
}

QString CertManager::defaultClientKeystorePath()
{
    return settingsFolder() + QStringLiteral("/clientcacert");
}

QString CertManager::certificateSettingsFile()
{
    return settingsFolder() + QLatin1Char('/') + QLatin1String(settingsFolderName) + QStringLiteral(".txt");
}

bool CertManager::ensureSettingsFolder(const QString &folder)
{
    if (!QDir().exists(folder) && !QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, OwnerOnlyFolder);
}

QString CertManager::defaultTrustedKeystorePassword()
{
    QMutexLocker lock(&stateLock);
    return trustedPassword;
}

QString CertManager::defaultClientKeystorePassword()
{
    QMutexLocker lock(&stateLock);
    return clientPassword;
}

void CertManager::setDefaultKeystorePasswords(const QString &trusted, const QString &client)
{
    QMutexLocker lock(&stateLock);
    trustedPassword = trusted;
    clientPassword = client;
}

QString CertManager::defaultKeystoreType()
{
    QMutexLocker lock(&stateLock);
    return keystoreType;
}

void CertManager::setDefaultKeystoreType(const QString &type)
{
    QMutexLocker lock(&stateLock);
    keystoreType = type;
}

CertManager::KeystoreSettings CertManager::loadKeystoreSettings()
{
    QFile file(certificateSettingsFile());
    if (!file.open(QIODevice::ReadOnly)) {
        const QString type = defaultKeystoreType();
        return {defaultTrustedKeystorePath(), defaultClientKeystorePath(), type, type};
    }
    // Lines end at CR, LF or CR LF; anything after the fourth is ignored.
    const QString text = QString::fromLatin1(file.readAll());
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && lines.size() < 4; ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (lines.size() < 4 && start < text.size())
        lines.append(text.mid(start));
    KeystoreSettings s;
    std::optional<QString> *targets[] = {&s.trustedKeystorePath, &s.clientKeystorePath, &s.trustedKeystoreType,
                                        &s.clientKeystoreType};
    for (qsizetype i = 0; i < lines.size(); ++i)
        *targets[i] = settingsValue(lines[i]);
    return s;
}

QString CertManager::preferredKeystoreType()
{
    return KeystoreConstants::JKS;
}

QStringList &CertManager::listKeystoreTypes(QStringList &types)
{
    for (const QString &type : {QString(KeystoreConstants::JKS), QString(KeystoreConstants::GKR)}) {
        if (!types.contains(type))
            types.append(type);
    }
    return types;
}

QByteArray CertManager::testCertificate()
{
    static const bool resources = [] {
        Q_INIT_RESOURCE(certs);
        return true;
    }();
    Q_UNUSED(resources);
    QFile file(QStringLiteral(":/certs/testCertificate.der"));
    if (!file.open(QIODevice::ReadOnly))
        throw CertificateException("the program carries no test certificate");
    return CertUtil::loadX509Certificate(file);
}

void CertManager::createDefaultKeystore(const QString &path, bool trusted)
{
    Keystore keystore(preferredKeystoreType());
    keystore.setCertificateEntry(QStringLiteral("Test Certificate"), testCertificate());
    keystore.store(path, trusted ? defaultTrustedKeystorePassword() : defaultClientKeystorePassword());
}

void CertManager::ensureDefaultKeystores()
{
    ensureSettingsFolder();
    // Each keystore on its own: a client keystore the user deleted comes
    // back even though the trusted one is still there, and a failure with
    // one does not keep the other from being made.
    for (const auto &[path, trusted] : {std::pair{defaultTrustedKeystorePath(), true},
                                        std::pair{defaultClientKeystorePath(), false}}) {
        if (QFile::exists(path))
            continue;
        try {
            createDefaultKeystore(path, trusted);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
}

void CertManager::saveKeystoreSettings(const QString &trustedPath, const QString &clientPath,
                                       const QString &trustedType, const QString &clientType)
{
    ensureSettingsFolder();
    QByteArray text;
    for (const QString &line : {trustedPath, clientPath, trustedType})
        text += settingsLine(line) + '\n';
    text += settingsLine(clientType);
    QSaveFile file(certificateSettingsFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        std::fprintf(stderr, "Error: %s\n", qPrintable(file.errorString()));
}

QStringList CertManager::keystoreTypes()
{
    QMutexLocker lock(&stateLock);
    return typesOffered;
}

void CertManager::setKeystoreTypes(const QStringList &types)
{
    QMutexLocker lock(&stateLock);
    typesOffered = types;
}

QStringList CertManager::rememberedKeystoreLocations()
{
    QMutexLocker lock(&stateLock);
    return locations;
}

void CertManager::rememberKeystoreLocation(const QString &folder)
{
    QMutexLocker lock(&stateLock);
    if (!locations.contains(folder))
        locations.append(folder);
}
