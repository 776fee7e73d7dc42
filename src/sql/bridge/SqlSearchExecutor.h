#pragma once

#include "ldap/LdapSearchConstraints.h"
#include "ldap/LdapSearchQueue.h"
#include "ldap/LdapSearchResults.h"

#include <optional>

class SqlSelectParser;
class SqlStatementBase;

// The bridge's searches. Each is made under the statement's base joined with
// the connection's base DN, with the statement's filter; LDAP errors become
// JdbcLdapSqlException.
class SqlSearchExecutor
{
public:
    // The entries a change statement touches: its scope, no attributes, the
    // connection's size limit.
    static LdapSearchResults searchForStatement(const SqlStatementBase &statement);
    // The SQL workspace's search: the caller's scope and maximum, and the
    // attributes a result tab needs to show the entries.
    static LdapSearchResults searchWithLimits(const SqlStatementBase &statement, int scope, int maximum);
    // The SQL export's search: the caller's scope and maximum, the SELECT's attributes.
    static LdapSearchQueue searchAsync(const SqlStatementBase &statement, int scope, const SqlSelectParser &select,
                                       int maximum);
    // A SELECT as written, sorted by the server when it has ORDER BY keys.
    LdapSearchQueue executeSelect(const SqlSelectParser &select) const;

    // The connection's default constraints with the bridge's result and time
    // limits; maximum replaces the connection's size limit when given.
    static LdapSearchConstraints constraintsFor(const SqlStatementBase &statement, std::optional<int> maximum);
};
