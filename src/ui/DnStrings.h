#pragma once

#include <QString>

// Plain-string handling of distinguished names for labels, parent lookups and
// new names: a DN is RDNs separated by unescaped commas, first RDN first, and
// a backslash escapes the character after it. These work on whatever the
// server sent and on any thread. A null string stays null.
struct DnStrings
{
    // The first RDN as the user reads it (LdapDn::displayRdn: "cn=Doe\, Jöhn"
    // whether the server wrote "\2C" or "\,"); what does not read as an RDN
    // is shown as it came.
    static QString firstRdn(const QString &dn);
    // The value of the first RDN (display form): everything after its first "=".
    static QString firstRdnValue(const QString &dn);
    // The attribute type of the first RDN: the text before its first "=".
    static QString firstRdnType(const QString &dn);
    // The parent's DN as the server writes it, escapes kept; a one-RDN DN is
    // its own result.
    static QString parentDn(const QString &dn);
    // An RDN string's text before / after its first "="; without "=", the
    // string itself.
    static QString rdnType(const QString &rdn);
    static QString rdnValue(const QString &rdn);

    // Index of the first comma that separates RDNs, or -1.
    static qsizetype firstSeparator(const QString &dn);
};
