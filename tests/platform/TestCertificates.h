/*
 * Creates throwaway EC keys and X.509 certificates with OpenSSL and converts certificates and keys
 * to PEM, and certificates back to DER. A TestIdentity keeps only DER bytes: the OpenSSL objects
 * are created, used and freed within each call, so it can be copied freely. To build a chain, make
 * the issuer first and pass its address to make(), which decodes the issuer's certificate and key
 * again to sign with them.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QList>
#include <QString>

// An extension added as it is: its dotted identifier and its DER value.
struct RawExtension
{
    QByteArray oid;
    bool critical = false;
    // The encoded extension value only; make() puts it in the OCTET STRING that surrounds it.
    QByteArray der;
};

// Certificates and keys made in memory for the platform tests: an EC P-256
// key and an X.509 v3 certificate, self-signed or signed by an issuer.
struct TestIdentity
{
    QByteArray certificate; // DER
    QByteArray privateKey;  // DER PKCS#8

    // san: "IP:127.0.0.1,DNS:localhost" or empty; issuer empty = self-signed.
    // Valid from validFrom to validTo seconds from now.
    static TestIdentity make(const QString &commonName, const QString &san = {}, bool ca = true,
                             const TestIdentity *issuer = nullptr, long serial = 1, long validFrom = -3600,
                             long validTo = 3600L * 24 * 30, const QList<RawExtension> &extensions = {})
    {
        TestIdentity id;
        EVP_PKEY *key = EVP_EC_gen("P-256");
        X509 *cert = X509_new();
        // Versions count from zero, so 2 means v3, which extensions require.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
        // Both limits are offsets in seconds from now. The defaults start an hour back and end
        // after 3600 * 24 * 30 = 2592000 seconds, 30 days; a negative validTo gives an expired
        // certificate.
        X509_gmtime_adj(X509_getm_notBefore(cert), validFrom);
        X509_gmtime_adj(X509_getm_notAfter(cert), validTo);
        X509_set_pubkey(cert, key);
        // This points into cert, so adding the entry changes the certificate directly, and the
        // name must not be freed separately.
        X509_NAME *name = X509_get_subject_name(cert);
        const QByteArray cn = commonName.toUtf8();
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(cn.constData()),
                                   -1, -1, 0);
        EVP_PKEY *signer = key;
        X509 *issuerCert = nullptr;
        if (issuer) {
            // d2i functions move the pointer they are given past the data they read, so a local
            // pointer is used and set anew for the key.
            const auto *p = reinterpret_cast<const unsigned char *>(issuer->certificate.constData());
            issuerCert = d2i_X509(nullptr, &p, long(issuer->certificate.size()));
            // The issuer field must equal the issuer certificate's subject, since chain building
            // matches the two names.
            X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
            p = reinterpret_cast<const unsigned char *>(issuer->privateKey.constData());
            signer = d2i_AutoPrivateKey(nullptr, &p, long(issuer->privateKey.size()));
        } else {
            // The name is copied at this moment, so the subject has to be complete before this
            // call.
            X509_set_issuer_name(cert, name);
        }
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, issuerCert ? issuerCert : cert, cert, nullptr, nullptr, 0);
        auto add = [&](int nid, const char *value) {
            X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // X509_add_ext stores a copy, so the extension made here is still ours to free; -1
            // appends it at the end.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        };
        add(NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
        if (!san.isEmpty())
            add(NID_subject_alt_name, san.toLatin1().constData());
        for (const RawExtension &e : extensions) {
            // The 1 restricts the text to dotted numbers; names such as "CN" are not looked up.
            ASN1_OBJECT *obj = OBJ_txt2obj(e.oid.constData(), 1);
            ASN1_OCTET_STRING *data = ASN1_OCTET_STRING_new();
            ASN1_OCTET_STRING_set(data, reinterpret_cast<const unsigned char *>(e.der.constData()), int(e.der.size()));
            // The object and the data are copied into the extension, which is why all three are
            // freed below.
            X509_EXTENSION *ext = X509_EXTENSION_create_by_OBJ(nullptr, obj, e.critical ? 1 : 0, data);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
            ASN1_OCTET_STRING_free(data);
            ASN1_OBJECT_free(obj);
        }
        // The signature covers the names, dates, key and extensions, so it has to come after the
        // last change to the certificate.
        X509_sign(cert, signer, EVP_sha256());
        id.certificate = der(cert, i2d_X509);
        PKCS8_PRIV_KEY_INFO *p8 = EVP_PKEY2PKCS8(key);
        id.privateKey = der(p8, i2d_PKCS8_PRIV_KEY_INFO);
        PKCS8_PRIV_KEY_INFO_free(p8);
        // For a self-signed certificate signer and key are the same object, and freeing both would
        // free it twice. issuerCert may be null below, which X509_free accepts.
        if (signer != key)
            EVP_PKEY_free(signer);
        X509_free(issuerCert);
        X509_free(cert);
        EVP_PKEY_free(key);
        return id;
    }

    QByteArray certificatePem() const
    {
        const auto *p = reinterpret_cast<const unsigned char *>(certificate.constData());
        X509 *cert = d2i_X509(nullptr, &p, long(certificate.size()));
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        X509_free(cert);
        return drain(bio);
    }

    QByteArray privateKeyPem() const
    {
        const auto *p = reinterpret_cast<const unsigned char *>(privateKey.constData());
        EVP_PKEY *key = d2i_AutoPrivateKey(nullptr, &p, long(privateKey.size()));
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        EVP_PKEY_free(key);
        return drain(bio);
    }

    static QByteArray fromPem(const QByteArray &pem)
    {
        BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
        X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        // Input without a readable certificate gives an empty array. With several certificates in
        // the text, only the first is read.
        const QByteArray out = cert ? der(cert, i2d_X509) : QByteArray();
        X509_free(cert);
        return out;
    }

private:
    template<typename T>
    static QByteArray der(const T *object, int (*encode)(const T *, unsigned char **))
    {
        // A null buffer makes the i2d function allocate one of the right size, which then has to
        // be released with OPENSSL_free; a non-null pointer would be written through instead.
        unsigned char *buf = nullptr;
        const int len = encode(object, &buf);
        QByteArray out(reinterpret_cast<const char *>(buf), len);
        OPENSSL_free(buf);
        return out;
    }

    // Takes over the BIO and frees it, so callers must not use it afterwards. The data pointer
    // refers to the BIO's own memory, so the bytes are copied out first.
    static QByteArray drain(BIO *bio)
    {
        char *data = nullptr;
        const long len = BIO_get_mem_data(bio, &data);
        QByteArray out(data, int(len));
        BIO_free(bio);
        return out;
    }
};
