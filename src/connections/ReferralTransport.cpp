/*
 * Opens the connection for a referral, through the stored open function or over plain TCP.
 * connect() and sendsCredentials() share one condition, a TLS session meeting a URL that is not
 * secure: the first then uses plain TCP and the second answers no, so the two must change
 * together.
 */
#include "ReferralTransport.h"

#include "ldap/LdapUrl.h"

namespace {
constexpr int PlainConnectTimeoutMs = 20000;

std::unique_ptr<LdapConnection> plainConnection(const QString &host, int port, int connectTimeoutMs)
{
    auto connection = std::make_unique<LdapConnection>();
    connection->connect(host, port, connectTimeoutMs);
    return connection;
}
} // namespace

ReferralTransport ReferralTransport::plain(int connectTimeoutMs)
{
    ReferralTransport t;
    // The timeout is captured by value, because the function outlives this call.
    t.open = [connectTimeoutMs](const QString &host, int port) {
        return plainConnection(host, port, connectTimeoutMs);
    };
    return t;
}

std::unique_ptr<LdapConnection> ReferralTransport::connect(const LdapUrl &url) const
{
    // A TLS handshake with a plain LDAP server cannot succeed.
    if ((tls && !url.isSecure()) || !open)
        return plainConnection(url.host(), url.port(), PlainConnectTimeoutMs);
    return open(url.host(), url.port());
}

bool ReferralTransport::sendsCredentials(const LdapUrl &url) const
{
    return !(tls && !url.isSecure());
}
