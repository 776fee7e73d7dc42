/*
 * Keeps keystore entries in one list in memory and moves them to and from files through JksFormat
 * or Pkcs12Format, chosen by the type fixed at construction. Lookups go through find, which
 * normalises the alias first, while the setters check their certificates and keys before they
 * touch the list. Private keys are held in the JKS-protected form for both types, so a key is
 * readable only through JksFormat::recoverKey with its password.
 */
#include "platform/Keystore.h"

#include "platform/JksFormat.h"
#include "platform/OpenSslDer.h"
#include "platform/Pkcs12Format.h"

#include <QFile>
#include <QSaveFile>

const QString Keystore::jksType = QStringLiteral("JKS");
const QString Keystore::gkrType = QStringLiteral("GKR");

namespace {

// Keystores hold a handful of certificates; anything this large is not one,
// and refusing it early keeps a hostile file from being read into memory.
constexpr qint64 maxKeystoreFileSize = 16 * 1024 * 1024;

// Never returns, so callers may use a pointer or value right after the check that calls this.
[[noreturn]] void invalidEntry(const QString &message)
{
    throw KeystoreException(KeystoreException::InvalidEntry, message);
}

} // namespace

// Returns the shared constants themselves, so "jks" becomes "JKS" and the exact comparisons of
// m_type elsewhere in the class hold.
QString Keystore::canonicalType(const QString &type)
{
    if (type.compare(jksType, Qt::CaseInsensitive) == 0)
        return jksType;
    if (type.compare(gkrType, Qt::CaseInsensitive) == 0)
        return gkrType;
    return {};
}

Keystore::Keystore(const QString &type)
    : m_type(canonicalType(type))
{
    if (m_type.isEmpty())
        throw KeystoreException(KeystoreException::Unsupported, type + QStringLiteral(" not found"));
}

void Keystore::load(const QString &path, const QString &password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw KeystoreException(KeystoreException::Io, path + QStringLiteral(": ") + file.errorString());
    if (file.size() > maxKeystoreFileSize)
        throw KeystoreException(KeystoreException::Corrupt, path + QStringLiteral(": too large for a keystore"));
    // The read has its own bound because the size is only a snapshot: a file that grows after the
    // check, or a device that reports size 0, still cannot fill the memory.
    const QByteArray data = file.read(maxKeystoreFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw KeystoreException(KeystoreException::Io, path + QStringLiteral(": ") + file.errorString());
    loadFromData(data, password);
}

void Keystore::store(const QString &path, const QString &password) const
{
    // Encoding comes first, so an entry that cannot be encoded throws before the file is opened. A
    // failure after that leaves the old file in place, since QSaveFile replaces it only in
    // commit().
    const QByteArray data = toData(password);
    QSaveFile file(path);
    // QSaveFile would carry an old file's mode over to the new one; a
    // keystore is the owner's alone whatever the old file allowed.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(data) != data.size() || !file.commit())
        throw KeystoreException(KeystoreException::Io, path + QStringLiteral(": ") + file.errorString());
}

void Keystore::loadFromData(const QByteArray &data, const QString &password)
{
    // decode returns a complete list or throws before the assignment, which is what keeps the
    // previous entries after a failed load.
    m_entries = m_type == jksType ? JksFormat::decode(data, password) : Pkcs12Format::decode(data, password);
}

QByteArray Keystore::toData(const QString &password) const
{
    return m_type == jksType ? JksFormat::encode(m_entries, password) : Pkcs12Format::encode(m_entries, password);
}

QString Keystore::normalisedAlias(const QString &alias) const
{
    // For JKS "Web" and "web" name one entry; for GKR they are two. New entries and lookup names
    // must both pass through here, because find compares stored aliases exactly as they are.
    return m_type == jksType ? alias.toLower() : alias;
}

// The pointer leads into m_entries and is valid only until the list changes. An unknown alias
// gives null, which the query methods turn into false or an empty value.
const Keystore::Entry *Keystore::find(const QString &alias) const
{
    const QString key = normalisedAlias(alias);
    for (const Entry &e : m_entries) {
        if (e.alias == key)
            return &e;
    }
    return nullptr;
}

QStringList Keystore::aliases() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out.append(e.alias);
    return out;
}

bool Keystore::containsAlias(const QString &alias) const
{
    return find(alias) != nullptr;
}

bool Keystore::isCertificateEntry(const QString &alias) const
{
    const Entry *e = find(alias);
    return e && !e->isKey;
}

bool Keystore::isKeyEntry(const QString &alias) const
{
    const Entry *e = find(alias);
    return e && e->isKey;
}

QDateTime Keystore::creationDate(const QString &alias) const
{
    const Entry *e = find(alias);
    return e ? e->created : QDateTime();
}

QByteArray Keystore::certificate(const QString &alias) const
{
    const Entry *e = find(alias);
    return e && !e->chain.isEmpty() ? e->chain.first() : QByteArray();
}

QList<QByteArray> Keystore::certificateChain(const QString &alias) const
{
    const Entry *e = find(alias);
    return e && e->isKey ? e->chain : QList<QByteArray>();
}

QList<QByteArray> Keystore::trustedCertificates() const
{
    QList<QByteArray> out;
    for (const Entry &e : m_entries) {
        // A key entry read from PKCS#12 can have no certificate at all, so first() needs this
        // check.
        if (!e.chain.isEmpty())
            out.append(e.chain.first());
    }
    return out;
}

QString Keystore::certificateAlias(const QByteArray &der) const
{
    for (const Entry &e : m_entries) {
        if (!e.chain.isEmpty() && e.chain.first() == der)
            return e.alias;
    }
    return {};
}

QByteArray Keystore::privateKey(const QString &alias, const QString &keyPassword) const
{
    const Entry *e = find(alias);
    if (!e || !e->isKey)
        invalidEntry(QStringLiteral("no key entry '%1'").arg(alias));
    // This works for GKR entries too, because Pkcs12Format::decode protects each key again with
    // the store password.
    return JksFormat::recoverKey(e->protectedKey, keyPassword);
}

void Keystore::setCertificateEntry(const QString &alias, const QByteArray &der)
{
    if (!OpenSslDer::isCertificate(der))
        invalidEntry(QStringLiteral("not an X.509 certificate"));
    Entry entry;
    entry.alias = normalisedAlias(alias);
    entry.created = QDateTime::currentDateTimeUtc();
    entry.chain.append(der);
    for (Entry &e : m_entries) {
        if (e.alias == entry.alias) {
            // The list is still unchanged when this throws. A certificate entry is replaced in its
            // place, so the order of aliases stays the same.
            if (e.isKey)
                invalidEntry(QStringLiteral("Cannot overwrite own certificate"));
            e = entry;
            return;
        }
    }
    m_entries.append(entry);
}

void Keystore::setKeyEntry(const QString &alias, const QByteArray &pkcs8, const QString &keyPassword,
                           const QList<QByteArray> &chain)
{
    // The key is parsed only to prove that it can be. It is freed at once, which is harmless for
    // null, and afterwards the pointer is only compared with null.
    EVP_PKEY *key = OpenSslDer::privateKey(pkcs8);
    EVP_PKEY_free(key);
    if (!key)
        invalidEntry(QStringLiteral("not a PKCS#8 private key"));
    if (chain.isEmpty())
        invalidEntry(QStringLiteral("Private key must be accompanied by certificate chain"));
    for (const QByteArray &der : chain) {
        if (!OpenSslDer::isCertificate(der))
            invalidEntry(QStringLiteral("not an X.509 certificate"));
    }
    Entry entry;
    entry.alias = normalisedAlias(alias);
    entry.created = QDateTime::currentDateTimeUtc();
    entry.isKey = true;
    entry.protectedKey = JksFormat::protectKey(pkcs8, keyPassword);
    entry.chain = chain;
    // The old entry goes only after every check and protectKey have succeeded, so a throw leaves
    // it usable. Unlike a replaced certificate, the new key entry moves to the end of the list. An
    // alias not in use deletes nothing.
    deleteEntry(alias);
    m_entries.append(entry);
}

void Keystore::deleteEntry(const QString &alias)
{
    const QString key = normalisedAlias(alias);
    m_entries.removeIf([&](const Entry &e) { return e.alias == key; });
}

void Keystore::changeKeyPasswords(const QString &oldPassword, const QString &newPassword)
{
    for (Entry &e : m_entries) {
        if (!e.isKey)
            continue;
        QByteArray pkcs8;
        try {
            pkcs8 = JksFormat::recoverKey(e.protectedKey, oldPassword);
        } catch (const KeystoreException &k) {
            // A wrong password here means that the key has a password of its own and must keep it.
            // Other kinds of failure go on to the caller.
            if (k.kind() == KeystoreException::WrongPassword)
                continue;
            throw;
        }
        e.protectedKey = JksFormat::protectKey(pkcs8, newPassword);
    }
}
