/*
 * Holds the work the statement parsers share: cutting text, splitting lists, looking up scopes and
 * carrying WHERE markers from text to filter. markParameters numbers the markers and sizes the
 * parameters, setWhereParameter fills them, and getFilter puts the escaped values into a copy of
 * the template, so it can be called again after a value changes. A fresh parse calls resetParse
 * first, so no filter or value of an earlier statement stays behind.
 */
#include "sql/bridge/SqlStatementBase.h"

#include "ldap/LdapFilter.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlText.h"

#include <algorithm>

namespace {

QString placeholder(qsizetype index)
{
    return QLatin1Char('{') + QString::number(index) + QLatin1Char('}');
}

} // namespace

const QHash<QString, int> &SqlStatementBase::scopeWords()
{
    static const QHash<QString, int> words{
        {QStringLiteral("objectScope"), 0},
        {QStringLiteral("oneLevelScope"), 1},
        {QStringLiteral("subTreeScope"), 2},
    };
    return words;
}

QString SqlStatementBase::markParameters(const QString &text)
{
    QString marked = text;
    qsizetype count = 0;
    qsizetype at = marked.indexOf(QLatin1Char('?'));
    while (at >= 0) {
        if (at > 0 && marked.at(at - 1) == QLatin1Char('\\')) {
            marked.remove(at - 1, 1);
            // After the removal the literal "?" sits at at - 1, so a search from at goes on right
            // behind it.
            at = marked.indexOf(QLatin1Char('?'), at);
            continue;
        }
        const QString name = placeholder(count++);
        marked.replace(at, 1, name);
        at = marked.indexOf(QLatin1Char('?'), at + name.size());
    }
    parameters = QList<std::optional<QString>>(count);
    return marked;
}

std::optional<QString> SqlStatementBase::getFilter() const
{
    if (!filterTemplate)
        return std::nullopt;
    const QString &tmpl = *filterTemplate;
    // Each placeholder is found in the template itself, so a value that
    // happens to hold "{1}" is never taken for the next marker.
    QList<std::pair<qsizetype, qsizetype>> found; // position, parameter index
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        // Every marker needs a value, even one whose placeholder does not occur in the template.
        if (!parameters.at(i))
            throw SqlException(QStringLiteral("No value set for parameter %1").arg(i));
        const qsizetype at = tmpl.indexOf(placeholder(i));
        if (at >= 0)
            found.append({at, i});
    }
    // The pieces are copied from left to right, which needs rising positions; the WHERE
    // translation need not keep the markers in order.
    std::sort(found.begin(), found.end());
    QString filter;
    qsizetype done = 0;
    for (const auto &[at, index] : found) {
        // For "(cn={0})" and the value x, at is 4: "(cn=" is copied, x is added, done becomes 7,
        // and the final ")" follows after the loop.
        filter += QStringView(tmpl).mid(done, at - done);
        filter += LdapFilter::escapeValue(*parameters.at(index));
        done = at + placeholder(index).size();
    }
    filter += QStringView(tmpl).mid(done);
    return filter;
}

QString SqlStatementBase::getConnectionBase() const
{
    return connection ? connection->getBaseDn() : QString();
}

QStringList SqlStatementBase::splitList(const QString &text)
{
    QStringList items;
    bool escaped = false;
    bool quoted = false;
    qsizetype start = 0;
    // In "a\,b,'c,d';e" the backslash protects the first comma and the quotes protect the third,
    // so the items are a\,b and 'c,d' and e.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && !escaped) {
            escaped = true;
            continue;
        }
        if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && !escaped) {
            quoted = !quoted;
            continue;
        }
        if ((c == QLatin1Char(',') || c == QLatin1Char(';')) && !escaped && !quoted) {
            QString item = SqlText::trim(text.mid(start, i - start));
            // "cn=a\ ," keeps its escaped trailing blank.
            if (item.endsWith(QLatin1Char('\\')) && i > 0 && text.at(i - 1) == QLatin1Char(' '))
                item += QLatin1Char(' ');
            if (!item.isEmpty())
                items << item;
            start = i + 1;
            continue;
        }
        // A backslash protects just the one character after it.
        escaped = false;
    }
    const QString rest = SqlText::trim(text.mid(start));
    if (!rest.isEmpty())
        items << rest;
    return items;
}

QString SqlStatementBase::stripQuotes(const QString &value)
{
    if (value.isEmpty() || (value.front() != QLatin1Char('"') && value.front() != QLatin1Char('\'')))
        return value;
    // A lone quote would otherwise pass as an empty value.
    if (value.size() < 2)
        throw SqlSyntaxError(QStringLiteral("Unclosed quote in %1").arg(value));
    return value.mid(1, value.size() - 2);
}

void SqlStatementBase::resetParse(JdbcLdapConnection *newConnection)
{
    connection = newConnection;
    filterTemplate.reset();
    parameters.clear();
}

void SqlStatementBase::setWhereParameter(int index, const std::optional<QString> &value)
{
    if (index < 0 || index >= parameters.size())
        outOfBounds(index);
    // Passing none makes the marker unset again, and getFilter then fails.
    parameters[index] = value;
}

void SqlStatementBase::outOfBounds(int index)
{
    throw SqlException(QString::number(index) + QLatin1String(" out of bounds"));
}

std::optional<int> SqlStatementBase::scopeOf(const std::optional<QString> &word) const
{
    // The default steps in only for an absent word. A word that is present but unknown gives none,
    // which parseSelect reports as an unrecognized scope.
    const std::optional<QString> chosen = word ? word : (connection ? connection->getDefaultSearchScope() : std::nullopt);
    if (!chosen)
        return std::nullopt;
    const auto it = scopeWords().constFind(*chosen);
    if (it == scopeWords().constEnd())
        return std::nullopt;
    return *it;
}

QString cutStatement(const QString &text, qsizetype from, qsizetype to, const char *what)
{
    // A failed search arrives as a to of -1 and is caught as smaller than from, even where from is
    // -1 + 1 = 0. Equal ends are valid and give an empty piece.
    if (from < 0 || to < from || to > text.size())
        throw SqlSyntaxError(QStringLiteral("Cannot find %1").arg(QLatin1String(what)));
    return text.mid(from, to - from);
}
