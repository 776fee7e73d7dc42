#pragma once

#include "TestServer.h"

#include "ldap/LdapConnection.h"

#include <QStringList>

#include <algorithm>

// A writing test's own subtree under the fixture's base: "ou=<name>" made on
// construction (a leftover of an earlier run removed first) and removed with
// everything under it when the object goes.
class TestTree
{
public:
    TestTree(LdapConnection &admin, const QString &ouName)
        : m_admin(admin), m_dn(QStringLiteral("ou=%1,%2").arg(ouName, TestServer::shared().baseDn))
    {
        removeSubtree(m_admin, m_dn);
        addOu(ouName, TestServer::shared().baseDn);
    }
    ~TestTree() { removeSubtree(m_admin, m_dn); }
    TestTree(const TestTree &) = delete;
    TestTree &operator=(const TestTree &) = delete;

    const QString &dn() const { return m_dn; }

    QString addOu(const QString &ou, const QString &parentDn)
    {
        const QString dn = QStringLiteral("ou=%1,%2").arg(ou, parentDn);
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("organizationalUnit")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("ou"), ou));
        m_admin.add(entry);
        return dn;
    }

    // A "person" with cn and sn, and any further attributes.
    QString addPerson(const QString &cn, const QString &parentDn, const QList<LdapAttribute> &more = {})
    {
        const QString dn = QStringLiteral("cn=%1,%2").arg(cn, parentDn);
        LdapEntry entry(dn);
        entry.attributes().insert(LdapAttribute(QStringLiteral("objectClass"), QStringLiteral("person")));
        entry.attributes().insert(LdapAttribute(QStringLiteral("cn"), cn));
        entry.attributes().insert(LdapAttribute(QStringLiteral("sn"), cn));
        for (const LdapAttribute &a : more)
            entry.attributes().insert(a);
        m_admin.add(entry);
        return dn;
    }

    // Deletes dn and everything under it, deepest first; a missing dn is fine.
    static void removeSubtree(LdapConnection &admin, const QString &dn)
    {
        QStringList dns;
        try {
            LdapSearchResults r = admin.search(dn, LdapConnection::ScopeSubtree, {}, {QStringLiteral("1.1")}, false);
            while (r.hasMore())
                dns.append(r.next().dn());
        } catch (const LdapException &e) {
            if (e.resultCode() != LdapResultCode::NoSuchObject)
                throw;
        }
        // A child's DN is always longer than its parent's.
        std::sort(dns.begin(), dns.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &d : std::as_const(dns))
            admin.remove(d);
    }

    static bool exists(LdapConnection &connection, const QString &dn)
    {
        try {
            connection.read(dn, {QStringLiteral("1.1")});
            return true;
        } catch (const LdapException &e) {
            if (e.resultCode() != LdapResultCode::NoSuchObject)
                throw;
            return false;
        }
    }

private:
    LdapConnection &m_admin;
    QString m_dn;
};
