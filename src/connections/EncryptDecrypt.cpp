#include "connections/EncryptDecrypt.h"

#include "connections/DesEncrypter.h"
#include "connections/StaticText.h"

#include <QMutex>

namespace {
constexpr int PrefixLength = 7;
constexpr int SuffixLength = 4;

QMutex affixLock;
QString currentPrefix = StaticText::passwordPrefix;
QString currentSuffix = StaticText::passwordSuffix;
} // namespace

QString EncryptDecrypt::prefix()
{
    QMutexLocker lock(&affixLock);
    return currentPrefix;
}

QString EncryptDecrypt::suffix()
{
    QMutexLocker lock(&affixLock);
    return currentSuffix;
}

bool EncryptDecrypt::setPrefixAndSuffix(const QString &prefix, const QString &suffix)
{
    if (prefix.size() != PrefixLength || suffix.size() != SuffixLength)
        return false;
    QMutexLocker lock(&affixLock);
    currentPrefix = prefix;
    currentSuffix = suffix;
    return true;
}

QString EncryptDecrypt::encryptPassword(const QString &password)
{
    return DesEncrypter::encrypt(prefix() + password + suffix());
}

QString EncryptDecrypt::decryptPassword(const QString &storedForm)
{
    const std::optional<QString> text = DesEncrypter::decrypt(storedForm);
    if (!text)
        throw StoredPasswordException("the stored password is not valid Base64");
    if (text->size() < PrefixLength + SuffixLength)
        throw StoredPasswordException("the stored password is too short");
    return text->mid(PrefixLength, text->size() - PrefixLength - SuffixLength);
}
