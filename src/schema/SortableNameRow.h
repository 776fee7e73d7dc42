#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One DN-named row of a tree level read from the directory (a naming
// context, a child entry, a search or SQL result), ordered by its DN.
struct SortableNameRow
{
    QString parentDn;
    QString dn;
    // "true"/"false" when the server said whether the entry has children.
    std::optional<QString> childHint;
    bool isGroup = false;
    bool isPerson = false;

    SortableNameRow() = default;
    SortableNameRow(const QString &parent, const QString &ownDn) : parentDn(parent), dn(ownDn) {}
    SortableNameRow(const QString &parent, const QString &ownDn, const std::optional<QString> &hint,
                    bool group, bool person)
        : parentDn(parent), dn(ownDn), childHint(hint), isGroup(group), isPerson(person)
    {
    }

    // By DN ignoring case, then exactly; no other field takes part.
    int compareTo(const SortableNameRow &other) const;
    bool operator<(const SortableNameRow &other) const { return compareTo(other) < 0; }

    // The group test and the person test on object class names, scanned in
    // the server's order: the first class that decides ends the scan, so at
    // most one of the two flags is set.
    static void classify(const QStringList &objectClasses, bool *isGroup, bool *isPerson);
    static bool isGroupClass(const QString &objectClass);
    static bool isPersonClass(const QString &objectClass);
};
