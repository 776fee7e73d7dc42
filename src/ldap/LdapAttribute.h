#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One attribute of an entry: a name (with any options, "userCertificate;binary")
// and its values as the server sent them. Values are bytes; the string forms
// decode them as UTF-8, so binary values (photos, certificates) stay intact
// as long as they are read with values().
class LdapAttribute
{
public:
    LdapAttribute() = default;
    explicit LdapAttribute(const QString &name) : m_name(name) {}
    LdapAttribute(const QString &name, const QByteArray &value) : m_name(name), m_values{value} {}
    LdapAttribute(const QString &name, const QString &value) : m_name(name), m_values{value.toUtf8()} {}
    LdapAttribute(const QString &name, const QList<QByteArray> &values) : m_name(name), m_values(values) {}
    LdapAttribute(const QString &name, const QStringList &values);

    const QString &name() const { return m_name; }
    // The name without options: "userCertificate" for "userCertificate;binary".
    QString baseName() const;
    // True when the name carries the option (ignoring case), e.g. "binary".
    bool hasOption(const QString &option) const;

    const QList<QByteArray> &values() const { return m_values; }
    QStringList stringValues() const;
    // The first value as text, or an empty string when there is none.
    QString stringValue() const;
    int size() const { return int(m_values.size()); }
    bool isEmpty() const { return m_values.isEmpty(); }

    void addValue(const QByteArray &value) { m_values.append(value); }
    void addValue(const QString &value) { m_values.append(value.toUtf8()); }
    void setValues(const QList<QByteArray> &values) { m_values = values; }
    // Removes every copy of the value; false when it was not there.
    bool removeValue(const QByteArray &value) { return m_values.removeAll(value) > 0; }
    bool hasValue(const QByteArray &value) const { return m_values.contains(value); }

    // True when the name has the ";binary" option or a value is not valid
    // UTF-8: such an attribute must not be shown or edited as text.
    bool isBinary() const;
    static bool isUtf8(const QByteArray &value);

    // Names compared ignoring case, values exactly, in order.
    bool operator==(const LdapAttribute &other) const;

private:
    QString m_name;
    QList<QByteArray> m_values;
};
