#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One member of a group in the members table, or one group in either table
// of the member-of tab: the first RDN of its DN as its name, and the DN.
struct GroupRow
{
    QString name;
    QString dn;

    bool operator==(const GroupRow &other) const = default;
    // By name ignoring case (the tables' order).
    static bool lessByName(const GroupRow &a, const GroupRow &b)
    {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    }
};

using AvailableGroupRow = GroupRow;

// One group found by the all-groups search, with the values of its "member"
// and "uniqueMember" attributes.
struct MemberRow
{
    QString name;
    QString dn;
    QStringList values;
};
