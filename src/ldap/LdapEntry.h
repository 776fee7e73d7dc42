#pragma once

#include "ldap/LdapAttributeSet.h"

#include <QString>

// A directory entry: its DN and its attributes.
class LdapEntry
{
public:
    LdapEntry() = default;
    explicit LdapEntry(const QString &dn, const LdapAttributeSet &attributes = {})
        : m_dn(dn), m_attributes(attributes)
    {
    }

    const QString &dn() const { return m_dn; }
    void setDn(const QString &dn) { m_dn = dn; }
    const LdapAttributeSet &attributes() const { return m_attributes; }
    LdapAttributeSet &attributes() { return m_attributes; }
    // The attribute of that name (ignoring case), or nullptr.
    const LdapAttribute *attribute(const QString &name) const { return m_attributes.find(name); }

    bool operator==(const LdapEntry &other) const = default;

private:
    QString m_dn;
    LdapAttributeSet m_attributes;
};
