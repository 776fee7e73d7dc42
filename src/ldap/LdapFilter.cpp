/*
 * Escapes values for search filters and checks filter text by reading it from left to right,
 * without building a tree. check() first rules out what the reading methods are not meant to see,
 * then starts either a parenthesised filter or one bare item. The readers share one position and
 * one error: a reader that succeeds leaves the position just behind what it accepted, and one that
 * fails records the error and returns false, which its callers pass straight up. So the first
 * error found is the one reported.
 */
#include "LdapFilter.h"

#include <QStringList>

namespace {

// These tests compare with ASCII ranges on purpose: QChar's own letter and digit tests would also
// accept characters from other scripts.
bool isAsciiAlpha(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isLdh(QChar c) { return isAsciiAlpha(c) || isAsciiDigit(c) || c == u'-'; }
bool isFilterSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

bool isNumericOid(QStringView s)
{
    if (s.isEmpty())
        return false;
    bool digitBefore = false;
    for (const QChar c : s) {
        if (isAsciiDigit(c)) {
            digitBefore = true;
        } else if (c == u'.' && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    // False when the text ended in a dot, as in "2.5.".
    return digitBefore;
}

// A letter first, then letters, digits and hyphens; the first character is tested again in the
// loop, which does no harm.
bool isDescriptor(QStringView s)
{
    if (s.isEmpty() || !isAsciiAlpha(s.front()))
        return false;
    for (const QChar c : s) {
        if (!isLdh(c))
            return false;
    }
    return true;
}

// A matching rule: a name or a numeric OID.
bool isOid(QStringView s) { return isDescriptor(s) || isNumericOid(s); }

// An attribute description: a type (name or OID) with any ";option"s.
bool isAttributeDescription(QStringView s)
{
    // split() gives at least one part, even for an empty text, so front() is valid; the empty part
    // then fails isOid().
    const QList<QStringView> parts = s.split(u';');
    if (!isOid(parts.front()))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Refuses "cn;" and "cn;;x", where nothing stands between or after the semicolons.
        if (parts.at(i).isEmpty())
            return false;
        for (const QChar c : parts.at(i)) {
            if (!isLdh(c))
                return false;
        }
    }
    return true;
}

// The kind of comparison, told by the character before "=". It decides how the left side is
// checked and whether "*" may stand in the value.
enum class Match { Equality, Approx, GreaterOrEqual, LessOrEqual, Extensible };

// Checks one text, once: the position is not reset between calls. The text is held by reference
// and must outlive the checker.
class FilterChecker
{
public:
    explicit FilterChecker(const QString &text) : m_text(text) {}

    std::optional<LdapFilter::SyntaxError> check()
    {
        // Comes first because peek() returns a NUL at the end of the text: a real one further in
        // would look like the end to code that tests only the character.
        const qsizetype nul = m_text.indexOf(QChar(0));
        if (nul >= 0)
            return LdapFilter::SyntaxError{nul, QStringLiteral("a NUL character must be written as \\00")};
        if (m_text.isEmpty())
            return std::nullopt;
        if (isFilterSpace(peek()))
            return LdapFilter::SyntaxError{0, QStringLiteral("the filter must not start with a space")};
        if (peek() == u'&' || peek() == u'|' || peek() == u'!')
            return LdapFilter::SyntaxError{0, QStringLiteral("a filter starting with '&', '|' or '!' must be in parentheses")};
        // A bare item reads its value up to the end, so leftover text can only follow a
        // parenthesised filter: "(a=b)(c=d)" is reported at position 5.
        const bool ok = peek() == u'(' ? readFilter() : readItem(false);
        if (ok && !atEnd())
            fail(QStringLiteral("unexpected text after the end of the filter"));
        return m_error;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void skipSpaces()
    {
        while (!atEnd() && isFilterSpace(m_text.at(m_pos)))
            ++m_pos;
    }
    // Returns false so that a reader can record the error and leave in one statement.
    bool fail(const QString &message) { return fail(m_pos, message); }
    bool fail(qsizetype position, const QString &message)
    {
        m_error = LdapFilter::SyntaxError{position, message};
        return false;
    }
    // Tells a text that ended too early from a wrong character, and steps over the ")" when it is
    // there.
    bool expectClosing()
    {
        if (atEnd())
            return fail(QStringLiteral("')' missing at the end of the filter"));
        if (peek() != u')')
            return fail(QStringLiteral("')' expected"));
        ++m_pos;
        return true;
    }

    // "(" filtercomp ")"
    bool readFilter()
    {
        // Called with the position on "("; kept for the error that points back at it.
        const qsizetype open = m_pos;
        ++m_pos;
        skipSpaces();
        switch (peek().unicode()) {
        case u'&':
        case u'|':
            ++m_pos;
            skipSpaces();
            // Each round reads one nested filter by recursion. No round at all is accepted too, so
            // "(&)" and "(|)" are valid.
            while (peek() == u'(') {
                if (!readFilter())
                    return false;
                skipSpaces();
            }
            // The loop stops at whatever is not "(". In "(&(a=b)c=d)" that is the "c" at position
            // 7, reported here; the end of the text is left to expectClosing().
            if (!atEnd() && peek() != u')')
                return fail(QStringLiteral("each filter of a list must be in parentheses"));
            return expectClosing();
        case u'!':
            ++m_pos;
            skipSpaces();
            if (peek() != u'(')
                return fail(QStringLiteral("'!' must be followed by one filter in parentheses"));
            if (!readFilter())
                return false;
            // A second filter gets its own message in place of the plain "')' expected".
            if (peek() == u'(')
                return fail(QStringLiteral("'!' takes exactly one filter"));
            return expectClosing();
        case u')':
            return fail(QStringLiteral("empty filter"));
        case u'(':
            return fail(QStringLiteral("'&', '|' or '!' expected before a nested filter"));
        default:
            // At the end of the text peek() gives a NUL, which lands here. The error names the
            // opening parenthesis: "(" alone is reported at position 0.
            if (atEnd())
                return fail(open, QStringLiteral("'(' is not closed"));
            return readItem(true) && expectClosing();
        }
    }

    // attr op value, up to the closing ")" (inside parentheses) or the end.
    bool readItem(bool parenthesised)
    {
        // Finds the first "=", then looks one character back for the rest of the operator. For
        // "cn>=5" the "=" is at 3, the ">" at 2 makes it GreaterOrEqual, and the left side is
        // "cn".
        const qsizetype start = m_pos;
        while (!atEnd() && peek() != u'=' && peek() != u'(' && peek() != u')')
            ++m_pos;
        if (peek() != u'=') {
            if (peek() == u'(')
                return fail(QStringLiteral("'(' in an attribute description"));
            return fail(QStringLiteral("'=', '~=', '>=', '<=' or ':=' expected"));
        }
        const qsizetype equals = m_pos;
        Match match = Match::Equality;
        // Without a character before the "=" there is nothing to look back at; for a bare "=x" the
        // index would be -1. The empty left side then fails as an attribute description.
        if (equals > start) {
            switch (m_text.at(equals - 1).unicode()) {
            case u'~': match = Match::Approx; break;
            case u'>': match = Match::GreaterOrEqual; break;
            case u'<': match = Match::LessOrEqual; break;
            case u':': match = Match::Extensible; break;
            default: break;
            }
        }
        const qsizetype lhsEnd = match == Match::Equality ? equals : equals - 1;
        const QStringView lhs = QStringView(m_text).mid(start, lhsEnd - start);
        if (match == Match::Extensible) {
            if (!checkExtensible(start, lhs))
                return false;
        } else if (!isAttributeDescription(lhs)) {
            return fail(start, QStringLiteral("invalid attribute description"));
        }
        // Steps over the "=", so that readValue() starts at the first character of the value.
        ++m_pos;
        return readValue(match, parenthesised);
    }

    // type [":dn"] [":" rule] or [":dn"] ":" rule, the ":=" already taken off.
    bool checkExtensible(qsizetype start, QStringView lhs)
    {
        // "cn" gives one part, "cn:dn" and "cn:caseExactMatch" two, "cn:dn:caseExactMatch" three.
        // A leading colon, as in ":caseExactMatch", leaves the type empty.
        const QList<QStringView> parts = lhs.split(u':');
        const QStringView type = parts.front();
        const auto isDn = [](QStringView part) { return part.compare(u"dn", Qt::CaseInsensitive) == 0; };
        QStringView rule;
        // With two parts the second is either the "dn" flag, in any letter case, or the rule. A
        // rule stays empty when only the flag is there.
        if (parts.size() == 2) {
            if (!isDn(parts.at(1)))
                rule = parts.at(1);
        } else if (parts.size() == 3) {
            if (!isDn(parts.at(1)))
                return fail(start, QStringLiteral("':dn' expected before the matching rule"));
            rule = parts.at(2);
        } else if (parts.size() > 3) {
            return fail(start, QStringLiteral("too many ':' in an extensible match"));
        }
        // ":dn:=x" ends here: the flag alone names nothing to compare.
        if (type.isEmpty() && rule.isEmpty())
            return fail(start, QStringLiteral("an extensible match needs an attribute or a matching rule"));
        if (!type.isEmpty() && !isAttributeDescription(type))
            return fail(start, QStringLiteral("invalid attribute description"));
        // The rule is the last part, so its position is counted from the end: in "cn:dn:1..2:=x"
        // the left side has 10 characters and the rule 4, which gives 6.
        if (!rule.isEmpty() && !isOid(rule))
            return fail(start + lhs.size() - rule.size(), QStringLiteral("invalid matching rule"));
        return true;
    }

    // Reads to the end of the text or, inside parentheses, to the ")", which is left for
    // expectClosing(). An empty value is accepted.
    bool readValue(Match match, bool parenthesised)
    {
        // Set only while the character just read was a bare "*"; "cn=a**b" fails at position 5,
        // while "a*b*c" passes.
        bool starBefore = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u')') {
                if (parenthesised)
                    break;
                return fail(QStringLiteral("unescaped ')' in the value (write it as \\29)"));
            }
            if (c == u'(')
                return fail(QStringLiteral("unescaped '(' in the value (write it as \\28)"));
            if (c == u'*') {
                if (match != Match::Equality)
                    return fail(QStringLiteral("'*' is only allowed in an equality match (write it as \\2a)"));
                if (starBefore)
                    return fail(QStringLiteral("two '*' in a row"));
                starBefore = true;
                ++m_pos;
                continue;
            }
            starBefore = false;
            if (c == u'\\') {
                // The bounds are tested before each look ahead, so a backslash at the very end
                // fails with the message below.
                const QChar next = m_pos + 1 < m_text.size() ? m_text.at(m_pos + 1) : QChar();
                // Hex pairs are tried first and take three characters, "\2a"; the older form below
                // takes two, "\*".
                if (isHexDigit(next) && m_pos + 2 < m_text.size() && isHexDigit(m_text.at(m_pos + 2))) {
                    m_pos += 3;
                    continue;
                }
                // The older form: a backslash before the character itself.
                if (next == u'*' || next == u'(' || next == u')' || next == u'\\') {
                    m_pos += 2;
                    continue;
                }
                return fail(QStringLiteral("'\\' must be followed by two hex digits"));
            }
            ++m_pos;
        }
        return true;
    }

    // Index of the next character to read is kept in m_pos; m_error stays empty as long as no
    // reader has failed.
    const QString &m_text;
    qsizetype m_pos = 0;
    std::optional<LdapFilter::SyntaxError> m_error;
};

} // namespace

// Works character by character in one pass, so the backslashes it adds are not escaped again:
// "a*(b)" becomes "a\2a\28b\29". Escaping a text twice would change it, since the second call
// turns "\2a" into "\5c2a".
QString LdapFilter::escapeValue(const QString &value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'*': escaped.append(QLatin1String("\\2a")); break;
        case u'(': escaped.append(QLatin1String("\\28")); break;
        case u')': escaped.append(QLatin1String("\\29")); break;
        case u'\\': escaped.append(QLatin1String("\\5c")); break;
        case 0: escaped.append(QLatin1String("\\00")); break;
        default: escaped.append(c);
        }
    }
    return escaped;
}

// No value means that the syntax is accepted; the empty filter is among the accepted texts.
std::optional<LdapFilter::SyntaxError> LdapFilter::checkSyntax(const QString &filter)
{
    return FilterChecker(filter).check();
}
