#pragma once

#include "ldap/LdapSearchConstraints.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Credentials offered to every referred server: the session's own bind DN
// and password, whatever the host.
class ReferralAuthHandler : public LdapReferralHandler
{
public:
    struct AuthProvider
    {
        QString dn;
        QByteArray password;
    };

    // Throws std::invalid_argument when the password is absent.
    ReferralAuthHandler(const QString &bindDn, const std::optional<QString> &password);

    AuthProvider getAuthProvider(const QString &host, int port) const;

private:
    QString m_dn;
    QByteArray m_password;
};
