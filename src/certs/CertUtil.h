#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>

class QIODevice;
struct x509_st;

// A certificate that could not be read.
class CertificateException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reading X.509 certificates and the few facts the program shows of them.
// Certificates are held as their DER bytes.
class CertUtil
{
public:
    CertUtil() = delete;

    // Reads the first certificate, DER or PEM, from the stream (what follows
    // it is left) and closes it. A stream holding no certificate throws
    // CertificateException (the failure also goes to standard error).
    static QByteArray loadX509Certificate(QIODevice &stream);

    // The names as the JDK prints a principal: "O=Peltar, CN=Test Certificate".
    static QString subjectDn(const QByteArray &der);
    static QString issuerDn(const QByteArray &der);
    static QString serialNumber(const QByteArray &der); // decimal
    static QDateTime notBefore(const QByteArray &der);  // UTC
    static QDateTime notAfter(const QByteArray &der);
    // The same of a certificate already parsed.
    static QDateTime notBefore(const x509_st *cert);
    static QDateTime notAfter(const x509_st *cert);
    // Subject DN + " (" + serial + ")": a certificate's keystore alias and
    // the viewer's title.
    static QString aliasFor(const QByteArray &der);
    // A name as it may be shown: format and control characters (the
    // bidirectional overrides among them, which can make a name read as
    // another) written as \u202E and the like.
    static QString visibleText(const QString &text);
};
