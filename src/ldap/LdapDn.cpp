#include "LdapDn.h"

#include <algorithm>

namespace {

bool isAsciiAlpha(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
int hexValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - u'0';
    return (c.unicode() | 0x20) - u'a' + 10;
}
// Characters that a value may hold only escaped, wherever they stand.
bool isSpecial(QChar c)
{
    switch (c.unicode()) {
    case u'"': case u'+': case u',': case u';': case u'<': case u'>': case u'\\':
        return true;
    default:
        return false;
    }
}
bool isRdnSeparator(QChar c) { return c == u',' || c == u';'; }

// Reads a DN (or one RDN, or one value) left to right. Each read function
// returns false after setting the error; the position then points at the
// offending character.
class DnReader
{
public:
    explicit DnReader(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void skipSpaces()
    {
        while (!atEnd() && m_text.at(m_pos) == u' ')
            ++m_pos;
    }
    QString error() const { return m_error; }

    bool readDn(QList<LdapDn::Rdn> &rdns)
    {
        skipSpaces();
        if (atEnd())
            return true;
        for (;;) {
            LdapDn::Rdn rdn;
            if (!readRdn(rdn))
                return false;
            rdns.append(rdn);
            if (atEnd())
                return true;
            if (!isRdnSeparator(peek()))
                return fail(QStringLiteral("expected ',' between RDNs"));
            ++m_pos;
            skipSpaces();
            if (atEnd())
                return fail(QStringLiteral("an RDN is missing after the last separator"));
        }
    }

    // Reads "type=value" pairs joined by "+", and the spaces after them.
    bool readRdn(LdapDn::Rdn &rdn)
    {
        for (;;) {
            LdapDn::Ava ava;
            if (!readType(ava.type))
                return false;
            skipSpaces();
            if (peek() != u'=')
                return fail(QStringLiteral("'=' expected after the attribute type"));
            ++m_pos;
            skipSpaces();
            if (!readValue(ava))
                return false;
            rdn.append(ava);
            skipSpaces();
            if (peek() != u'+')
                return true;
            ++m_pos;
            skipSpaces();
        }
    }

    // A value up to the next unescaped separator; trailing unescaped spaces
    // are dropped.
    bool readValue(LdapDn::Ava &ava)
    {
        if (peek() == u'#')
            return readHexValue(ava);
        if (peek() == u'"')
            return readQuotedValue(ava);
        const qsizetype start = m_pos;
        qsizetype rawEnd = m_pos;
        QString value;
        qsizetype valueEnd = 0; // the value without its trailing unescaped spaces
        QByteArray pendingBytes;
        // Escaped bytes are significant, so the value keeps them all.
        const auto flush = [&]() {
            if (flushBytes(value, pendingBytes))
                valueEnd = value.size();
        };
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\\') {
                bool hexByte = false;
                if (!readEscape(hexByte, value, pendingBytes))
                    return false;
                if (!hexByte)
                    valueEnd = value.size();
                rawEnd = m_pos;
                continue;
            }
            if (isRdnSeparator(c) || c == u'+')
                break;
            if (c == u'"' || c == u'<' || c == u'>')
                return fail(QStringLiteral("'%1' must be escaped in a value").arg(c));
            if (c.isNull())
                return fail(QStringLiteral("a NUL character must be escaped as \\00"));
            flush();
            value.append(c);
            ++m_pos;
            if (c != u' ') {
                rawEnd = m_pos;
                valueEnd = value.size();
            }
        }
        flush();
        value.truncate(valueEnd);
        ava.rawValue = m_text.mid(start, rawEnd - start);
        ava.value = value;
        return true;
    }

    bool fail(const QString &message)
    {
        m_error = QStringLiteral("%1 (at position %2)").arg(message).arg(m_pos + 1);
        return false;
    }

private:
    bool readType(QString &type)
    {
        const qsizetype start = m_pos;
        if (isAsciiAlpha(peek())) {
            while (!atEnd() && (isAsciiAlpha(peek()) || isAsciiDigit(peek()) || peek() == u'-'))
                ++m_pos;
        } else if (isAsciiDigit(peek())) {
            for (;;) {
                if (!isAsciiDigit(peek()))
                    return fail(QStringLiteral("malformed numeric attribute type"));
                while (isAsciiDigit(peek()))
                    ++m_pos;
                if (peek() != u'.')
                    break;
                ++m_pos;
            }
        } else {
            return fail(QStringLiteral("attribute type expected"));
        }
        type = m_text.mid(start, m_pos - start);
        return true;
    }

    // After "\": a special character or space, or two hex digits. A hex
    // escape leaves its byte in pendingBytes (and sets hexByte) so that
    // multi-byte UTF-8 sequences decode together; anything else is appended
    // to value.
    bool readEscape(bool &hexByte, QString &value, QByteArray &pendingBytes)
    {
        ++m_pos;
        if (atEnd())
            return fail(QStringLiteral("'\\' at the end of the value"));
        const QChar c = m_text.at(m_pos);
        if (isHexDigit(c) && m_pos + 1 < m_text.size() && isHexDigit(m_text.at(m_pos + 1))) {
            pendingBytes.append(char(hexValue(c) * 16 + hexValue(m_text.at(m_pos + 1))));
            hexByte = true;
            m_pos += 2;
            return true;
        }
        if (isSpecial(c) || c == u' ' || c == u'#' || c == u'=') {
            flushBytes(value, pendingBytes);
            value.append(c);
            ++m_pos;
            hexByte = false;
            return true;
        }
        return fail(QStringLiteral("'\\' must be followed by two hex digits or a special character"));
    }

    // Bytes that are not UTF-8 (names written by old tools in Latin-1) read
    // as replacement characters, as libldap takes them; the raw value keeps
    // them exactly. Returns whether there were bytes.
    static bool flushBytes(QString &value, QByteArray &pendingBytes)
    {
        if (pendingBytes.isEmpty())
            return false;
        value.append(QString::fromUtf8(pendingBytes));
        pendingBytes.clear();
        return true;
    }

    bool readHexValue(LdapDn::Ava &ava)
    {
        const qsizetype start = m_pos;
        ++m_pos;
        while (isHexDigit(peek())) {
            ++m_pos;
            if (!isHexDigit(peek()))
                return fail(QStringLiteral("a hex value needs pairs of hex digits"));
            ++m_pos;
        }
        if (m_pos == start + 1)
            return fail(QStringLiteral("a value starting with '#' must be hex digits (escape the '#' as \\#)"));
        ava.rawValue = ava.value = m_text.mid(start, m_pos - start);
        ava.hexString = true;
        return true;
    }

    bool readQuotedValue(LdapDn::Ava &ava)
    {
        const qsizetype start = m_pos;
        ++m_pos;
        QString value;
        QByteArray pendingBytes;
        for (;;) {
            if (atEnd()) {
                m_pos = start;
                return fail(QStringLiteral("the quoted value is not closed"));
            }
            const QChar c = m_text.at(m_pos);
            if (c == u'"')
                break;
            if (c == u'\\') {
                bool hexByte = false;
                if (!readEscape(hexByte, value, pendingBytes))
                    return false;
                continue;
            }
            if (c.isNull())
                return fail(QStringLiteral("a NUL character must be escaped as \\00"));
            flushBytes(value, pendingBytes);
            value.append(c);
            ++m_pos;
        }
        flushBytes(value, pendingBytes);
        ++m_pos;
        ava.rawValue = m_text.mid(start, m_pos - start);
        ava.value = value;
        return true;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

// The part of "type=value" after the first "=", or -1.
qsizetype valueStart(const QString &rdn)
{
    const qsizetype eq = rdn.indexOf(u'=');
    return eq < 0 ? -1 : eq + 1;
}

// Values of a multi-valued RDN in a fixed order, for comparison.
QList<std::pair<QString, QString>> comparableRdn(const LdapDn::Rdn &rdn)
{
    QList<std::pair<QString, QString>> pairs;
    for (const LdapDn::Ava &ava : rdn)
        pairs.append({ava.type.toCaseFolded(), ava.value.toCaseFolded()});
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

std::optional<QList<LdapDn::Rdn>> LdapDn::parse(const QString &dn, QString *error)
{
    DnReader reader(dn);
    QList<Rdn> rdns;
    if (!reader.readDn(rdns)) {
        setError(error, reader.error());
        return std::nullopt;
    }
    return rdns;
}

std::optional<LdapDn::Rdn> LdapDn::parseRdn(const QString &rdn, QString *error)
{
    DnReader reader(rdn);
    Rdn result;
    reader.skipSpaces();
    bool ok = reader.readRdn(result);
    if (ok && !reader.atEnd())
        ok = reader.fail(QStringLiteral("unexpected text after the RDN"));
    if (!ok) {
        setError(error, reader.error());
        return std::nullopt;
    }
    return result;
}

QString LdapDn::rdnToString(const Rdn &rdn, bool noTypes)
{
    QString text;
    for (const Ava &ava : rdn) {
        if (!text.isEmpty())
            text.append(u'+');
        if (!noTypes)
            text.append(ava.type).append(u'=');
        text.append(ava.rawValue);
    }
    return text;
}

std::optional<QStringList> LdapDn::explodeDn(const QString &dn, bool noTypes, QString *error)
{
    const auto rdns = parse(dn, error);
    if (!rdns)
        return std::nullopt;
    QStringList parts;
    for (const Rdn &rdn : *rdns)
        parts.append(rdnToString(rdn, noTypes));
    return parts;
}

std::optional<QStringList> LdapDn::explodeRdn(const QString &rdn, bool noTypes, QString *error)
{
    const auto parsed = parseRdn(rdn, error);
    if (!parsed)
        return std::nullopt;
    QStringList parts;
    for (const Ava &ava : *parsed)
        parts.append(rdnToString({ava}, noTypes));
    return parts;
}

namespace {

QString displayValue(const LdapDn::Ava &ava)
{
    if (ava.hexString)
        return ava.rawValue;
    const QString &value = ava.value;
    QString shown;
    shown.reserve(value.size() + 4);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isNull()) {
            shown.append(QLatin1String("\\00"));
            continue;
        }
        const bool edgeSpace = c == u' ' && (i == 0 || i == value.size() - 1);
        if (isSpecial(c) || edgeSpace || (c == u'#' && i == 0))
            shown.append(u'\\');
        shown.append(c);
    }
    return shown;
}

QString displayRdnOf(const LdapDn::Rdn &rdn)
{
    QString text;
    for (const LdapDn::Ava &ava : rdn) {
        if (!text.isEmpty())
            text.append(u'+');
        text.append(ava.type).append(u'=').append(displayValue(ava));
    }
    return text;
}

} // namespace

QStringList LdapDn::displayForms(const QStringList &dns)
{
    QStringList shown;
    for (const QString &dn : dns) {
        const QString text = displayForm(dn);
        if (!shown.contains(text))
            shown << text;
    }
    return shown;
}

QString LdapDn::displayForm(const QString &dn)
{
    const auto rdns = parse(dn);
    if (!rdns)
        return dn;
    QStringList parts;
    parts.reserve(rdns->size());
    for (const Rdn &rdn : *rdns)
        parts.append(displayRdnOf(rdn));
    return parts.join(u',');
}

QString LdapDn::displayRdn(const QString &rdn)
{
    const auto parsed = parseRdn(rdn);
    return parsed ? displayRdnOf(*parsed) : rdn;
}

QString LdapDn::escapeValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isNull()) {
            escaped.append(QLatin1String("\\00"));
            continue;
        }
        const bool edgeSpace = c == u' ' && (i == 0 || i == value.size() - 1);
        if (isSpecial(c) || c == u'=' || edgeSpace || (c == u'#' && i == 0))
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

std::optional<QString> LdapDn::unescapeValue(const QString &escaped, QString *error)
{
    DnReader reader(escaped);
    Ava ava;
    reader.skipSpaces();
    if (!reader.readValue(ava)) {
        setError(error, reader.error());
        return std::nullopt;
    }
    reader.skipSpaces();
    if (!reader.atEnd()) {
        reader.fail(QStringLiteral("'%1' must be escaped in a value").arg(reader.peek()));
        setError(error, reader.error());
        return std::nullopt;
    }
    return ava.value;
}

std::optional<QString> LdapDn::escapeRdn(const QString &rdn)
{
    const qsizetype start = valueStart(rdn);
    if (start < 0)
        return std::nullopt;
    return rdn.left(start) + escapeValue(rdn.mid(start));
}

std::optional<QString> LdapDn::unescapeRdn(const QString &rdn, QString *error)
{
    const qsizetype start = valueStart(rdn);
    if (start < 0) {
        setError(error, QStringLiteral("'=' missing between attribute type and value"));
        return std::nullopt;
    }
    const auto value = unescapeValue(rdn.mid(start), error);
    if (!value)
        return std::nullopt;
    return rdn.left(start) + *value;
}

std::optional<QString> LdapDn::normalize(const QString &dn, QString *error)
{
    const auto parts = explodeDn(dn, false, error);
    if (!parts)
        return std::nullopt;
    return parts->join(u',');
}

bool LdapDn::equals(const QString &a, const QString &b)
{
    const auto left = parse(a);
    const auto right = parse(b);
    if (!left || !right || left->size() != right->size())
        return false;
    for (qsizetype i = 0; i < left->size(); ++i) {
        if (comparableRdn(left->at(i)) != comparableRdn(right->at(i)))
            return false;
    }
    return true;
}
