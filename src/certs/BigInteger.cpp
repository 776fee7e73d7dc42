#include "certs/BigInteger.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>

namespace {

// The two's-complement negation of big-endian octets, in place.
void negate(QByteArray &octets)
{
    bool carry = true;
    for (qsizetype i = octets.size() - 1; i >= 0; --i) {
        const unsigned v = unsigned(quint8(~quint8(octets[i]))) + (carry ? 1u : 0u);
        octets[i] = char(v & 0xff);
        carry = v > 0xff;
    }
}

QByteArray minimal(QByteArray octets)
{
    if (octets.isEmpty())
        return QByteArray(1, '\0');
    qsizetype drop = 0;
    while (drop + 1 < octets.size()) {
        const quint8 a = quint8(octets[drop]);
        const quint8 b = quint8(octets[drop + 1]);
        if ((a == 0x00 && !(b & 0x80)) || (a == 0xff && (b & 0x80)))
            ++drop;
        else
            break;
    }
    return octets.mid(drop);
}

} // namespace

BigInteger::BigInteger(qint64 value)
{
    QByteArray octets(8, '\0');
    for (int i = 0; i < 8; ++i)
        octets[7 - i] = char((quint64(value) >> (8 * i)) & 0xff);
    m_octets = minimal(octets);
}

BigInteger BigInteger::fromTwosComplement(const QByteArray &octets)
{
    BigInteger result;
    result.m_octets = minimal(octets);
    return result;
}

BigInteger BigInteger::fromMagnitude(const QByteArray &magnitude, bool negative)
{
    QByteArray octets = QByteArray(1, '\0') + magnitude;
    bool zero = true;
    for (char c : magnitude)
        zero = zero && c == 0;
    if (negative && !zero)
        negate(octets);
    return fromTwosComplement(octets);
}

QString BigInteger::toString() const
{
    QByteArray magnitude = m_octets;
    const bool negative = isNegative();
    if (negative)
        negate(magnitude);
    BIGNUM *bn = BN_bin2bn(reinterpret_cast<const unsigned char *>(magnitude.constData()), int(magnitude.size()),
                           nullptr);
    char *dec = bn ? BN_bn2dec(bn) : nullptr;
    QString text = dec ? QString::fromLatin1(dec) : QString();
    OPENSSL_free(dec);
    BN_free(bn);
    return negative ? QLatin1Char('-') + text : text;
}
