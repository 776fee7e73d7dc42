#pragma once

#include <QList>
#include <QString>

#include <optional>

// One name/value row of a schema definition ("Name" → "cn", "SYNTAX" → OID).
// The value is absent where the schema gives none.
struct OidNameRow
{
    QString name;
    std::optional<QString> value;

    OidNameRow() = default;
    OidNameRow(const QString &n, const std::optional<QString> &v) : name(n), value(v) {}

    // By name ignoring case, then exactly; the value takes no part.
    int compareTo(const OidNameRow &other) const;
    bool operator<(const OidNameRow &other) const { return compareTo(other) < 0; }
    bool operator==(const OidNameRow &other) const = default;
};

// A schema element's definition: its rows in the order they were built.
using SchemaDefinition = QList<OidNameRow>;
