#include "certs/PliskBase64.h"

#include <cstdio>

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sixBit(quint8 c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    if (c == '=')
        return 0;
    return -1;
}

bool isSkipped(quint8 c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

void convertTriplet(const quint8 *in, int count, QByteArray &out)
{
    const quint32 v = (quint32(in[0]) << 16) | (count > 1 ? quint32(in[1]) << 8 : 0) | (count > 2 ? in[2] : 0);
    out.append(alphabet[(v >> 18) & 0x3f]);
    out.append(alphabet[(v >> 12) & 0x3f]);
    out.append(count > 1 ? alphabet[(v >> 6) & 0x3f] : '=');
    out.append(count > 2 ? alphabet[v & 0x3f] : '=');
}

enum class Failure { None, BadCharacter, TrailingAfterDouble, TrailingAfterSingle, Count };

struct Decoded
{
    QByteArray octets;
    Failure failure = Failure::None;
    char bad = 0;
    qsizetype count = 0;
};

Decoded decodeOctets(const QByteArray &input)
{
    Decoded d;
    d.octets.reserve(input.size() * 3 / 4);
    quint8 group[4];
    int held = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const quint8 c = quint8(input[i]);
        if (isSkipped(c))
            continue;
        if (sixBit(c) < 0) {
            d.failure = Failure::BadCharacter;
            d.bad = char(c);
            return d;
        }
        ++d.count;
        group[held++] = c;
        if (held < 4)
            continue;
        held = 0;
        const quint32 v = (quint32(sixBit(group[0])) << 18) | (quint32(sixBit(group[1])) << 12)
                          | (quint32(sixBit(group[2])) << 6) | quint32(sixBit(group[3]));
        if (group[3] == '=' && group[2] == '=') {
            if (v & 0xffff) {
                d.failure = Failure::TrailingAfterDouble;
                return d;
            }
            d.octets.append(char(v >> 16));
        } else if (group[3] == '=') {
            if (v & 0xff) {
                d.failure = Failure::TrailingAfterSingle;
                return d;
            }
            d.octets.append(char(v >> 16));
            d.octets.append(char((v >> 8) & 0xff));
        } else {
            d.octets.append(char(v >> 16));
            d.octets.append(char((v >> 8) & 0xff));
            d.octets.append(char(v & 0xff));
        }
    }
    if (d.count % 4 != 0)
        d.failure = Failure::Count;
    return d;
}

} // namespace

QByteArray PliskBase64::encode(const QByteArray &octets)
{
    QByteArray out;
    out.reserve((octets.size() + 2) / 3 * 4);
    const auto *data = reinterpret_cast<const quint8 *>(octets.constData());
    for (qsizetype i = 0; i < octets.size(); i += 3)
        convertTriplet(data + i, int(qMin<qsizetype>(3, octets.size() - i)), out);
    return out;
}

QByteArray PliskBase64::encodeFormatted(const QByteArray &octets, int start, int colSize)
{
    if (colSize % 4 != 0)
        throw PliskBase64EncodingException(QStringLiteral("error in encodeFormatted - colSize not a multiple of 4."));
    if (start >= colSize)
        throw PliskBase64EncodingException(QStringLiteral("error in encodeFormatted - start is not less than colSize."));
    const QByteArray chars = encode(octets);
    const qsizetype size = chars.size() + start + (start + chars.size()) / colSize + 1;
    QByteArray out(start, ' ');
    out.reserve(size);
    for (qsizetype i = 0; i < chars.size(); i += 4) {
        out.append(chars.mid(i, 4));
        if (out.size() % (colSize + 1) == colSize)
            out.append('\n');
    }
    if (out.size() >= size) {
        std::fprintf(stderr, "wierdness in formatted base 64 : bufferlength (%lld) != 1 + outputsize (%lld)\n",
                     static_cast<long long>(out.size()), static_cast<long long>(size));
        return out;
    }
    out.append('\n');
    return out;
}

std::optional<QByteArray> PliskBase64::decode(const QByteArray &octets)
{
    Decoded d = decodeOctets(octets);
    if (d.failure != Failure::None)
        return std::nullopt;
    return d.octets;
}

QByteArray PliskBase64::decode(const QString &text)
{
    Decoded d = decodeOctets(text.toLatin1());
    switch (d.failure) {
    case Failure::None:
        return d.octets;
    case Failure::BadCharacter:
        throw PliskBase64EncodingException(QStringLiteral("error... bad character (") + QLatin1Char(d.bad)
                                           + QStringLiteral(") read from base64 encoded string"));
    case Failure::TrailingAfterDouble:
        throw PliskBase64EncodingException(QStringLiteral(
            "Warning: Corrupt base64 Encoded File  - contains trailing bits after end of base64 data."));
    case Failure::TrailingAfterSingle:
        throw PliskBase64EncodingException(QStringLiteral(
            "Warning: Corrupt base64 Encoded Data - contains trailing bits after end of base 64 data."));
    case Failure::Count:
        break;
    }
    throw PliskBase64EncodingException(
        QStringLiteral("Warning: Corrupt base64 Encoded Data - Length (%1) of valid characters not divisible by 4.")
            .arg(d.count));
}
