#include "certs/PliskParse.h"

#include <stdexcept>

namespace {

const char digits[] = "0123456789abcdef";

} // namespace

QString PliskParse::byte2Hex(quint8 octet)
{
    return QString(QLatin1Char(digits[octet >> 4])) + QLatin1Char(digits[octet & 0x0f]);
}

QString PliskParse::char2Hex(QChar character)
{
    return byte2Hex(quint8(character.unicode() >> 8)) + byte2Hex(quint8(character.unicode() & 0xff));
}

QString PliskParse::bytes2Hex(const QByteArray &octets)
{
    QString text;
    text.reserve(octets.size() * 2);
    for (char c : octets)
        text += byte2Hex(quint8(c));
    return text;
}

QString PliskParse::string2Hex(const QString &text)
{
    QString hex;
    for (QChar c : text)
        hex += char2Hex(c);
    return hex;
}

QString PliskParse::bytes2HexSplit(const QByteArray &octets, int group, int line)
{
    const QString hex = bytes2Hex(octets);
    QString text;
    for (qsizetype i = 0; i < hex.size(); ++i) {
        text += hex.at(i);
        const qsizetype n = i + 1;
        if (group > 0 && n % group == 0)
            text += QLatin1Char(' ');
        if (line > 0 && n % line == 0)
            text += QLatin1Char('\n');
    }
    return text;
}

int PliskParse::hexChar2Byte(QChar character)
{
    const int code = character.unicode();
    if (code < ':')
        return code - 48;
    if (code > 'F')
        return code - 87;
    return code - 55;
}

quint8 PliskParse::hex2Byte(QChar high, QChar low)
{
    return quint8(16 * hexChar2Byte(high) + hexChar2Byte(low));
}

namespace {

// The length of the UTF-8 sequence led by octets[i]: 0 for a continuation
// octet in a lead position or a bad continuation octet, -1 for a sequence
// that runs past the end.
int sequenceLength(const QByteArray &octets, qsizetype i)
{
    const quint8 lead = quint8(octets[i]);
    if (lead < 0x80)
        return 1;
    if (lead < 0xc0)
        return 0;
    int more = 0;
    for (quint8 bit = 0x40; bit && (lead & bit); bit >>= 1)
        ++more;
    for (int k = 1; k <= more; ++k) {
        if (i + k >= octets.size())
            return -1;
        const quint8 c = quint8(octets[i + k]);
        if (c < 0x80 || c > 0xbf)
            return 0;
    }
    return more + 1;
}

} // namespace

bool PliskParse::isUTF8(const QByteArray &octets)
{
    for (qsizetype i = 0; i < octets.size();) {
        const int n = sequenceLength(octets, i);
        if (n <= 0)
            return false;
        i += n;
    }
    return true;
}

bool PliskParse::isNonAsciiUTF8(const QByteArray &octets)
{
    if (octets.size() < 4)
        return false;
    bool multi = false;
    for (qsizetype i = 0; i < octets.size() - 3;) {
        const int n = sequenceLength(octets, i);
        if (n < 0)
            throw std::out_of_range("continuation octet beyond the end");
        if (n == 0)
            return false;
        multi = multi || n > 1;
        i += n;
    }
    return multi;
}

bool PliskParse::isUnicode(const QByteArray &octets)
{
    if (octets.size() < 2)
        return false;
    const quint8 a = quint8(octets[0]);
    const quint8 b = quint8(octets[1]);
    return (a == 0xff && b == 0xfe) || (a == 0xfe && b == 0xff);
}

QString PliskParse::toHTML(const QString &text)
{
    const QString lower = text.toLower();
    for (const QString &opening : {QStringLiteral("<html>"), QStringLiteral("<!doctype html>")}) {
        if (lower.startsWith(opening)) {
            QString inner = text.mid(opening.size());
            if (inner.endsWith(QStringLiteral("</html>"), Qt::CaseInsensitive))
                inner.chop(7);
            return inner;
        }
    }
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            escaped += QStringLiteral("&quot;");
            break;
        case '#':
            escaped += QStringLiteral("&#35;");
            break;
        case '&':
            escaped += QStringLiteral("&amp;");
            break;
        case '<':
            escaped += QStringLiteral("&lt;");
            break;
        case '>':
            escaped += QStringLiteral("&gt;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

int PliskParse::replaceChar(QString &buffer, int index, const QString &text)
{
    buffer.replace(index, 1, text);
    return index + int(text.size());
}

QString &PliskParse::replaceAllBufferChar(QString &buffer, QChar character, const QString &text)
{
    qsizetype at = buffer.indexOf(character);
    while (at >= 0) {
        const int next = replaceChar(buffer, int(at), text);
        at = buffer.indexOf(character, next);
    }
    return buffer;
}

int PliskParse::replaceString(QString &buffer, int start, int length, const QString &text)
{
    buffer.replace(start, length, text);
    return start + int(text.size());
}

QString &PliskParse::replaceAllBufferString(QString &buffer, const QString &find, const QString &text)
{
    if (find.isEmpty())
        return buffer;
    qsizetype at = buffer.indexOf(find);
    while (at >= 0) {
        const int next = replaceString(buffer, int(at), int(find.size()), text);
        at = buffer.indexOf(find, next);
    }
    return buffer;
}

QString PliskParse::replaceAllString(QString buffer, const QString &find, const QString &text)
{
    return replaceAllBufferString(buffer, find, text);
}

int PliskParse::nextCharIn(int start, const QString &text, const QString &set, bool inSet)
{
    if (start < 0)
        start = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (set.contains(text.at(i)) == inSet)
            return int(i);
    }
    return -1;
}
