#include "sql/workspace/SqlPasswordMask.h"

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "sql/bridge/SqlText.h"

#include <QList>

#include <algorithm>

namespace {

struct Token
{
    enum Kind { Word, Quoted, Punct };
    Kind kind;
    qsizetype start;
    qsizetype length;
};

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
    explicit Masker(const QString &text) : m_text(text), m_tokens(tokens(text)) {}

    QString result()
    {
        maskComparisons();
        maskInsertValues();
        std::sort(m_replacements.begin(), m_replacements.end(),
                  [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
        QString out = m_text;
        qsizetype last = out.size() + 1;
        for (const Replacement &r : std::as_const(m_replacements)) {
            // A value both rules found is masked once.
            if (r.start + r.length > last)
                continue;
            out.replace(r.start, r.length, r.text);
            last = r.start;
        }
        return out;
    }

private:
    QString textOf(const Token &t) const { return m_text.mid(t.start, t.length); }
    bool isWord(qsizetype i, const char *word) const
    {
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

    // The value tokens first..last (inclusive) as one masked value.
    void maskValue(qsizetype first, qsizetype last)
    {
        const Token &a = m_tokens.at(first);
        const Token &b = m_tokens.at(last);
        const qsizetype start = a.start;
        const qsizetype length = b.start + b.length - a.start;
        const QString value = m_text.mid(start, length);
        if (first == last && a.kind == Token::Quoted) {
            const QChar quote = value.front();
            const bool closed = value.size() > 1 && value.back() == quote;
            const QString inner = value.mid(1, value.size() - (closed ? 2 : 1));
            if (inner.isEmpty() || inner == u"?")
                return;
            m_replacements.append({start, length, quote + shownPassword(inner) + (closed ? QString(quote) : QString())});
            return;
        }
        if (value == u"?")
            return;
        m_replacements.append({start, length, shownPassword(value)});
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
                while (j < m_tokens.size() && j - operatorStart < 2
                       && (isPunct(j, '=') || isPunct(j, '<') || isPunct(j, '>') || isPunct(j, '!') || isPunct(j, '~')))
                    ++j;
                if (j == operatorStart)
                    continue;
            }
            if (j < m_tokens.size() && m_tokens.at(j).kind != Token::Punct)
                maskValue(j, j);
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
        QList<bool> passwordColumns;
        bool password = false;
        for (++i; i < m_tokens.size() && !isPunct(i, ')'); ++i) {
            if (isPunct(i, ',')) {
                passwordColumns.append(password);
                password = false;
            } else if (isPasswordName(m_tokens.at(i))) {
                password = true;
            }
        }
        passwordColumns.append(password);
        if (!passwordColumns.contains(true))
            return;
        while (i < m_tokens.size() && !isPunct(i, '('))
            ++i;
        int column = 0;
        qsizetype first = -1;
        for (++i; i <= m_tokens.size(); ++i) {
            const bool end = i == m_tokens.size() || isPunct(i, ')');
            if (end || isPunct(i, ',')) {
                if (first >= 0 && passwordColumns.value(column))
                    maskValue(first, i - 1);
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
    QList<Replacement> m_replacements;
};

} // namespace

namespace SqlPasswordMask {

QString masked(const QString &statement)
{
    return Masker(statement).result();
}

} // namespace SqlPasswordMask
