#include "certs/X509Certificate.h"

#include "certs/CertUtil.h"
#include "platform/OpenSslDer.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

namespace {

X509 *x509(const std::unique_ptr<void, X509Certificate::Free> &cert)
{
    return static_cast<X509 *>(cert.get());
}

QString rfc2253(const X509_NAME *name)
{
    BIO *bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QString text = CertUtil::visibleText(QString::fromUtf8(data, qsizetype(size)));
    BIO_free(bio);
    return text;
}

QStringList extensionOids(X509 *cert, bool critical)
{
    QStringList oids;
    for (int i = 0; i < X509_get_ext_count(cert); ++i) {
        X509_EXTENSION *ext = X509_get_ext(cert, i);
        if ((X509_EXTENSION_get_critical(ext) != 0) != critical)
            continue;
        // Asked for its length first: an identifier of any length gets its row.
        const ASN1_OBJECT *object = X509_EXTENSION_get_object(ext);
        const int n = OBJ_obj2txt(nullptr, 0, object, 1);
        if (n <= 0)
            continue;
        QByteArray text(n + 1, '\0');
        OBJ_obj2txt(text.data(), n + 1, object, 1);
        oids.append(QString::fromLatin1(text.constData(), n));
    }
    return oids;
}

} // namespace

void X509Certificate::Free::operator()(void *cert) const
{
    X509_free(static_cast<X509 *>(cert));
}

X509Certificate::X509Certificate(const QByteArray &der) : m_der(der), m_cert(OpenSslDer::certificate(der))
{
    if (!m_cert)
        throw CertificateException("not an X.509 certificate");
}

int X509Certificate::version() const
{
    return int(X509_get_version(x509(m_cert))) + 1;
}

BigInteger X509Certificate::serialNumber() const
{
    const ASN1_INTEGER *serial = X509_get0_serialNumber(x509(m_cert));
    const QByteArray magnitude(reinterpret_cast<const char *>(ASN1_STRING_get0_data(serial)),
                               ASN1_STRING_length(serial));
    return BigInteger::fromMagnitude(magnitude, ASN1_STRING_type(serial) == V_ASN1_NEG_INTEGER);
}

QString X509Certificate::sigAlgName() const
{
    int mdNid = NID_undef;
    int pkNid = NID_undef;
    X509 *cert = x509(m_cert);
    const int sigNid = X509_get_signature_nid(cert);
    if (OBJ_find_sigid_algs(sigNid, &mdNid, &pkNid) && mdNid != NID_undef) {
        QString key = QString::fromLatin1(OBJ_nid2sn(pkNid));
        if (pkNid == NID_rsaEncryption)
            key = QStringLiteral("RSA");
        else if (pkNid == NID_X9_62_id_ecPublicKey)
            key = QStringLiteral("ECDSA");
        else if (pkNid == NID_dsa)
            key = QStringLiteral("DSA");
        return QString::fromLatin1(OBJ_nid2sn(mdNid)).toUpper().remove(QLatin1Char('-')) + QStringLiteral("with")
               + key;
    }
    return QString::fromLatin1(OBJ_nid2ln(sigNid));
}

QString X509Certificate::issuerName() const
{
    return rfc2253(X509_get_issuer_name(x509(m_cert)));
}

QString X509Certificate::subjectName() const
{
    return rfc2253(X509_get_subject_name(x509(m_cert)));
}

QDateTime X509Certificate::notBefore() const
{
    return CertUtil::notBefore(x509(m_cert));
}

QDateTime X509Certificate::notAfter() const
{
    return CertUtil::notAfter(x509(m_cert));
}

QString X509Certificate::publicKeyAlgorithm() const
{
    EVP_PKEY *key = X509_get0_pubkey(x509(m_cert));
    if (!key)
        throw CertificateException("the certificate has no public key");
    const char *name = EVP_PKEY_get0_type_name(key);
    return name ? QString::fromLatin1(name) : QStringLiteral("Unknown");
}

int X509Certificate::publicKeyBits() const
{
    EVP_PKEY *key = X509_get0_pubkey(x509(m_cert));
    if (!key)
        throw CertificateException("the certificate has no public key");
    const char *param = nullptr;
    if (EVP_PKEY_is_a(key, "RSA"))
        param = OSSL_PKEY_PARAM_RSA_N;
    else if (EVP_PKEY_is_a(key, "DSA"))
        param = OSSL_PKEY_PARAM_PUB_KEY;
    if (!param)
        return 0;
    BIGNUM *bn = nullptr;
    if (!EVP_PKEY_get_bn_param(key, param, &bn))
        return 0;
    const int bits = BN_num_bits(bn);
    BN_free(bn);
    return bits;
}

QStringList X509Certificate::criticalExtensionOIDs() const
{
    return extensionOids(x509(m_cert), true);
}

QStringList X509Certificate::nonCriticalExtensionOIDs() const
{
    return extensionOids(x509(m_cert), false);
}

QByteArray X509Certificate::extensionValue(const QString &oid) const
{
    X509 *cert = x509(m_cert);
    ASN1_OBJECT *obj = OBJ_txt2obj(oid.toLatin1().constData(), 1);
    if (!obj)
        return {};
    const int at = X509_get_ext_by_OBJ(cert, obj, -1);
    ASN1_OBJECT_free(obj);
    if (at < 0)
        return {};
    const ASN1_OCTET_STRING *data = X509_EXTENSION_get_data(X509_get_ext(cert, at));
    return OpenSslDer::encode<ASN1_OCTET_STRING>(data, i2d_ASN1_OCTET_STRING);
}

X509Certificate::Validity X509Certificate::checkValidity(const QDateTime &at) const
{
    if (at < notBefore())
        return Validity::NotYetValid;
    if (at > notAfter())
        return Validity::Expired;
    return Validity::Valid;
}
