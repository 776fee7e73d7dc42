#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Turns one filter row (condition word, attribute, value) into one RFC 4515
// filter item and joins items into And / Or filters. The rows' attribute and
// value are the user's own filter text: they are put in exactly as typed, so a
// "*" keeps acting as a wildcard.
class LdapFilterConditionBuilder
{
public:
    // The sixteen condition words in combo order; entry 0 is a new row's default.
    static const QStringList &conditionWords();
    // "And", "Or".
    static const QStringList &joinWords();

    // The item for the condition word, matched exactly; an unknown word gives "".
    static QString buildCondition(const QString &conditionWord, const QString &attribute, const QString &value);

    // "(&...)" or, for the join word "Or" exactly, "(|...)"; negate wraps it in
    // "(!...)". Absent entries are skipped.
    static QString joinConditions(const QList<std::optional<QString>> &items, const QString &joinWord, bool negate);
};
