#pragma once

#include "certs/ASN1Object.h"

#include <QByteArray>

// DER octets to ASN.1 value trees and back, for the seventeen universal
// types the model knows; decoding also takes indefinite lengths for
// constructed elements. It reads what servers send: every read is checked
// against the input (a read past its end is a std::out_of_range), nesting is
// capped, and no allocation is sized by a length before the input is known
// to hold it. No state: one instance may serve any number of calls.
class DERCoder
{
public:
    static constexpr int maxDepth = 64;
    static constexpr int bufferSize = 8192;

    // The first element of the input; what follows it is ignored.
    ASN1Ptr decode(const QByteArray &octets) const;
    // One element at the cursor; the cursor moves past it.
    ASN1Ptr decode(const QByteArray &octets, qint32 &cursor) const;

    QByteArray encode(ASN1Object &value) const;
    // Writes the encoding backwards from position; returns the position after it.
    int encode(ASN1Object &value, QByteArray &buffer, int position) const;

    // The content rule of OBJECT IDENTIFIER: blank-separated decimal arcs.
    static QString decodeOIDContent(const QByteArray &octets, qint64 offset, qint64 length);

private:
    ASN1Ptr decodeElement(const QByteArray &in, qint32 &cursor, int depth) const;
    void decodeSEQUENCE(ASN1Object &value, const QByteArray &in, qint32 &cursor, qint32 length, int depth) const;
    ASN1Ptr decodeCONTEXT(quint8 identifier, const QByteArray &in, qint32 &cursor, qint32 length,
                          int depth) const;
};
