#pragma once

#include "certs/BigInteger.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// A parsed X.509 certificate over OpenSSL, with the facts the detail rows,
// the viewer and the keystore dialogs read. Names are RFC 2253 strings,
// extension identifiers dotted.
class X509Certificate
{
public:
    enum class Validity { Valid, Expired, NotYetValid };

    // Throws CertificateException (CertUtil.h) when the octets are not one
    // DER certificate.
    explicit X509Certificate(const QByteArray &der);

    const QByteArray &encoded() const { return m_der; }
    int version() const;
    BigInteger serialNumber() const;
    // "SHA256withRSA", "SHA256withECDSA": the digest and the key algorithm.
    QString sigAlgName() const;
    QString issuerName() const;
    QString subjectName() const;
    QDateTime notBefore() const;
    QDateTime notAfter() const;
    // "RSA", "EC", "DSA", ...
    QString publicKeyAlgorithm() const;
    // The RSA modulus's or the DSA public value's bits; 0 for other keys.
    int publicKeyBits() const;
    QStringList criticalExtensionOIDs() const;
    QStringList nonCriticalExtensionOIDs() const;
    // The extension's value as the DER OCTET STRING that wraps it; empty
    // when the certificate has no such extension.
    QByteArray extensionValue(const QString &oid) const;
    Validity checkValidity(const QDateTime &at = QDateTime::currentDateTimeUtc()) const;

    struct Free
    {
        void operator()(void *cert) const;
    };

private:
    QByteArray m_der;
    std::unique_ptr<void, Free> m_cert;
};
