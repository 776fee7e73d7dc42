#pragma once

#include "sql/bridge/ColumnValue.h"
#include "sql/bridge/UpdateEntryOperation.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Everything one parse found, so that a statement of the same text can be
// rebuilt without parsing. Each statement kind fills the fields it uses.
struct ParsedStatementCacheEntry
{
    QString sqlText;
    std::optional<QString> filterTemplate;
    QString selectBase;
    bool noWhere = false;
    QStringList columnNames;
    bool dnWanted = false;
    int scope = 0;
    int parameterCount = 0;
    QList<std::optional<QString>> values;
    QString entryBase;
    QList<int> parameterPositions;
    int setParameterCount = 0;
    // Statements rebuilt from the entry copy these pairs: values set on one
    // prepared INSERT never reach another of the same text.
    QList<ColumnValue> insertPairs;
    QStringList dnParts;
    QList<UpdateEntryOperation> operations;
    QList<int> markerList;
    // The WHERE markers of an UPDATE ENTRY, whose parameterCount counts its
    // SET markers.
    int whereParameterCount = 0;
    std::optional<QStringList> orderBy;
    std::optional<QHash<QString, QString>> aliasToAttribute;
    std::optional<QHash<QString, QString>> attributeToAlias;
    QSet<QString> ignoredColumns;
    std::optional<QString> defaultObjectClass;
};
