#pragma once

#include "connections/ReferralTransport.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapSearchConstraints.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Hands out the connection to use for a referral: one connection per
// host:port, opened on first use through the session's transport and bound
// as the referring connection is, then kept until the handler goes (with its
// session). The referring connection itself is entered under its own key, so
// a referral back to the same server reuses it.
class ReferralBindHandler : public LdapReferralHandler
{
public:
    // Throws std::invalid_argument when the password is absent.
    ReferralBindHandler(const QString &bindDn, const std::optional<QString> &password,
                        ReferralTransport transport = ReferralTransport::plain());
    ~ReferralBindHandler() override;

    // The connection for the first URL that can be reached. Throws the last
    // failure: a referral error as it came, anything else wrapped as
    // "Bind: Could not follow referrals" with the URL that failed.
    LdapConnection &bind(const QStringList &urls, LdapConnection &referring);

    // Every bind DN this handler sends: the stored one, never anything else.
    const QString &bindDn() const { return m_dn; }

private:
    static QString key(const QString &host, int port);

    QString m_dn;
    QByteArray m_password;
    ReferralTransport m_transport;
    QHash<QString, LdapConnection *> m_table;
    std::vector<std::unique_ptr<LdapConnection>> m_owned;
};
