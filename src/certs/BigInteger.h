#pragma once

#include <QByteArray>
#include <QString>

// An arbitrary-precision signed integer, held as its minimal two's-complement
// big-endian octets (the form DER uses). Conversion to decimal goes through
// OpenSSL's unsigned BIGNUM, since OpenSSL 3.0 reads no signed octets.
class BigInteger
{
public:
    BigInteger() : m_octets(1, '\0') {}
    explicit BigInteger(qint64 value);

    // Any two's-complement big-endian octets; redundant sign octets are
    // dropped. No octets give zero.
    static BigInteger fromTwosComplement(const QByteArray &octets);
    // A magnitude (big-endian, unsigned) and a sign, as OpenSSL's ASN1_INTEGER
    // holds them.
    static BigInteger fromMagnitude(const QByteArray &magnitude, bool negative);

    const QByteArray &toTwosComplement() const { return m_octets; }
    bool isNegative() const { return (quint8(m_octets.at(0)) & 0x80) != 0; }
    QString toString() const;

    bool operator==(const BigInteger &other) const { return m_octets == other.m_octets; }

private:
    QByteArray m_octets;
};
