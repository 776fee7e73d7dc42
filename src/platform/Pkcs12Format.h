#pragma once

#include "platform/Keystore.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The "GKR" keystore's file: PKCS#12 through OpenSSL (AES-256 PBES2 for the
// key and certificate bags, an HMAC-SHA-256 integrity MAC, all under the
// store password). Each bag carries its alias as friendlyName; a key entry's
// key and chain certificates share one localKeyId, its own certificate first;
// a certificate without a key is a trusted-certificate entry.
class Pkcs12Format
{
public:
    static QList<Keystore::Entry> decode(const QByteArray &data, const QString &password);
    static QByteArray encode(const QList<Keystore::Entry> &entries, const QString &password);
};
