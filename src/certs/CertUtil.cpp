/*
 * Reads certificates from DER or PEM input and turns their fields into text and dates. Loading
 * yields plain DER bytes, and the accessors that take such bytes parse them anew on each call, so
 * no OpenSSL object is kept between calls. Names pass through visibleText before they are
 * returned, which makes the aliases built from them printable too. Bytes that do not parse raise
 * CertificateException.
 */
#include "certs/CertUtil.h"

#include "certs/PliskBase64.h"
#include "certs/PliskSecurity.h"
#include "platform/OpenSslDer.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <QIODevice>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Gives an owning pointer that is never null, so callers use the result without a check and the
// certificate is freed when it goes out of scope.
Certificate parse(const QByteArray &der)
{
    Certificate cert(OpenSslDer::certificate(der), X509_free);
    if (!cert)
        throw CertificateException("not an X.509 certificate");
    return cert;
}

// Takes over the BIO and frees it. The data pointer refers to the BIO's own buffer, so the text is
// copied out before the free.
QString drain(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QString text = QString::fromUtf8(data, int(size));
    BIO_free(bio);
    return text;
}

QString nameText(const X509_NAME *name)
{
    BIO *bio = BIO_new(BIO_s_mem());
    // Most significant part last, ", " between parts, UTF-8 kept as it is.
    X509_NAME_print_ex(bio, name, 0,
                       (ASN1_STRFLGS_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) | XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DN_REV
                           | XN_FLAG_FN_SN | XN_FLAG_DUMP_UNKNOWN_FIELDS);
    return CertUtil::visibleText(drain(bio));
}

QDateTime timeOf(const ASN1_TIME *time)
{
    struct tm t {};
    // A missing or malformed time gives an invalid QDateTime, not an exception.
    if (!time || ASN1_TIME_to_tm(time, &t) != 1)
        return {};
    // struct tm counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes
    // January 2024.
    return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec),
                     Qt::UTC);
}

// The Base64 between the first certificate boundary lines, whatever its
// line lengths and blank lines.
std::optional<QByteArray> lenientPemCertificate(const QByteArray &text)
{
    const qsizetype header = text.indexOf(PliskSecurity::PEM_CERT_HEADER);
    if (header < 0)
        return std::nullopt;
    const qsizetype body = header + PliskSecurity::PEM_CERT_HEADER.size();
    // The search starts after the header, so a footer standing before it is not matched and the
    // length passed to mid cannot be negative.
    const qsizetype footer = text.indexOf(PliskSecurity::PEM_CERT_FOOTER, body);
    if (footer < 0)
        return std::nullopt;
    return PliskBase64::decode(text.mid(body, footer - body));
}

} // namespace

QByteArray CertUtil::loadX509Certificate(QIODevice &stream)
{
    const QByteArray data = stream.readAll();
    stream.close();
    // A DER file may carry more after its certificate (a final newline, a
    // second certificate): the first one is read and the rest left, as PEM
    // reading does.
    const auto *begin = reinterpret_cast<const unsigned char *>(data.constData());
    const unsigned char *end = begin;
    // d2i_X509 moves end past the bytes it used while begin stays. For a certificate of 1000 bytes
    // followed by a newline, end - begin is 1000 and the newline is dropped.
    if (X509 *first = d2i_X509(nullptr, &end, long(data.size()))) {
        X509_free(first);
        return data.left(end - begin);
    }
    // The failed DER attempt leaves entries in OpenSSL's error queue; they are cleared so that
    // later code does not take them for its own.
    ERR_clear_error();
    BIO *bio = BIO_new_mem_buf(data.constData(), int(data.size()));
    X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!cert) {
        // OpenSSL takes RFC 7468's strict form only; a block with empty
        // lines or lines of another length (as earlier versions of this
        // program wrote) is still a certificate.
        ERR_clear_error();
        if (const std::optional<QByteArray> der = lenientPemCertificate(data)) {
            const auto *p = reinterpret_cast<const unsigned char *>(der->constData());
            cert = d2i_X509(nullptr, &p, long(der->size()));
        }
    }
    if (!cert) {
        std::fprintf(stderr, "CertificateException: Could not parse certificate: no DER or PEM certificate found\n");
        throw CertificateException("Could not parse certificate: no DER or PEM certificate found");
    }
    const QByteArray der = OpenSslDer::encode<X509>(cert, i2d_X509);
    X509_free(cert);
    return der;
}

QString CertUtil::subjectDn(const QByteArray &der)
{
    // The name belongs to the parsed certificate, a temporary that lives until the end of this
    // statement, so the text is complete before it is freed.
    return nameText(X509_get_subject_name(parse(der).get()));
}

QString CertUtil::issuerDn(const QByteArray &der)
{
    return nameText(X509_get_issuer_name(parse(der).get()));
}

QString CertUtil::serialNumber(const QByteArray &der)
{
    const Certificate cert = parse(der);
    // Serial numbers can be longer than 64 bits, so the decimal text is made through a BIGNUM. If
    // a conversion fails the text is empty, and both free calls accept null.
    BIGNUM *bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert.get()), nullptr);
    char *dec = bn ? BN_bn2dec(bn) : nullptr;
    const QString text = dec ? QString::fromLatin1(dec) : QString();
    OPENSSL_free(dec);
    BN_free(bn);
    return text;
}

QDateTime CertUtil::notBefore(const QByteArray &der)
{
    return notBefore(parse(der).get());
}

QDateTime CertUtil::notAfter(const QByteArray &der)
{
    return notAfter(parse(der).get());
}

QDateTime CertUtil::notBefore(const X509 *cert)
{
    return timeOf(X509_get0_notBefore(cert));
}

QDateTime CertUtil::notAfter(const X509 *cert)
{
    return timeOf(X509_get0_notAfter(cert));
}

QString CertUtil::aliasFor(const QByteArray &der)
{
    // With serial number 5 this gives "O=Peltar, CN=Test Certificate (5)".
    return subjectDn(der) + QStringLiteral(" (") + serialNumber(der) + QLatin1Char(')');
}

QString CertUtil::visibleText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        // Joins a surrogate pair so that its category is looked up as one character; an unpaired
        // surrogate is neither format nor control and is copied as it is.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Format || category == QChar::Other_Control) {
            out += (c > 0xffff ? QStringLiteral("\\U") : QStringLiteral("\\u"))
                   + QString::number(uint(c), 16).toUpper().rightJustified(c > 0xffff ? 8 : 4, QLatin1Char('0'));
        } else {
            out += text.mid(i, units);
        }
        // The loop adds one itself, so only the second unit of a pair is skipped here.
        i += units - 1;
    }
    return out;
}
