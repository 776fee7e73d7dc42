/*
 * Holds one map for the whole process behind one mutex. Each accessor keeps the lock for its whole
 * body, and value() hands back a copy, so no caller holds a reference into the map.
 */
#include "platform/SystemProperties.h"

#include <QHash>

#include <mutex>

namespace {

std::mutex &lock()
{
    static std::mutex m;
    return m;
}

QHash<QString, QString> &properties()
{
    static QHash<QString, QString> map;
    return map;
}

} // namespace

std::optional<QString> SystemProperties::value(const QString &name)
{
    std::lock_guard guard(lock());
    const auto it = properties().constFind(name);
    // An absent name gives nullopt, distinct from a property set to an empty string.
    if (it == properties().cend())
        return std::nullopt;
    return *it;
}

void SystemProperties::setValue(const QString &name, const QString &value)
{
    std::lock_guard guard(lock());
    properties().insert(name, value);
}

void SystemProperties::remove(const QString &name)
{
    std::lock_guard guard(lock());
    properties().remove(name);
}
