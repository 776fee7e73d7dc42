#pragma once

#include <QString>

struct DirectoryTreeItem;

// Orders DNs and tree items by DN ignoring case; an item stands for its
// childDn (none counts as empty text).
struct ChildDnComparator
{
    static int compare(QStringView a, QStringView b);
    static int compare(const DirectoryTreeItem *item, QStringView dn);
    static bool matches(const DirectoryTreeItem *item, QStringView dn) { return compare(item, dn) == 0; }
};
