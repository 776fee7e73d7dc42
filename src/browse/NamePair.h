#pragma once

#include <QString>

// A DN and the parent DN under which it is to be placed or was found. Two
// pairs are one when their first strings are equal exactly (letter case
// counts); the second plays no part. Kept in plain lists and found by
// equality.
struct NamePair
{
    QString first;
    QString second;

    NamePair() = default;
    NamePair(const QString &firstText, const QString &secondText) : first(firstText), second(secondText) {}

    bool operator==(const NamePair &other) const { return first == other.first; }
};
