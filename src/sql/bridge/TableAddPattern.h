#pragma once

#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

// One add pattern of a table definition, "attribute-list[&objectClass][#IGNORED,...]":
// the attribute list is both the RDN template of a new entry and the pattern's
// path in the table's add-pattern tree.
class TableAddPattern
{
public:
    static TableAddPattern fromText(const QString &text);

    const QString &getAttributeList() const { return attributeList; }
    const QSet<QString> &getIgnoredColumns() const { return ignoredColumns; }
    const std::optional<QString> &getObjectClass() const { return objectClass; }

private:
    QString attributeList;
    QSet<QString> ignoredColumns;
    std::optional<QString> objectClass;
};

// One level of a table's add-pattern tree: each attribute name leads to a
// further level or holds a pattern.
struct AddPatternLevel
{
    struct Node
    {
        std::shared_ptr<AddPatternLevel> level;
        std::optional<TableAddPattern> pattern;
    };
    QMap<QString, Node> nodes;

    // Stores the pattern along its attribute list; a pattern whose last name
    // is already taken on its level is not stored (the first one stays).
    void store(const TableAddPattern &pattern);
};
