#pragma once

#include "certs/ASN1Object.h"
#include "certs/DERCoder.h"

// Value trees from and to octets and files, DER or PEM. Decoding errors
// (ASN1Exception, std::out_of_range) and file errors (std::runtime_error)
// pass to the caller.
class ASN1Util
{
public:
    ASN1Util() = delete;

    static const DERCoder derCoder;

    // Base64 text is read as what it encodes, anything else as DER; nothing
    // for no octets.
    static ASN1Ptr fromByteArray(const QByteArray &octets);
    static ASN1Ptr fromFile(const QString &file);
    static QByteArray toByteArrayDER(ASN1Object &value);
    static QByteArray toByteArrayPEM(ASN1Object &value);
    static void saveDER(ASN1Object &value, const QString &file);
    static void savePEM(ASN1Object &value, const QString &file, const QString &type);
    static void savePEM(const QByteArray &base64, const QString &file, const QString &type);
};
