#pragma once

#include "ldap/LdapConnection.h"

#include <functional>
#include <memory>

class LdapUrl;

// How a referral is reached: the same way as the session that met it, as
// far as the URL allows. A plain session opens plain TCP connections; a TLS
// session opens an ldaps:// URL through its TLS set-up, with its own trust
// check, and an ldap:// URL over plain TCP, anonymously: its credentials
// never go over plain TCP.
struct ReferralTransport
{
    using Open = std::function<std::unique_ptr<LdapConnection>(const QString &host, int port)>;

    bool tls = false;
    Open open; // the session's own kind of connection

    // A connection (not bound) to the URL's server. Throws LdapException.
    std::unique_ptr<LdapConnection> connect(const LdapUrl &url) const;
    // Whether the session's credentials may be sent to the URL's server.
    bool sendsCredentials(const LdapUrl &url) const;

    // Plain TCP with the given connect timeout.
    static ReferralTransport plain(int connectTimeoutMs = 20000);
};
