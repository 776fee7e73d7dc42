/*
 * Turns parsed statements into LDAP searches, some returning results and others a queue. Each
 * search takes its filter from getFilter, its base from resolveSearchBase and its limits from
 * constraintsFor, and goes out through the connection the statement holds. So the statement must
 * have been parsed with a connection and have a value for every WHERE marker before it comes here.
 * The filter is built ahead of the try block, so an unset marker surfaces as getFilter's
 * SqlException before anything is sent.
 */
#include "sql/bridge/SqlSearchExecutor.h"

#include "ldap/LdapConnection.h"
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/SqlText.h"

namespace {

LdapConnection &ldapOf(const SqlStatementBase &statement)
{
    return statement.getConnection()->requireLdapConnection();
}

// The cast checks no range: the numbers 0, 1 and 2 from scopeWords have to match the enum's
// values.
LdapConnection::Scope scopeOf(int scope)
{
    return static_cast<LdapConnection::Scope>(scope);
}

QStringList selectAttributes(const SqlSelectParser &select)
{
    const QStringList &attributes = select.getAttributes();
    // The DN comes with every entry: ask for no attribute at all.
    if (attributes.size() == 1 && SqlText::equalsIgnoreCase(attributes.first(), QStringLiteral("dn")))
        return {QStringLiteral("1.1")};
    // The list is empty for "select *", which asks an LDAP server for all user attributes, whereas
    // "1.1" asks for none.
    return attributes;
}

} // namespace

LdapSearchConstraints SqlSearchExecutor::constraintsFor(const SqlStatementBase &statement, std::optional<int> maximum)
{
    const JdbcLdapConnection &connection = *statement.getConnection();
    LdapSearchConstraints constraints = ldapOf(statement).constraints();
    if (connection.getSizeLimit() >= 0)
        constraints.maxResults = maximum.value_or(connection.getSizeLimit());
    // A negative limit keeps the time limit of the LDAP connection's own constraints, while zero
    // is taken over like other values.
    if (connection.getTimeLimit() >= 0)
        constraints.timeLimitMs = connection.getTimeLimit();
    return constraints;
}

LdapSearchResults SqlSearchExecutor::searchForStatement(const SqlStatementBase &statement)
{
    const QString filter = statement.getFilter().value_or(QString());
    try {
        return ldapOf(statement).search(JdbcLdapConnection::resolveSearchBase(statement), scopeOf(statement.getScope()),
                                        filter, {QStringLiteral("1.1")}, false, constraintsFor(statement, std::nullopt));
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
}

LdapSearchResults SqlSearchExecutor::searchWithLimits(const SqlStatementBase &statement, int scope, int maximum)
{
    const QString filter = statement.getFilter().value_or(QString());
    const QStringList attributes{QStringLiteral("hasSubordinates"), QStringLiteral("objectclass"),
                                 QStringLiteral("entryFlags")};
    try {
        return ldapOf(statement).search(JdbcLdapConnection::resolveSearchBase(statement), scopeOf(scope), filter,
                                        attributes, false, constraintsFor(statement, maximum));
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
}

LdapSearchQueue SqlSearchExecutor::searchAsync(const SqlStatementBase &statement, int scope,
                                               const SqlSelectParser &select, int maximum)
{
    const QString filter = statement.getFilter().value_or(QString());
    try {
        return ldapOf(statement).searchAsync(JdbcLdapConnection::resolveSearchBase(statement), scopeOf(scope), filter,
                                             selectAttributes(select), false, constraintsFor(statement, maximum));
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
}

LdapSearchQueue SqlSearchExecutor::executeSelect(const SqlSelectParser &select) const
{
    const QString filter = select.getFilter().value_or(QString());
    LdapSearchConstraints constraints = constraintsFor(select, std::nullopt);
    const JdbcLdapConnection &connection = *select.getConnection();
    // The conditional yields a copy whose life the reference extends, so it does not depend on the
    // cache entry staying alive.
    const auto &orderBy = select.getCacheEntry() ? select.getCacheEntry()->orderBy : std::nullopt;
    if (orderBy && !orderBy->isEmpty() && !connection.isDsml() && !connection.isSpml()) {
        const auto &aliases = select.getAliasToAttribute();
        for (const QString &key : *orderBy) {
            // For "select cn as name ... order by name" the sort key becomes cn, since the server
            // knows nothing of aliases. The lookup is case-sensitive, and a key that is no alias
            // is used as written.
            const QString attribute = aliases && aliases->contains(key) ? aliases->value(key) : key;
            constraints.sortKeys << LdapSortKey::fromString(attribute);
        }
        // A critical sort makes a server that cannot sort refuse the search instead of returning
        // unsorted entries.
        constraints.sortCritical = true;
    }
    try {
        return ldapOf(select).searchAsync(JdbcLdapConnection::resolveSearchBase(select), scopeOf(select.getScope()),
                                          filter, selectAttributes(select), false, constraints);
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
}
