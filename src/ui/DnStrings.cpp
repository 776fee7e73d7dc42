/*
 * Cuts a DN at its first unescaped comma and an RDN at its first "=", with firstSeparator() as the
 * one place that knows about escapes.
 */
#include "DnStrings.h"

#include "ldap/LdapDn.h"

qsizetype DnStrings::firstSeparator(const QString &dn)
{
    // In "cn=Doe\, Ann,ou=x" the backslash at 6 skips the comma at 7, and the result is 12;
    // parentDn() then returns "ou=x".
    for (qsizetype i = 0; i < dn.size(); ++i) {
        if (dn[i] == QLatin1Char('\\'))
            ++i; // the escaped character is part of the value
        else if (dn[i] == QLatin1Char(','))
            return i;
    }
    return -1;
}

QString DnStrings::firstRdn(const QString &dn)
{
    if (dn.isEmpty())
        return dn;
    const qsizetype sep = firstSeparator(dn);
    return LdapDn::displayRdn(sep < 0 ? dn : dn.left(sep));
}

QString DnStrings::parentDn(const QString &dn)
{
    if (dn.isEmpty())
        return dn;
    const qsizetype sep = firstSeparator(dn);
    return sep < 0 ? dn : dn.mid(sep + 1);
}

QString DnStrings::firstRdnValue(const QString &dn)
{
    return rdnValue(firstRdn(dn));
}

QString DnStrings::firstRdnType(const QString &dn)
{
    return rdnType(firstRdn(dn));
}

QString DnStrings::rdnType(const QString &rdn)
{
    const qsizetype eq = rdn.indexOf(QLatin1Char('='));
    return eq < 0 ? rdn : rdn.left(eq);
}

QString DnStrings::rdnValue(const QString &rdn)
{
    // Later "=" signs stay in the value: "cn=a=b" gives "a=b".
    const qsizetype eq = rdn.indexOf(QLatin1Char('='));
    return eq < 0 ? rdn : rdn.mid(eq + 1);
}
