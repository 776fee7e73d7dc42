#pragma once

#include <QString>

#include <optional>

// The program's own system properties (such as "sslversion"): one
// process-wide map, empty at start. The program reads no environment
// variables; whatever sets a property does so here. Safe from any thread.
class SystemProperties
{
public:
    SystemProperties() = delete;

    static std::optional<QString> value(const QString &name);
    static void setValue(const QString &name, const QString &value);
    static void remove(const QString &name);
};
