#pragma once

#include <QString>

#include <optional>

// Search filter text (RFC 4515): escaping values and checking a filter's
// syntax before it is sent. The check accepts what libldap accepts: a
// parenthesised filter, or one item without parentheses ("cn=x"), and the
// empty filter, for which libldap searches "(objectClass=*)".
class LdapFilter
{
public:
    struct SyntaxError {
        qsizetype position; // index of the offending character (the length when the text ended early)
        QString message;
    };

    // The value with "*", "(", ")", "\" and NUL written as \2a, \28, \29,
    // \5c and \00, so that the server matches it as data.
    static QString escapeValue(const QString &value);

    static std::optional<SyntaxError> checkSyntax(const QString &filter);
    static bool isValid(const QString &filter) { return !checkSyntax(filter).has_value(); }
};
