#pragma once

#include <QString>

// The case-insensitive key order the schema maps and many sorted lists use.
// Two UTF-16 code units are compared after folding each to upper case and
// then to lower case (no locale, no full case folding, no normalisation), so
// the order is stable across machines and matches how servers spell names.
class StringComparator
{
public:
    // <0, 0 or >0; a string that is a prefix of the other comes first.
    static int compareIgnoreCase(QStringView a, QStringView b);
    // The same walk over the unfolded code units.
    static int compareExact(QStringView a, QStringView b);
    // Ignoring case first, the exact order as the tie-break: a total order.
    static int compareIgnoreCaseThenExact(QStringView a, QStringView b);

    static bool equalsIgnoreCase(QStringView a, QStringView b) { return compareIgnoreCase(a, b) == 0; }

    // For ordered containers: two strings that differ only in case are one key.
    bool operator()(const QString &a, const QString &b) const { return compareIgnoreCase(a, b) < 0; }
};
