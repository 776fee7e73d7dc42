#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QByteArray>

// DER in and out of OpenSSL's objects, shared by the keystore formats and
// the TLS transport.
class OpenSslDer
{
public:
    OpenSslDer() = delete;

    // The certificate (the caller frees it), or null when the bytes are not
    // exactly one DER certificate.
    static X509 *certificate(const QByteArray &der)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
        X509 *cert = d2i_X509(nullptr, &p, long(der.size()));
        if (cert && p != reinterpret_cast<const unsigned char *>(der.constData()) + der.size()) {
            X509_free(cert);
            return nullptr;
        }
        return cert;
    }

    static bool isCertificate(const QByteArray &der)
    {
        X509 *cert = certificate(der);
        X509_free(cert);
        return cert != nullptr;
    }

    // The key of a DER PKCS#8 PrivateKeyInfo (the caller frees it), or null.
    static EVP_PKEY *privateKey(const QByteArray &pkcs8)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(pkcs8.constData());
        PKCS8_PRIV_KEY_INFO *p8 = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, long(pkcs8.size()));
        EVP_PKEY *key = p8 ? EVP_PKCS82PKEY(p8) : nullptr;
        PKCS8_PRIV_KEY_INFO_free(p8);
        return key;
    }

    // i2d_X509, i2d_PKCS12, ... into a byte array; empty on failure.
    template<typename T>
    static QByteArray encode(const T *object, int (*i2d)(const T *, unsigned char **))
    {
        unsigned char *der = nullptr;
        const int len = object ? i2d(object, &der) : 0;
        if (len <= 0)
            return {};
        QByteArray out(reinterpret_cast<const char *>(der), len);
        OPENSSL_free(der);
        return out;
    }
};
