#pragma once

#include "sql/bridge/FilterNode.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A WHERE condition whose operators do not find their operands: an operator
// at the start or twice in a row, a NOT or IS with nothing to work on, an
// empty condition, or operands left over with no operator between them
// ("(a=1)(b=2)"). No filter is produced: an UPDATE or DELETE must never run
// on a filter that matches more than was written.
class SqlFilterTranslationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Translates the condition of a WHERE clause into RFC 4515 filter text: AND,
// OR, NOT become "(&", "(|", "(!", IS [NOT] NULL presence tests, " like " with
// "%" a substring match. "{0}"-style parameter placeholders pass through.
// Keeps nothing between calls.
class SqlWhereToLdapFilter
{
public:
    using AliasMap = QHash<QString, QString>;

    SqlWhereToLdapFilter();

    // aliasMap (alias -> attribute) may be null. Throws SqlSyntaxError for a
    // keyword with no blank before it, SqlException "Unexpected token near IS",
    // and SqlFilterTranslationError for missing or extra operands.
    QString whereToFilter(const QString &condition, const AliasMap *aliasMap) const;

private:
    struct Scan;
    bool takeKeyword(Scan &scan) const;
    static QString formatComparison(const QString &text, const AliasMap *aliasMap);
    void buildTree(const QStringList &tokens, const AliasMap *aliasMap, QString &filter) const;

    QHash<QString, int> precedence;
};
