#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An LDAP URL (RFC 4516):
// "ldap[s]://host[:port][/dn[?attributes[?scope[?filter[?extensions]]]]]".
// Components are percent-decoded when read and encoded again by toString();
// an IPv6 host is written in brackets ("ldap://[::1]:389/").
class LdapUrl
{
public:
    enum class Scope { Base, OneLevel, Subtree };
    struct Extension {
        bool critical = false; // written with a leading "!"
        QString type;
        std::optional<QString> value;
        bool operator==(const Extension &) const = default;
    };

    LdapUrl() = default;
    LdapUrl(const QString &host, int port, const QString &dn, bool secure = false);

    static std::optional<LdapUrl> parse(const QString &url, QString *error = nullptr);
    QString toString() const;

    bool isSecure() const { return m_secure; }
    // Empty when the URL names no host (the client's default).
    const QString &host() const { return m_host; }
    // The port given, else 636 for ldaps and 389 for ldap.
    int port() const { return m_port > 0 ? m_port : (m_secure ? 636 : 389); }
    bool hasPort() const { return m_port > 0; }
    const QString &dn() const { return m_dn; }
    // Empty when the URL asks for all user attributes.
    const QStringList &attributes() const { return m_attributes; }
    Scope scope() const { return m_scope; }
    // "(objectClass=*)" when the URL gives none.
    QString filter() const;
    const QList<Extension> &extensions() const { return m_extensions; }

    bool operator==(const LdapUrl &) const = default;

private:
    bool m_secure = false;
    QString m_host;
    int m_port = 0;
    QString m_dn;
    QStringList m_attributes;
    Scope m_scope = Scope::Base;
    QString m_filter;
    QList<Extension> m_extensions;
};
