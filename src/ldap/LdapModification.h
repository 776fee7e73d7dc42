#pragma once

#include "ldap/LdapAttribute.h"

// One change of a modify request. The operation codes are the protocol's
// (and libldap's LDAP_MOD_ADD/DELETE/REPLACE). A Delete with no values removes
// the whole attribute; a Replace with no values does the same.
class LdapModification
{
public:
    enum Operation { Add = 0, Delete = 1, Replace = 2 };

    LdapModification(Operation op, const LdapAttribute &attribute) : m_op(op), m_attribute(attribute) {}

    Operation operation() const { return m_op; }
    const LdapAttribute &attribute() const { return m_attribute; }

    bool operator==(const LdapModification &other) const = default;

private:
    Operation m_op;
    LdapAttribute m_attribute;
};
