#include "sql/bridge/JdbcLdapConnection.h"

#include "sql/bridge/SqlStatementBase.h"
#include "sql/bridge/SqlText.h"

JdbcLdapConnection::JdbcLdapConnection(LdapConnection *ldapConnection) : ldapConnection(ldapConnection)
{
}

void JdbcLdapConnection::putCachedStatement(const QString &sqlText, const CacheEntryPtr &entry)
{
    if (cacheStatements)
        statementCache.insert(sqlText, entry);
}

JdbcLdapConnection::CacheEntryPtr JdbcLdapConnection::getCachedStatement(const QString &sqlText) const
{
    return statementCache.value(sqlText);
}

QString JdbcLdapConnection::toLdapFilter(const QString &condition,
                                         const SqlWhereToLdapFilter::AliasMap *aliasMap) const
{
    return translator.whereToFilter(condition, aliasMap);
}

QString JdbcLdapConnection::nativeSQL(const QString &condition) const
{
    return translator.whereToFilter(condition, nullptr);
}

const LdapSchemaTableMapper *JdbcLdapConnection::table(const QString &name) const
{
    const auto it = tables.constFind(name);
    return it == tables.constEnd() ? nullptr : it->get();
}

void JdbcLdapConnection::putTable(const std::shared_ptr<LdapSchemaTableMapper> &mapper)
{
    tables.insert(mapper->getTableName(), mapper);
}

QString JdbcLdapConnection::resolveSearchBase(const SqlStatementBase &statement)
{
    return joinWithBase(statement.statementDn(), statement.getConnectionBase());
}

QString JdbcLdapConnection::joinWithBase(const QString &dn, const QString &connectionBase)
{
    if (SqlText::isBlank(connectionBase) || dn.endsWith(connectionBase))
        return dn;
    return SqlText::isBlank(dn) ? connectionBase : dn + QLatin1Char(',') + connectionBase;
}
