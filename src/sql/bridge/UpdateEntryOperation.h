#pragma once

#include "sql/bridge/ColumnValue.h"

#include <QList>
#include <QString>

#include <variant>

// One " do <word> set <items>" of an UPDATE ENTRY. Items are name=value pairs,
// or bare attribute names (what a delete names); the executor checks that each
// item fits its word before it changes anything.
struct UpdateEntryOperation
{
    using Item = std::variant<ColumnValue, QString>;

    QString word;
    QList<Item> items;

    bool operator==(const UpdateEntryOperation &) const = default;
};
