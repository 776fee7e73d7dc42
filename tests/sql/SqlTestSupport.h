#pragma once

#include "ldap/LdapConnection.h"
#include "sql/bridge/SqlException.h"

#include <QString>
#include <QStringList>

#include <functional>

// The dialect message a call fails with, or "(no failure)".
inline QString messageOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const SqlException &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// A test's own organizational unit, made afresh.
inline void createTestSubtree(LdapConnection &ldap, const QString &dn, const QString &ou)
{
    LdapAttributeSet attributes;
    attributes.insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("organizationalUnit")));
    attributes.insert(LdapAttribute(QStringLiteral("ou"), ou));
    ldap.add(LdapEntry(dn, attributes));
}

// Removes the unit and the entries one level below it.
inline void removeTestSubtree(LdapConnection &ldap, const QString &dn)
{
    LdapSearchResults children = ldap.search(dn, LdapConnection::ScopeOneLevel, {}, {QStringLiteral("1.1")}, false);
    QStringList dns;
    while (children.hasMore())
        dns << children.next().dn();
    for (const QString &child : dns)
        ldap.remove(child);
    ldap.remove(dn);
}
