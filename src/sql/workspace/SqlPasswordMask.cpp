/*
 * Finds the values of password attributes in a statement with a light token scan, then either
 * replaces them by their masked form or reports those that are masks already. tokens() cuts the
 * text into spans, and two rules, one for comparisons and one for INSERT lists, walk them and
 * append to one shared list. masked() edits a copy of the text from that list, while heldMasks()
 * only inspects it. No SQL grammar is checked, so an incomplete statement is scanned too.
 */
#include "sql/workspace/SqlPasswordMask.h"

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "sql/bridge/SqlText.h"

#include <QList>

#include <algorithm>

namespace {

// A span of the scanned text, not a copy: start and length mean something only together with that
// same text.
struct Token
{
    enum Kind { Word, Quoted, Punct };
    Kind kind;
    qsizetype start;
    qsizetype length;
};

// These characters end a word even without blanks, so userPassword<>'x' gives a word, two
// punctuation tokens and a quoted value.
bool isPunct(QChar c)
{
    return QStringView(u"=<>!~(),;").contains(c);
}

// Words, quoted values (either quote; a backslash escapes the next
// character; an unclosed value runs to the end) and single punctuation.
QList<Token> tokens(const QString &text)
{
    QList<Token> list;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c.unicode() <= 0x20) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (c == u'\'' || c == u'"') {
            ++i;
            while (i < n && text.at(i) != c)
                i += text.at(i) == u'\\' ? 2 : 1;
            // Steps over the closing quote. A backslash as the last character moves i past the
            // end, and the minimum brings it back, so the token never reaches beyond the text.
            i = std::min(i + 1, n);
            list.append({Token::Quoted, start, i - start});
        } else if (isPunct(c)) {
            list.append({Token::Punct, start, 1});
            ++i;
        } else {
            // A ';' between word characters is an attribute option
            // ("userPassword;binary"), part of the name.
            const auto optionMark = [&](qsizetype at) {
                return text.at(at) == u';' && at + 1 < n && text.at(at + 1).isLetterOrNumber();
            };
            // The first character has already failed the blank, quote and punctuation tests, so
            // this loop takes at least one character and the outer loop always moves on.
            while (i < n && text.at(i).unicode() > 0x20 && text.at(i) != u'\'' && text.at(i) != u'"'
                   && (!isPunct(text.at(i)) || optionMark(i)))
                ++i;
            list.append({Token::Word, start, i - start});
        }
    }
    return list;
}

struct Replacement
{
    qsizetype start;
    qsizetype length;
    QString text;
};

// start and length cover the value as it stands in the statement, quotes included; value is the
// bare text that gets masked.
struct PasswordValue
{
    qsizetype start;
    qsizetype length;
    QString attribute;
    QString value; // without its quotes
    QChar quote;   // none for an unquoted value
    bool closed = true;
};

// Borrows the table row's own display rule. The name is fixed, so a value found under another
// password attribute name is shown in the same way.
QString shownPassword(const QString &value)
{
    AttributeRow row;
    row.attributeName = QStringLiteral("userPassword");
    row.valueText = value;
    return row.shownValueText();
}

class Masker
{
public:
    // m_text is a reference, so the statement has to outlive the Masker.
    explicit Masker(const QString &text) : m_text(text), m_tokens(tokens(text)) {}

    QString result()
    {
        QList<Replacement> replacements;
        for (const PasswordValue &found : passwordValues()) {
            const QString shown = shownPassword(found.value);
            // The closing quote is put back only where there was one; an unclosed value stays
            // unclosed.
            replacements.append({found.start, found.length,
                                 found.quote.isNull() ? shown
                                                      : found.quote + shown + (found.closed ? QString(found.quote) : QString())});
        }
        // Working from the end keeps the earlier start positions valid, although a mask may differ
        // in length from its value.
        std::sort(replacements.begin(), replacements.end(),
                  [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
        QString out = m_text;
        // Starts beyond the text so that the first replacement always passes. After a value at 20
        // with length 5 is replaced, last is 20; the same value again ends at 25 and is skipped.
        qsizetype last = out.size() + 1;
        for (const Replacement &r : std::as_const(replacements)) {
            // A value both rules found is masked once.
            if (r.start + r.length > last)
                continue;
            out.replace(r.start, r.length, r.text);
            last = r.start;
        }
        return out;
    }

    // Every password value the rules find, "?" markers and empty values left out.
    QList<PasswordValue> passwordValues()
    {
        m_found.clear();
        maskComparisons();
        maskInsertValues();
        return m_found;
    }

private:
    QString textOf(const Token &t) const { return m_text.mid(t.start, t.length); }
    bool isWord(qsizetype i, const char *word) const
    {
        // An index past the last token gives false, so the rules can look ahead without testing
        // the bounds. A quoted 'like' is not a word and does not count as the keyword.
        return i < m_tokens.size() && m_tokens.at(i).kind == Token::Word
               && SqlText::equalsIgnoreCase(textOf(m_tokens.at(i)), QLatin1String(word));
    }
    bool isPunct(qsizetype i, char c) const
    {
        return i < m_tokens.size() && m_tokens.at(i).kind == Token::Punct && m_text.at(m_tokens.at(i).start) == c;
    }
    bool isPasswordName(const Token &t) const
    {
        return t.kind == Token::Word && AttributeTypeLookup::isPasswordName(textOf(t));
    }

    // The value tokens first..last (inclusive) as one password value of the attribute.
    void maskValue(const QString &attribute, qsizetype first, qsizetype last)
    {
        const Token &a = m_tokens.at(first);
        const Token &b = m_tokens.at(last);
        const qsizetype start = a.start;
        // Measured from the first token to the end of the last, so blanks between several tokens
        // belong to the value.
        const qsizetype length = b.start + b.length - a.start;
        const QString value = m_text.mid(start, length);
        if (first == last && a.kind == Token::Quoted) {
            const QChar quote = value.front();
            // The size test keeps a lone quote from counting as its own closing quote. For 'abc
            // without an end, inner is the three characters after the quote.
            const bool closed = value.size() > 1 && value.back() == quote;
            const QString inner = value.mid(1, value.size() - (closed ? 2 : 1));
            if (inner.isEmpty() || inner == u"?")
                return;
            m_found.append({start, length, attribute, inner, quote, closed});
            return;
        }
        if (value == u"?")
            return;
        m_found.append({start, length, attribute, value, QChar(), true});
    }

    // userPassword = 'x', <> 'x', like 'x', not like 'x', ...
    void maskComparisons()
    {
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            if (!isPasswordName(m_tokens.at(i)))
                continue;
            qsizetype j = i + 1;
            if (isWord(j, "not"))
                ++j;
            if (isWord(j, "like")) {
                ++j;
            } else {
                const qsizetype operatorStart = j;
                // Takes at most two characters, enough for <=, <> or !=. In userPassword <> 'x'
                // with the name at token 0, j goes from 1 to 3, the value.
                while (j < m_tokens.size() && j - operatorStart < 2
                       && (isPunct(j, '=') || isPunct(j, '<') || isPunct(j, '>') || isPunct(j, '!') || isPunct(j, '~')))
                    ++j;
                // A name with no operator after it, as in a column list, has no value to mask
                // here.
                if (j == operatorStart)
                    continue;
            }
            if (j < m_tokens.size() && m_tokens.at(j).kind != Token::Punct)
                maskValue(textOf(m_tokens.at(i)), j, j);
        }
    }

    // insert into dn (c1, userPassword, ...) values (v1, 'x', ...)
    void maskInsertValues()
    {
        if (!isWord(0, "insert"))
            return;
        qsizetype i = 0;
        while (i < m_tokens.size() && !isPunct(i, '('))
            ++i;
        // Each column's password name, empty for the other columns.
        QStringList passwordColumns;
        QString password;
        for (++i; i < m_tokens.size() && !isPunct(i, ')'); ++i) {
            if (isPunct(i, ',')) {
                passwordColumns.append(password);
                password.clear();
            } else if (isPasswordName(m_tokens.at(i))) {
                password = textOf(m_tokens.at(i));
            }
        }
        // The last column has no comma after it and is added here, so the list has at least one
        // entry.
        passwordColumns.append(password);
        if (std::all_of(passwordColumns.cbegin(), passwordColumns.cend(), [](const QString &name) { return name.isEmpty(); }))
            return;
        while (i < m_tokens.size() && !isPunct(i, '('))
            ++i;
        int column = 0;
        qsizetype first = -1;
        // Runs one step past the last token so that a value list without its closing parenthesis
        // still delivers its last value. If no opening parenthesis was found, i is already beyond
        // that and the loop does not run.
        for (++i; i <= m_tokens.size(); ++i) {
            const bool end = i == m_tokens.size() || isPunct(i, ')');
            if (end || isPunct(i, ',')) {
                // first is -1 for an empty position, and value() gives an empty string for a
                // position beyond the column list, so neither is recorded.
                if (first >= 0 && !passwordColumns.value(column).isEmpty())
                    maskValue(passwordColumns.value(column), first, i - 1);
                ++column;
                first = -1;
                if (end)
                    break;
            } else if (first < 0) {
                first = i;
            }
        }
    }

    const QString &m_text;
    QList<Token> m_tokens;
    QList<PasswordValue> m_found;
};

} // namespace

namespace SqlPasswordMask {

QString masked(const QString &statement)
{
    return Masker(statement).result();
}

QList<HeldMask> heldMasks(const QString &statement)
{
    QList<HeldMask> masks;
    QList<qsizetype> seen; // a value both rules found is told once
    // passwordValues() returns its own list with copied strings, so the loop does not depend on
    // the temporary Masker.
    for (const PasswordValue &found : Masker(statement).passwordValues()) {
        // Masking a mask gives it back; a real value (a password, or a
        // "{SCHEME}" hash) is never shown as it stands.
        if (shownPassword(found.value) == found.value && !seen.contains(found.start)) {
            seen.append(found.start);
            masks.append({found.attribute, found.value});
        }
    }
    return masks;
}

} // namespace SqlPasswordMask
