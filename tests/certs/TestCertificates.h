/*
 * Builds a key pair and an X.509 certificate from a Spec and returns the certificate's DER. make()
 * runs the whole course: makeKey() supplies the key, addName() fills both names, the extensions
 * follow in list order, and the signature comes last because it covers all that was set before it.
 * No state is kept between calls, so two calls with the same Spec give different keys and
 * different certificates.
 */
#pragma once

// Certificates made on the spot with OpenSSL for the certificate tests:
// RSA, EC or DSA keys, any serial number, any extensions (by OpenSSL's
// configuration text or as raw DER), names in PrintableString, which the
// program's own ASN.1 coder reads.
#include "platform/OpenSslDer.h"

#include <openssl/bn.h>
#include <openssl/dsa.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace TestCertificates {

enum class KeyKind { Rsa1024, Rsa2048, Ec, Dsa };

struct Extension
{
    // Ordinary conf text is looked up by OpenSSL's short name, such as keyUsage; raw DER goes with
    // a short name or a dotted number.
    QByteArray oid;   // dotted
    bool critical = false;
    QByteArray conf;  // OpenSSL configuration text, or empty for der
    QByteArray der;   // the extension's own DER value
};

struct Spec
{
    KeyKind key = KeyKind::Rsa1024;
    // The INTEGER's content octets as they stand: 0080 is 128 and ff7f is -129. make() writes
    // their count in one octet, so there must be fewer than 128.
    QByteArray serial = QByteArray::fromHex("01"); // two's complement
    QByteArray subjectCn = "Generated";
    QByteArray subjectO = "Peltar";
    // Changes only the name: the certificate's own key still signs, and the issuer's O stays
    // subjectO.
    QByteArray issuerCn;                            // empty: self-issued
    long notBeforeOffset = -3600;                   // seconds from now
    long notAfterOffset = 86400 * 30;
    QList<Extension> extensions;
    bool version1 = false;
};

inline EVP_PKEY *makeKey(KeyKind kind)
{
    switch (kind) {
    case KeyKind::Rsa1024:
        return EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(1024));
    case KeyKind::Rsa2048:
        return EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
    case KeyKind::Ec:
        return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    case KeyKind::Dsa: {
        // A DSA key is drawn from domain parameters, so these are generated first, in a context of
        // their own, and freed once the key exists.
        EVP_PKEY_CTX *pctx = EVP_PKEY_CTX_new_from_name(nullptr, "DSA", nullptr);
        EVP_PKEY *params = nullptr;
        EVP_PKEY_paramgen_init(pctx);
        EVP_PKEY_CTX_set_dsa_paramgen_bits(pctx, 1024);
        EVP_PKEY_paramgen(pctx, &params);
        EVP_PKEY_CTX_free(pctx);
        EVP_PKEY_CTX *kctx = EVP_PKEY_CTX_new(params, nullptr);
        EVP_PKEY *key = nullptr;
        EVP_PKEY_keygen_init(kctx);
        EVP_PKEY_keygen(kctx, &key);
        EVP_PKEY_CTX_free(kctx);
        EVP_PKEY_free(params);
        return key;
    }
    }
    return nullptr;
}

// PrintableString, or UTF8String for a name with other characters (given
// in UTF-8).
inline void addName(X509_NAME *name, const QByteArray &cn, const QByteArray &o)
{
    auto add = [name](const char *field, const QByteArray &value) {
        bool printable = true;
        // UTF-8 octets above 0x7f fail whether char is signed (negative, so not above 0x1f) or
        // unsigned (not below 0x7f).
        for (char c : value)
            printable = printable && c > 0x1f && c < 0x7f;
        X509_NAME_add_entry_by_txt(name, field, printable ? V_ASN1_PRINTABLESTRING : MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(value.constData()), int(value.size()), -1, 0);
    };
    if (!o.isEmpty())
        add("O", o);
    if (!cn.isEmpty())
        add("CN", cn);
}

// The certificate's DER, and (when key is given) its private key, which the
// caller frees.
inline QByteArray make(const Spec &spec, EVP_PKEY **keyOut = nullptr)
{
    EVP_PKEY *key = makeKey(spec.key);
    X509 *cert = X509_new();
    X509_set_version(cert, spec.version1 ? X509_VERSION_1 : X509_VERSION_3);
    const QByteArray serialDer = QByteArray("\x02") + char(spec.serial.size()) + spec.serial;
    const auto *p = reinterpret_cast<const unsigned char *>(serialDer.constData());
    ASN1_INTEGER *serial = d2i_ASN1_INTEGER(nullptr, &p, long(serialDer.size()));
    X509_set_serialNumber(cert, serial);
    ASN1_INTEGER_free(serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), spec.notBeforeOffset);
    X509_gmtime_adj(X509_getm_notAfter(cert), spec.notAfterOffset);
    addName(X509_get_subject_name(cert), spec.subjectCn, spec.subjectO);
    addName(X509_get_issuer_name(cert), spec.issuerCn.isEmpty() ? spec.subjectCn : spec.issuerCn, spec.subjectO);
    X509_set_pubkey(cert, key);
    X509V3_CTX ctx;
    // cert stands as both issuer and subject, so text that asks for the issuer's name or key finds
    // it here; names, serial and public key have to be set before.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (const Extension &e : spec.extensions) {
        X509_EXTENSION *ext = nullptr;
        if (!e.conf.isEmpty()) {
            const QByteArray conf = (e.critical ? QByteArray("critical,") : QByteArray()) + e.conf;
            ext = X509V3_EXT_nconf(nullptr, &ctx, e.oid.constData(), conf.constData());
        } else {
            ASN1_OBJECT *obj = OBJ_txt2obj(e.oid.constData(), 0);
            ASN1_OCTET_STRING *data = ASN1_OCTET_STRING_new();
            // The DER is wrapped in an OCTET STRING: 020105 is stored as 0403020105.
            ASN1_OCTET_STRING_set(data, reinterpret_cast<const unsigned char *>(e.der.constData()),
                                  int(e.der.size()));
            ext = X509_EXTENSION_create_by_OBJ(nullptr, obj, e.critical ? 1 : 0, data);
            ASN1_OCTET_STRING_free(data);
            ASN1_OBJECT_free(obj);
        }
        // X509_add_ext stores a copy, so ext is still ours to free.
        if (ext) {
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    // RSA certificates are signed with SHA-1, which the SHA1withRSA row in the tests relies on.
    X509_sign(cert, key, spec.key == KeyKind::Ec || spec.key == KeyKind::Dsa ? EVP_sha256() : EVP_sha1());
    const QByteArray der = OpenSslDer::encode<X509>(cert, i2d_X509);
    X509_free(cert);
    if (keyOut)
        *keyOut = key;
    else
        EVP_PKEY_free(key);
    return der;
}

} // namespace TestCertificates
