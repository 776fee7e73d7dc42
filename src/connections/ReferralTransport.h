#pragma once

#include "ldap/LdapConnection.h"

#include <functional>
#include <memory>

// How a referral is reached: the same way as the session that met it. A
// plain session opens plain TCP connections; a TLS session opens them
// through its TLS transport, with its own trust check.
struct ReferralTransport
{
    using Open = std::function<std::unique_ptr<LdapConnection>(const QString &host, int port)>;

    bool tls = false;
    Open open;

    // Plain TCP with the given connect timeout.
    static ReferralTransport plain(int connectTimeoutMs = 20000);
};
