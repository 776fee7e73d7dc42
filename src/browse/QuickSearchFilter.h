#pragma once

#include <QString>
#include <QStringList>

// The filter of a quick search (the main window's bar and the DN picker's
// search line): an attribute, one of the operators and a value, taken as the
// user typed them.
struct QuickSearchFilter
{
    // "(!(A=V))" for "!=", otherwise "(A O V)" with nothing trimmed or escaped.
    static QString filterText(const QString &attribute, const QString &op, const QString &value);
    static QStringList operators();
    // The operator's image name.
    static QString operatorImage(const QString &op);
};
