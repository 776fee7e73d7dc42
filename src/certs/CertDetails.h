#pragma once

#include "certs/CertificateDetailsDO.h"

#include <QDateTime>
#include <QList>

class X509Certificate;

// The ordered detail rows of one certificate: the version 1 fields, the
// critical and the other extensions (decoded to text, or in hex when they
// do not decode), and the thumbprint.
class CertDetails
{
public:
    QList<CertificateDetailsDO> returnCertDetailsList(const X509Certificate &certificate);

    // A row's value on one line, for the Value column: its non-empty lines
    // joined by ", ", so an extension of several names shows every one (the
    // row itself keeps the lines, for the text under the table).
    static QString addExtDetails(const QString &text);
    static QString getNameFromOID(const QString &oid);
    // "Tue, Jan 5, 2027", in local time.
    static QString dateText(const QDateTime &time);
    // An extension's text from its display name and its encoded value (the
    // DER OCTET STRING wrapper).
    static QString printext(const QString &name, const QByteArray &encoded);

private:
    QList<CertificateDetailsDO> list;
};
