#pragma once

#include "platform/Keystore.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The byte format of a "JKS" keystore file as the JDK reads and writes it:
// big-endian magic 0xFEEDFEED, version (2 written; 1 also read), entry count,
// the entries (tag 1 private key, tag 2 trusted certificate; aliases in the
// platform's modified UTF-8, creation time in milliseconds), then a SHA-1
// over the password (UTF-16BE), the salt "Mighty Aphrodite" and every byte
// before it. Keys are protected by the JKS key protector (a SHA-1 based XOR
// stream keyed by the key password, plus a SHA-1 check of the plain key).
// Every length is checked against what is left of the input before anything
// is allocated, so hostile input ends in a KeystoreException, never in a
// large allocation or a read past the end.
class JksFormat
{
public:
    static QList<Keystore::Entry> decode(const QByteArray &data, const QString &password);
    static QByteArray encode(const QList<Keystore::Entry> &entries, const QString &password);

    // DER EncryptedPrivateKeyInfo holding the protected PKCS#8 key.
    static QByteArray protectKey(const QByteArray &pkcs8, const QString &keyPassword);
    // The PKCS#8 key; WrongPassword when the check does not match.
    static QByteArray recoverKey(const QByteArray &protectedKey, const QString &keyPassword);
};
