#include "ReferralTransport.h"

ReferralTransport ReferralTransport::plain(int connectTimeoutMs)
{
    ReferralTransport t;
    t.open = [connectTimeoutMs](const QString &host, int port) {
        auto connection = std::make_unique<LdapConnection>();
        connection->connect(host, port, connectTimeoutMs);
        return connection;
    };
    return t;
}
