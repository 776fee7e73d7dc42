#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Distinguished names as text. Names are read as RFC 4514 writes them, and
// also as people type them: spaces around ",", "+" and "=" are insignificant
// (RFC 2253), ";" separates RDNs like ",", and a value may be quoted
// ('cn="Smith, John"', RFC 1779). Malformed names are reported through an
// empty result and an error text, never by throwing.
class LdapDn
{
public:
    // One "type=value" of an RDN.
    struct Ava {
        QString type;
        // The value as written, escapes and quotes kept, insignificant
        // spaces dropped.
        QString rawValue;
        // The value with escapes and quotes removed. A hex-string value
        // ("#04024869", the BER encoding of the value) is kept as written.
        QString value;
        bool hexString = false;
    };
    // An RDN holds one or more values ("cn=a+sn=b").
    using Rdn = QList<Ava>;

    // The RDNs of a DN, left to right; an empty (or all-space) DN has none.
    static std::optional<QList<Rdn>> parse(const QString &dn, QString *error = nullptr);
    static std::optional<Rdn> parseRdn(const QString &rdn, QString *error = nullptr);
    static bool isValid(const QString &dn) { return parse(dn).has_value(); }

    // The RDNs as texts: "cn=a+sn=b" with types, "a+b" without (values
    // stay escaped as written).
    static std::optional<QStringList> explodeDn(const QString &dn, bool noTypes, QString *error = nullptr);
    // The values of one RDN: "cn=a", "sn=b" with types, "a", "b" without.
    static std::optional<QStringList> explodeRdn(const QString &rdn, bool noTypes, QString *error = nullptr);

    // A value escaped for use in a DN: "\" before '"', "+", ",", ";", "<",
    // ">", "=" and "\", before a leading space or "#" and a trailing space;
    // NUL becomes "\00".
    static QString escapeValue(const QString &value);
    // The value of an escaped (or quoted) value text; hex escapes of several
    // bytes decode as UTF-8 ("J\C3\BCrgen" is "Jürgen"), bytes that are not
    // UTF-8 as U+FFFD.
    static std::optional<QString> unescapeValue(const QString &escaped, QString *error = nullptr);
    // "type=value" with the value (everything after the first "=") escaped;
    // empty when there is no "=".
    static std::optional<QString> escapeRdn(const QString &rdn);
    // "type=value" with the value unescaped.
    static std::optional<QString> unescapeRdn(const QString &rdn, QString *error = nullptr);

    // The DN with its insignificant spaces removed and "," between RDNs;
    // letter case, escapes and quotes stay as written.
    static std::optional<QString> normalize(const QString &dn, QString *error = nullptr);
    // True when both name the same entry as text can tell: types and values
    // compared ignoring case and spaces, escapes resolved, the values of a
    // multi-valued RDN in any order. A malformed DN equals nothing.
    static bool equals(const QString &a, const QString &b);

    // The one spelling shown to the user and copied for them: RFC 4514 with
    // the fewest escapes ("\" before '"', "+", ",", ";", "<", ">", "\", a
    // leading space or "#" and a trailing space; NUL as "\00"), every other
    // character as itself (so "cn=Doe\2C J\C3\B6hn" reads "cn=Doe\, Jöhn"),
    // "," between RDNs and "+" between the values of one. Types and hex-string
    // values stay as written. A malformed DN is shown as it came.
    static QString displayForm(const QString &dn);
    // Each DN of a list of remembered ones in that spelling, the first of
    // two that read the same kept.
    static QStringList displayForms(const QStringList &dns);
    // The same for one RDN ("cn=Doe\, Jöhn").
    static QString displayRdn(const QString &rdn);

    // An RDN as explodeDn gives it: "cn=a+sn=b", or "a+b" without types.
    static QString rdnToString(const Rdn &rdn, bool noTypes = false);
};
