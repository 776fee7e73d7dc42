#pragma once

#include "platform/KeystoreException.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A keystore: trusted-certificate entries and private-key entries (a key with
// its certificate chain) by alias, loaded from and stored to a file under a
// password. Two types:
//  - "JKS": the file format of the JDK's keytool (aliases are case-insensitive
//    and kept in lower case, as the JDK does; each key is protected with its
//    own key password by the JKS key-protection algorithm);
//  - "GKR": no GNU keyring provider exists here, so it is stored as a PKCS#12
//    file; its keys are protected by the store password.
// Certificates are DER-encoded X.509; keys are DER PKCS#8 PrivateKeyInfo.
// Every failure is a KeystoreException. Not thread-safe: one user at a time.
class Keystore
{
public:
    static const QString jksType; // "JKS"
    static const QString gkrType; // "GKR"

    // The canonical spelling ("JKS"/"GKR") of a type name given in any case,
    // or an empty string when the type is not supported.
    static QString canonicalType(const QString &type);

    // An empty keystore; an unsupported type throws Unsupported.
    explicit Keystore(const QString &type = jksType);

    const QString &type() const { return m_type; }

    // Replaces the content with the file's. Io when the file cannot be read,
    // WrongPassword when the password does not open an intact file, Corrupt
    // otherwise. On failure the keystore keeps its previous content.
    void load(const QString &path, const QString &password);
    // Writes the file atomically (a temporary file in the same folder renamed
    // over the old one) with owner-only permissions.
    void store(const QString &path, const QString &password) const;

    // The same as load/store on the bytes of a file.
    void loadFromData(const QByteArray &data, const QString &password);
    QByteArray toData(const QString &password) const;

    QStringList aliases() const;
    int size() const { return int(m_entries.size()); }
    bool containsAlias(const QString &alias) const;
    bool isCertificateEntry(const QString &alias) const;
    bool isKeyEntry(const QString &alias) const;
    QDateTime creationDate(const QString &alias) const;

    // The entry's certificate (a key entry's: the first of its chain); empty
    // when there is no such entry.
    QByteArray certificate(const QString &alias) const;
    // A key entry's chain, its own certificate first; empty otherwise.
    QList<QByteArray> certificateChain(const QString &alias) const;
    // What a trust store built from this keystore trusts: every trusted
    // certificate, and each key entry's own certificate, as the JDK's trust
    // managers take them.
    QList<QByteArray> trustedCertificates() const;
    // The alias of the first entry whose certificate equals the given one.
    QString certificateAlias(const QByteArray &der) const;
    // A key entry's key, recovered with its key password (WrongPassword when
    // it does not recover it; InvalidEntry for a missing or certificate entry).
    QByteArray privateKey(const QString &alias, const QString &keyPassword) const;

    // Adds or replaces a trusted-certificate entry; replacing a key entry
    // this way is refused (InvalidEntry), as the JDK refuses it.
    void setCertificateEntry(const QString &alias, const QByteArray &der);
    // Adds or replaces a key entry. The key must match the chain's first
    // certificate; for "GKR" the key password must be the store password
    // used at the next store().
    void setKeyEntry(const QString &alias, const QByteArray &pkcs8, const QString &keyPassword,
                     const QList<QByteArray> &chain);
    void deleteEntry(const QString &alias);
    // For a new store password: each key entry that oldPassword opens is
    // protected by newPassword from then on, so the keys stay usable with
    // the password the store is stored under. A key under a password of its
    // own keeps it.
    void changeKeyPasswords(const QString &oldPassword, const QString &newPassword);

    struct Entry
    {
        QString alias;
        QDateTime created;
        bool isKey = false;
        QByteArray protectedKey;     // key entries: JKS-protected EncryptedPrivateKeyInfo
        QList<QByteArray> chain;     // trusted entries: exactly one certificate
    };

private:
    QString normalisedAlias(const QString &alias) const;
    const Entry *find(const QString &alias) const;

    QString m_type;
    QList<Entry> m_entries;
};
