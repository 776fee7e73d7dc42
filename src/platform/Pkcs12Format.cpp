/*
 * Converts between a list of keystore entries and the bytes of a PKCS#12 file. Reading checks the
 * MAC, opens each content part, gathers keys and certificates in Bags and then joins them into
 * entries by their local key id. Writing goes the other way: it recovers each key with the store
 * password, gives the key and its chain a common id, and packs the two kinds of bag into separate
 * parts under one MAC. Guard objects free the OpenSSL structures when an error is thrown midway.
 */
#include "platform/Pkcs12Format.h"

#include "platform/JksFormat.h"
#include "platform/OpenSslDer.h"

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <QHash>

#include <memory>
#include <tuple>

namespace {

[[noreturn]] void corrupt(const QString &why)
{
    throw KeystoreException(KeystoreException::Corrupt, QStringLiteral("Invalid PKCS#12 keystore: ") + why);
}

QString friendlyName(const PKCS12_SAFEBAG *bag)
{
    // OpenSSL allocates this name as UTF-8 for the caller, so it is freed here once copied. A bag
    // without a name gives an empty string, which decode replaces with a number.
    char *name = PKCS12_get_friendlyname(const_cast<PKCS12_SAFEBAG *>(bag));
    const QString out = name ? QString::fromUtf8(name) : QString();
    OPENSSL_free(name);
    return out;
}

QByteArray localKeyId(const PKCS12_SAFEBAG *bag)
{
    const ASN1_TYPE *id = PKCS12_SAFEBAG_get0_attr(bag, NID_localKeyID);
    // The attribute value is a union, so its type must be checked before octet_string is read. An
    // empty result means that the bag belongs to no key.
    if (!id || id->type != V_ASN1_OCTET_STRING)
        return {};
    return QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(id->value.octet_string)),
                      ASN1_STRING_length(id->value.octet_string));
}

// Holds what all content parts contain until every part is read, because a certificate may come
// before the key it belongs to.
struct Bags
{
    QList<QPair<QString, QByteArray>> keys;                // alias, PKCS#8
    QList<QByteArray> keyIds;                               // parallel to keys
    QList<std::tuple<QString, QByteArray, QByteArray>> certs; // alias, key id, DER
};

void collect(const STACK_OF(PKCS12_SAFEBAG) *bags, const QByteArray &pass, Bags &out)
{
    for (int i = 0; i < sk_PKCS12_SAFEBAG_num(bags); ++i) {
        const PKCS12_SAFEBAG *bag = sk_PKCS12_SAFEBAG_value(bags, i);
        switch (PKCS12_SAFEBAG_get_nid(bag)) {
        case NID_keyBag:
        case NID_pkcs8ShroudedKeyBag: {
            QByteArray der;
            if (PKCS12_SAFEBAG_get_nid(bag) == NID_keyBag) {
                der = OpenSslDer::encode(PKCS12_SAFEBAG_get0_p8inf(bag), i2d_PKCS8_PRIV_KEY_INFO);
            } else if (PKCS8_PRIV_KEY_INFO *p8 = PKCS12_decrypt_skey(bag, pass.constData(), int(pass.size()))) {
                der = OpenSslDer::encode(p8, i2d_PKCS8_PRIV_KEY_INFO);
                PKCS8_PRIV_KEY_INFO_free(p8);
            }
            // A failed decryption leaves der empty, as does a failed encoding, so one check covers
            // both. When the file has a MAC it has already matched the password, hence Corrupt and
            // not WrongPassword.
            if (der.isEmpty())
                corrupt(QStringLiteral("a key cannot be decrypted"));
            out.keys.append({friendlyName(bag), der});
            // Must be appended together with the key, also when it is empty, because decode uses
            // one index for both lists.
            out.keyIds.append(localKeyId(bag));
            break;
        }
        case NID_certBag: {
            // Certificates of other types are skipped without an error.
            if (PKCS12_SAFEBAG_get_bag_nid(bag) != NID_x509Certificate)
                break;
            X509 *cert = PKCS12_SAFEBAG_get1_cert(bag);
            if (!cert)
                corrupt(QStringLiteral("malformed certificate"));
            out.certs.append(std::make_tuple(friendlyName(bag), localKeyId(bag), OpenSslDer::encode(cert, i2d_X509)));
            X509_free(cert);
            break;
        }
        default:
            break; // secret and nested bags are not keystore entries here
        }
    }
}

// Owns the bags and frees them with the stack on leaving the scope, also when collect throws. A
// null stack is allowed.
struct SafeBagStack
{
    STACK_OF(PKCS12_SAFEBAG) *bags = nullptr;
    ~SafeBagStack() { sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free); }
};

} // namespace

QList<Keystore::Entry> Pkcs12Format::decode(const QByteArray &data, const QString &password)
{
    const QByteArray pass = password.toUtf8();
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    PKCS12 *p12 = d2i_PKCS12(nullptr, &p, long(data.size()));
    if (!p12)
        corrupt(QStringLiteral("not a PKCS#12 file"));
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12Guard(p12, PKCS12_free);
    // The MAC check comes before any decryption, so a wrong password is reported as such and not
    // as damaged content.
    if (PKCS12_mac_present(p12) && !PKCS12_verify_mac(p12, pass.constData(), int(pass.size())))
        throw KeystoreException(KeystoreException::WrongPassword,
                                QStringLiteral("Keystore was tampered with, or password was incorrect"));

    STACK_OF(PKCS7) *safes = PKCS12_unpack_authsafes(p12);
    if (!safes)
        corrupt(QStringLiteral("no content"));
    std::unique_ptr<STACK_OF(PKCS7), void (*)(STACK_OF(PKCS7) *)> safesGuard(
        safes, [](STACK_OF(PKCS7) *s) { sk_PKCS7_pop_free(s, PKCS7_free); });

    Bags bags;
    for (int i = 0; i < sk_PKCS7_num(safes); ++i) {
        PKCS7 *p7 = sk_PKCS7_value(safes, i);
        SafeBagStack stack;
        const int nid = OBJ_obj2nid(p7->type);
        // Plain and encrypted parts are both read; parts of another type are passed over.
        if (nid == NID_pkcs7_data)
            stack.bags = PKCS12_unpack_p7data(p7);
        else if (nid == NID_pkcs7_encrypted)
            stack.bags = PKCS12_unpack_p7encdata(p7, pass.constData(), int(pass.size()));
        else
            continue;
        if (!stack.bags)
            corrupt(QStringLiteral("a content part cannot be read"));
        collect(stack.bags, pass, bags);
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Keystore::Entry> entries;
    QHash<QByteArray, qsizetype> entryOfKeyId;
    for (qsizetype i = 0; i < bags.keys.size(); ++i) {
        Keystore::Entry e;
        // A nameless entry is called by its position: with two entries already in the list it
        // becomes "2".
        e.alias = bags.keys[i].first.isEmpty() ? QString::number(entries.size()) : bags.keys[i].first;
        e.created = now;
        e.isKey = true;
        // In memory a key is always JKS-protected. Using the store password here lets encode
        // recover the key later with that same password.
        e.protectedKey = JksFormat::protectKey(bags.keys[i].second, password);
        // The index is the one this entry is about to get, so it must be taken before the append.
        if (!bags.keyIds[i].isEmpty())
            entryOfKeyId.insert(bags.keyIds[i], entries.size());
        entries.append(e);
    }
    for (const auto &[alias, keyId, der] : bags.certs) {
        // Certificates are appended in file order, so the first one with a key's id becomes that
        // entry's own certificate. A certificate with no id, or with an id no key has, becomes a
        // trusted entry.
        const auto owner = keyId.isEmpty() ? entryOfKeyId.cend() : entryOfKeyId.constFind(keyId);
        if (owner != entryOfKeyId.cend()) {
            entries[*owner].chain.append(der);
            continue;
        }
        Keystore::Entry e;
        e.alias = alias.isEmpty() ? QString::number(entries.size()) : alias;
        e.created = now;
        e.chain.append(der);
        entries.append(e);
    }
    return entries;
}

QByteArray Pkcs12Format::encode(const QList<Keystore::Entry> &entries, const QString &password)
{
    const QByteArray pass = password.toUtf8();
    auto fail = [](const QString &why) -> void {
        throw KeystoreException(KeystoreException::InvalidEntry, QStringLiteral("cannot write PKCS#12: ") + why);
    };
    SafeBagStack keyBags;
    SafeBagStack certBags;
    int keyNumber = 0;
    for (const Keystore::Entry &e : entries) {
        const QByteArray alias = e.alias.toUtf8();
        QByteArray keyId;
        if (e.isKey) {
            QByteArray pkcs8;
            try {
                // PKCS#12 entries share the store password, so a key protected by another one
                // cannot be written. The failure is reported as InvalidEntry with the alias,
                // whatever recoverKey threw.
                pkcs8 = JksFormat::recoverKey(e.protectedKey, password);
            } catch (const KeystoreException &) {
                fail(QStringLiteral("the key of '%1' is not protected by the keystore password").arg(e.alias));
            }
            EVP_PKEY *key = OpenSslDer::privateKey(pkcs8);
            if (!key)
                fail(QStringLiteral("the key of '%1' does not parse").arg(e.alias));
            PKCS12_SAFEBAG *bag = PKCS12_add_key(&keyBags.bags, key, 0, PKCS12_DEFAULT_ITER, NID_aes_256_cbc,
                                                 pass.constData());
            EVP_PKEY_free(key);
            // Ids are numbered afresh in each file: the first key and its whole chain get "k1",
            // the next "k2". For a trusted certificate keyId stays empty, which is how decode
            // tells the two apart.
            keyId = "k" + QByteArray::number(++keyNumber);
            if (!bag || !PKCS12_add_friendlyname_utf8(bag, alias.constData(), int(alias.size()))
                || !PKCS12_add_localkeyid(bag, reinterpret_cast<unsigned char *>(keyId.data()), int(keyId.size())))
                fail(QStringLiteral("cannot add the key of '%1'").arg(e.alias));
        }
        for (const QByteArray &der : e.chain) {
            X509 *cert = OpenSslDer::certificate(der);
            PKCS12_SAFEBAG *bag = cert ? PKCS12_add_cert(&certBags.bags, cert) : nullptr;
            // The bag holds its own encoding of the certificate, so this object can go before the
            // bag is used further.
            X509_free(cert);
            if (!bag || !PKCS12_add_friendlyname_utf8(bag, alias.constData(), int(alias.size())))
                fail(QStringLiteral("cannot add the certificate of '%1'").arg(e.alias));
            if (!keyId.isEmpty()
                && !PKCS12_add_localkeyid(bag, reinterpret_cast<unsigned char *>(keyId.data()), int(keyId.size())))
                fail(QStringLiteral("cannot add the certificate of '%1'").arg(e.alias));
        }
    }

    // The stack is created up front so that PKCS12_add_safe appends to it. If it started as null,
    // the call would allocate a new one that the guard does not know.
    STACK_OF(PKCS7) *safes = sk_PKCS7_new_null();
    std::unique_ptr<STACK_OF(PKCS7), void (*)(STACK_OF(PKCS7) *)> safesGuard(
        safes, [](STACK_OF(PKCS7) *s) { sk_PKCS7_pop_free(s, PKCS7_free); });
    if (certBags.bags
        && !PKCS12_add_safe(&safes, certBags.bags, NID_aes_256_cbc, PKCS12_DEFAULT_ITER, pass.constData()))
        fail(QStringLiteral("cannot encrypt the certificates"));
    // The value -1 adds this part without encryption of its own; PKCS12_add_key has already
    // encrypted each key bag.
    if (keyBags.bags && !PKCS12_add_safe(&safes, keyBags.bags, -1, 0, nullptr))
        fail(QStringLiteral("cannot add the keys"));
    PKCS12 *p12 = PKCS12_add_safes(safes, 0);
    if (!p12)
        fail(QStringLiteral("cannot build the file"));
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12Guard(p12, PKCS12_free);
    // The MAC covers the finished contents, so it has to be set after all parts are added.
    if (!PKCS12_set_mac(p12, pass.constData(), int(pass.size()), nullptr, 0, PKCS12_DEFAULT_ITER, EVP_sha256()))
        fail(QStringLiteral("cannot add the integrity check"));
    return OpenSslDer::encode(p12, i2d_PKCS12);
}
