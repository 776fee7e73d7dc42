#pragma once

#include "sql/bridge/ParsedSqlStatement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class JdbcLdapConnection;

// What every statement kind shares: the connection, base, scope, the filter
// template of its WHERE clause with "{0}", "{1}", ... for the "?" markers, and
// the markers' values.
class SqlStatementBase : public ParsedSqlStatement
{
public:
    // "objectScope" 0, "oneLevelScope" 1, "subTreeScope" 2, exact keys.
    static const QHash<QString, int> &scopeWords();

    // Replaces the "?" markers of a WHERE text by "{0}", "{1}", ... ("\?" is
    // a literal "?") and sizes the parameters to the marker count.
    QString markParameters(const QString &text);

    // The filter with every marker's value put in, escaped so the value is
    // matched as data; none when there is no filter template. Fails with
    // SqlException when a marker has no value.
    std::optional<QString> getFilter() const;

    const QString &getBase() const { return base; }
    int getScope() const { return scope; }
    QString getConnectionBase() const;
    JdbcLdapConnection *getConnection() const { return connection; }
    const std::optional<QString> &getFilterTemplate() const { return filterTemplate; }
    int parameterCount() const { return int(parameters.size()); }

    // The DN the statement works on before the connection's base is joined.
    virtual QString statementDn() const { return base; }

    // Splits a comma (or semicolon) list; quotes and backslashes protect
    // separators and stay in the items; items are trimmed, empty ones dropped.
    static QStringList splitList(const QString &text);

    // A value whose first character is a single or double quote loses its
    // first and last characters; a lone quote fails with SqlSyntaxError.
    static QString stripQuotes(const QString &value);

protected:
    // The filter template, the parameters and the connection of a fresh parse.
    void resetParse(JdbcLdapConnection *connection);
    void setWhereParameter(int index, const std::optional<QString> &value);
    // Fails with SqlException "<index> out of bounds".
    [[noreturn]] static void outOfBounds(int index);
    // Looks the scope word up; the connection's default when word is none.
    std::optional<int> scopeOf(const std::optional<QString> &word) const;

    std::optional<QString> filterTemplate;
    QList<std::optional<QString>> parameters;
    JdbcLdapConnection *connection = nullptr;
    QString base;
    int scope = 0;
};

// Cuts text[from, to) or fails with SqlSyntaxError naming what was looked for:
// a keyword that is missing, or found in an order that leaves a piece of
// negative length.
QString cutStatement(const QString &text, qsizetype from, qsizetype to, const char *what);
