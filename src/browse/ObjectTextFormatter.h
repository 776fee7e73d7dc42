#pragma once

#include <QString>

#include <optional>

// Display text of a value that may be absent.
struct ObjectTextFormatter
{
    static QString textOrDash(const std::optional<QString> &text) { return text ? *text : QStringLiteral("-"); }
};
