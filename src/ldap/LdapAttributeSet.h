#pragma once

#include "ldap/LdapAttribute.h"

#include <QList>
#include <QStringList>

// The attributes of an entry in the order they were added (the server's order
// for entries read from it). Names are compared ignoring case, options
// included: "cn" and "CN" are one attribute, "userCertificate" and
// "userCertificate;binary" are two.
class LdapAttributeSet
{
public:
    using const_iterator = QList<LdapAttribute>::const_iterator;

    // The attribute of that name, or nullptr.
    const LdapAttribute *find(const QString &name) const;
    LdapAttribute *find(const QString &name);
    bool contains(const QString &name) const { return find(name) != nullptr; }

    // Replaces the attribute of the same name in its place, or appends it.
    void insert(const LdapAttribute &attribute);
    // Adds the values to the attribute of that name, creating it at the end.
    void addValues(const LdapAttribute &attribute);
    // False when there was no attribute of that name.
    bool remove(const QString &name);

    QStringList names() const;
    int size() const { return int(m_attributes.size()); }
    bool isEmpty() const { return m_attributes.isEmpty(); }
    const_iterator begin() const { return m_attributes.cbegin(); }
    const_iterator end() const { return m_attributes.cend(); }
    const LdapAttribute &at(int i) const { return m_attributes.at(i); }

    bool operator==(const LdapAttributeSet &other) const { return m_attributes == other.m_attributes; }

private:
    QList<LdapAttribute> m_attributes;
};
