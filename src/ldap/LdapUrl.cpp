/*
 * Parses LDAP URLs into their parts and writes them back. parse() takes off the scheme, hands the
 * host and port to parseHostPort(), then splits the remainder at '?' into DN, attributes, scope,
 * filter and extensions. Separators are split on first and the pieces percent-decoded afterwards,
 * so an encoded separator stays part of its value. toString() does the reverse, encoding in each
 * component the characters that would be taken for separators there. The first error ends parsing,
 * and no partial result is returned.
 */
#include "LdapUrl.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool isAsciiAlnum(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The range test comes first because narrowing to char would fold other characters onto hex
// digits: U+0141 would become 'A'.
bool isHexDigit(QChar c) { return c.unicode() < 128 && isHexDigit(char(c.unicode())); }
// Expects a checked hex digit. Setting bit 0x20 lower-cases a letter, so 'C' and 'c' both give 2 +
// 10 = 12.
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

bool isHostChar(QChar c) { return isAsciiAlnum(c) || c == u'-' || c == u'.' || c == u'_' || c == u'~'; }
bool isIpv6Char(QChar c) { return isHexDigit(c) || c == u':' || c == u'.'; }

// What a component may hold unencoded: RFC 3986's unreserved characters,
// sub-delimiters, ":", "@" and "/", less the separators of that component.
QString percentEncode(const QString &text, QLatin1String alsoEncode)
{
    // '?' and '%' are not in this set and so are always encoded; ',', '=' and '!' are encoded only
    // when the caller lists them.
    static const QLatin1String kept("-._~!$&'()*+,;=:@/");
    QString encoded;
    const QByteArray bytes = text.toUtf8();
    for (const char byte : bytes) {
        const QChar c = QLatin1Char(byte);
        const bool plain = byte > 0 && (isAsciiAlnum(c) || kept.contains(c))
                           && !alsoEncode.contains(c);
        // Works byte by byte on the UTF-8 form: a space becomes "%20", and a two-byte letter such
        // as "é" becomes "%C3%A9".
        if (plain)
            encoded.append(c);
        else
            encoded.append(QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper());
    }
    return encoded;
}

// Returns nullopt and sets the error on a bad escape or bad UTF-8. error must not be null; parse()
// sees to that.
std::optional<QString> percentDecode(const QString &text, QString *error)
{
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != '%') {
            bytes.append(raw.at(i));
            continue;
        }
        // Both digits must exist: in "%4" i is 0 and i + 2 equals the size, so it is refused
        // before any read past the end.
        if (i + 2 >= raw.size() || !isHexDigit(raw.at(i + 1)) || !isHexDigit(raw.at(i + 2))) {
            *error = QStringLiteral("'%' must be followed by two hex digits in \"%1\"").arg(text);
            return std::nullopt;
        }
        bytes.append(char(hexValue(raw.at(i + 1)) * 16 + hexValue(raw.at(i + 2))));
        i += 2;
    }
    // Decoding waits until all bytes are collected, since one character may span several escapes.
    // Stateless makes a sequence cut off at the end an error instead of input held back for a
    // later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to a QString, so hasError() means something
    // only after this line.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("\"%1\" does not decode to UTF-8 text").arg(text);
        return std::nullopt;
    }
    return decoded;
}

// Splits "host", "host:port" or "[address]:port". The host may be empty, and port is 0 when none
// is given. On failure host may already have been changed.
bool parseHostPort(QStringView hostPort, QString &host, int &port, QString *error)
{
    QStringView rest = hostPort;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) {
            *error = QStringLiteral("the IPv6 address is missing its ']'");
            return false;
        }
        // For "[::1]:636" close is 4, so three characters, "::1", are taken and ":636" is left for
        // the port.
        const QStringView address = rest.mid(1, close - 1);
        if (address.isEmpty() || !address.contains(u':') || !std::all_of(address.begin(), address.end(), isIpv6Char)) {
            *error = QStringLiteral("\"%1\" is not an IPv6 address").arg(address);
            return false;
        }
        host = address.toString();
        rest = rest.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':')) {
            *error = QStringLiteral("':' or '/' expected after the IPv6 address");
            return false;
        }
    } else {
        // An IPv6 address without brackets fails: in "::1" the host ends at the first colon and
        // ":1" is then refused as a port.
        const qsizetype colon = rest.indexOf(u':');
        const QStringView name = colon < 0 ? rest : rest.left(colon);
        if (!std::all_of(name.begin(), name.end(), isHostChar)) {
            *error = QStringLiteral("\"%1\" is not a valid host name").arg(name);
            return false;
        }
        host = name.toString();
        rest = colon < 0 ? QStringView() : rest.mid(colon);
    }
    port = 0;
    if (rest.isEmpty())
        return true;
    const QStringView digits = rest.mid(1); // after ':'; empty means the default port
    if (digits.isEmpty())
        return true;
    // At most five digits keeps toInt() from overflowing; 70000 passes here and is stopped by the
    // range test. isDigit() alone would also accept digits of other scripts.
    bool ok = digits.size() <= 5 && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    const int value = ok ? digits.toInt() : 0;
    if (!ok || value < 1 || value > 65535) {
        *error = QStringLiteral("\"%1\" is not a port number").arg(digits);
        return false;
    }
    port = value;
    return true;
}

} // namespace

// Takes plain text, without checks: the DN unencoded, and an IPv6 host without its brackets, as
// toString() adds both.
LdapUrl::LdapUrl(const QString &host, int port, const QString &dn, bool secure)
    : m_secure(secure), m_host(host), m_port(port), m_dn(dn)
{
}

// The default is supplied only on reading; m_filter stays empty, so toString() can leave it out.
QString LdapUrl::filter() const
{
    return m_filter.isEmpty() ? QStringLiteral("(objectClass=*)") : m_filter;
}

std::optional<LdapUrl> LdapUrl::parse(const QString &url, QString *error)
{
    // Stands in when the caller passes no error pointer, so the code below can write through err
    // unconditionally.
    QString ownError;
    QString *err = error ? error : &ownError;
    LdapUrl result;
    qsizetype rest;
    if (url.startsWith(QLatin1String("ldap://"), Qt::CaseInsensitive)) {
        rest = 7;
    } else if (url.startsWith(QLatin1String("ldaps://"), Qt::CaseInsensitive)) {
        result.m_secure = true;
        rest = 8;
    } else {
        *err = QStringLiteral("an LDAP URL starts with \"ldap://\" or \"ldaps://\"");
        return std::nullopt;
    }
    const qsizetype slash = url.indexOf(u'/', rest);
    const QStringView hostPort = QStringView(url).mid(rest, slash < 0 ? -1 : slash - rest);
    if (hostPort.contains(u'?')) {
        *err = QStringLiteral("a '/' must come between the host and the '?'");
        return std::nullopt;
    }
    if (!parseHostPort(hostPort, result.m_host, result.m_port, err))
        return std::nullopt;
    if (slash < 0)
        return result;

    // Splitting before decoding keeps a "%3F" inside the DN or filter from acting as a separator.
    // Four '?' give the maximum of five parts.
    const QStringList parts = url.mid(slash + 1).split(u'?');
    if (parts.size() > 5) {
        *err = QStringLiteral("too many '?' in the URL");
        return std::nullopt;
    }
    const auto dn = percentDecode(parts.at(0), err);
    if (!dn)
        return std::nullopt;
    result.m_dn = *dn;
    // A missing or empty part leaves the list empty, but an empty name between commas, as in
    // "cn,,sn", is an error.
    if (parts.size() > 1 && !parts.at(1).isEmpty()) {
        for (const QString &attribute : parts.at(1).split(u',')) {
            const auto name = percentDecode(attribute, err);
            if (!name)
                return std::nullopt;
            if (name->isEmpty()) {
                *err = QStringLiteral("an attribute name in the URL is empty");
                return std::nullopt;
            }
            result.m_attributes.append(*name);
        }
    }
    // The scope is compared as written, without percent-decoding; an empty one leaves the default
    // in place.
    if (parts.size() > 2 && !parts.at(2).isEmpty()) {
        const QString &scope = parts.at(2);
        if (scope.compare(QLatin1String("base"), Qt::CaseInsensitive) == 0) {
            result.m_scope = Scope::Base;
        } else if (scope.compare(QLatin1String("one"), Qt::CaseInsensitive) == 0) {
            result.m_scope = Scope::OneLevel;
        } else if (scope.compare(QLatin1String("sub"), Qt::CaseInsensitive) == 0) {
            result.m_scope = Scope::Subtree;
        } else {
            *err = QStringLiteral("the scope \"%1\" is not \"base\", \"one\" or \"sub\"").arg(scope);
            return std::nullopt;
        }
    }
    // The filter is decoded but its syntax is not checked here.
    if (parts.size() > 3) {
        const auto filter = percentDecode(parts.at(3), err);
        if (!filter)
            return std::nullopt;
        result.m_filter = *filter;
    }
    if (parts.size() > 4 && !parts.at(4).isEmpty()) {
        for (const QString &text : parts.at(4).split(u',')) {
            Extension extension;
            QStringView item(text);
            // Tested before decoding, so "%21x" is a type that begins with '!' and not a critical
            // "x".
            if (item.startsWith(u'!')) {
                extension.critical = true;
                item = item.mid(1);
            }
            // Only the first '=' separates; later ones belong to the value. Without one, eq is -1
            // and left(-1) yields the whole item.
            const qsizetype eq = item.indexOf(u'=');
            const auto type = percentDecode(item.left(eq).toString(), err);
            if (!type)
                return std::nullopt;
            if (type->isEmpty()) {
                *err = QStringLiteral("an extension in the URL has no type");
                return std::nullopt;
            }
            extension.type = *type;
            // "x=" gets an empty value while "x" gets none, and toString() writes the two
            // differently.
            if (eq >= 0) {
                extension.value = percentDecode(item.mid(eq + 1).toString(), err);
                if (!extension.value)
                    return std::nullopt;
            }
            result.m_extensions.append(extension);
        }
    }
    return result;
}

QString LdapUrl::toString() const
{
    QString url = m_secure ? QStringLiteral("ldaps://") : QStringLiteral("ldap://");
    // A colon in the host can only mean an IPv6 address, which needs its brackets back so the port
    // can be told apart.
    url += m_host.contains(u':') ? u'[' + m_host + u']' : m_host;
    if (m_port > 0)
        url += u':' + QString::number(m_port);

    // Trailing components that hold their defaults are left out.
    QStringList parts{percentEncode(m_dn, QLatin1String("?"))};
    QStringList attributes;
    for (const QString &attribute : m_attributes)
        attributes.append(percentEncode(attribute, QLatin1String("?,")));
    parts.append(attributes.join(u','));
    // Base is written as an empty part, like any other default.
    parts.append(m_scope == Scope::OneLevel ? QStringLiteral("one")
                 : m_scope == Scope::Subtree ? QStringLiteral("sub")
                                             : QString());
    parts.append(percentEncode(m_filter, QLatin1String("?")));
    QStringList extensions;
    for (const Extension &extension : m_extensions) {
        QString text = extension.critical ? QStringLiteral("!") : QString();
        // "!" and "=" would change the meaning inside a type.
        text += percentEncode(extension.type, QLatin1String("?,=!"));
        if (extension.value)
            text += u'=' + percentEncode(*extension.value, QLatin1String("?,"));
        extensions.append(text);
    }
    parts.append(extensions.join(u','));
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    // With an empty DN and nothing after it, even the slash is omitted.
    if (parts.size() == 1 && parts.first().isEmpty())
        return url;
    return url + u'/' + parts.join(u'?');
}
