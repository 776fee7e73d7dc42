#pragma once

#include <QString>
#include <QStringList>

// The SQL dialect cuts statements by positions found in a lower-case copy, so
// every helper here keeps text lengths and works on UTF-16 code units; Qt's own
// case folding and trimming would move positions or drop other characters.
namespace SqlText {

// Removes the characters up to U+0020 (blanks, tabs, line ends, controls) at
// both ends.
QString trim(const QString &text);

// True when the text holds nothing but characters up to U+0020.
bool isBlank(const QString &text);

// The text with each code unit lowered on its own: same length, so a position
// found in the copy is a position in the text.
QString lowerProbe(const QString &text);

// Equality ignoring case, code unit by code unit: equal units, or equal after
// upper-casing, or equal after upper- then lower-casing.
bool equalsIgnoreCase(const QString &a, const QString &b);

// Splits at every separator; trailing empty fields are dropped, inner and
// leading ones kept. A text without the separator is one field; an empty
// text is one empty field.
QStringList split(const QString &text, QChar separator);

} // namespace SqlText
