#pragma once

#include "TestServer.h"
#include "ldap/LdapConnection.h"

// Connects to server and binds as its root (LDAP v3): the administrator's
// connection tests use to set up and read back their entries.
inline void connectAsRoot(LdapConnection &connection, const TestServer &server)
{
    connection.connect(server.host, server.port, 5000);
    connection.bind(3, server.rootDn, server.rootPassword.toUtf8());
}
