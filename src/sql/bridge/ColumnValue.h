#pragma once

#include <QString>

#include <optional>

// A column of an INSERT with its value, or an item of an UPDATE ENTRY
// operation. The value is absent while it is a "?" marker nobody has set.
class ColumnValue
{
public:
    ColumnValue(const QString &name, const std::optional<QString> &value)
        : m_name(name), m_value(value), m_upperName(name.toUpper())
    {
    }

    const QString &getName() const { return m_name; }
    const std::optional<QString> &getValue() const { return m_value; }
    const QString &getUpperName() const { return m_upperName; }
    void setValue(const std::optional<QString> &value) { m_value = value; }

    bool operator==(const ColumnValue &) const = default;

private:
    QString m_name;
    std::optional<QString> m_value;
    QString m_upperName;
};
