#pragma once

#include "sql/bridge/LdapSchemaTableMapper.h"
#include "sql/bridge/ParsedStatementCacheEntry.h"
#include "sql/bridge/SqlWhereToLdapFilter.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class LdapConnection;
class SqlChangeHost;
class SqlStatementBase;

// The SQL engine's connection over one LDAP connection: what every statement
// shares (base DN, default scope word, limits, the parse cache, the WHERE
// translator, the table definitions). Used by one thread at a time.
class JdbcLdapConnection
{
public:
    // Over a connection that is open and bound; the bridge does not own it.
    explicit JdbcLdapConnection(LdapConnection *ldapConnection);

    using CacheEntryPtr = std::shared_ptr<const ParsedStatementCacheEntry>;

    // Stores the entry under the exact text when caching is on.
    void putCachedStatement(const QString &sqlText, const CacheEntryPtr &entry);
    CacheEntryPtr getCachedStatement(const QString &sqlText) const;
    bool isCachingStatements() const { return cacheStatements; }

    const std::optional<QString> &getDefaultSearchScope() const { return defaultScopeWord; }
    void setDefaultSearchScope(const QString &word) { defaultScopeWord = word; }
    const QString &getBaseDn() const { return baseDn; }

    // The LDAP filter of a WHERE condition, with a SELECT's alias map or none.
    QString toLdapFilter(const QString &condition, const SqlWhereToLdapFilter::AliasMap *aliasMap) const;
    QString nativeSQL(const QString &condition) const;

    LdapConnection *getLdapConnection() const { return ldapConnection; }
    int getSizeLimit() const { return sizeLimit; }
    int getTimeLimit() const { return timeLimit; }
    bool isDsml() const { return dsmlKind; }
    bool isSpml() const { return spmlKind; }

    const QMap<QString, std::shared_ptr<LdapSchemaTableMapper>> &getTableDefinitions() const { return tables; }
    // A table looked up by its exact name, or null.
    const LdapSchemaTableMapper *table(const QString &name) const;
    // Adds a table definition, replacing an earlier one of the same name.
    void putTable(const std::shared_ptr<LdapSchemaTableMapper> &mapper);

    // Where UPDATE and DELETE record their history row and have their changes
    // confirmed; none: those that match entries fail.
    SqlChangeHost *getChangeHost() const { return changeHost; }
    void setChangeHost(SqlChangeHost *host) { changeHost = host; }

    // The DN the statement works on (an INSERT's built DN, else its base),
    // joined with the connection's base DN unless it already ends with it.
    static QString resolveSearchBase(const SqlStatementBase &statement);
    // dn, "," and connectionBase; dn alone when connectionBase is blank or dn
    // already ends with it (letter case respected).
    static QString joinWithBase(const QString &dn, const QString &connectionBase);

private:
    QHash<QString, CacheEntryPtr> statementCache;
    LdapConnection *ldapConnection;
    bool cacheStatements = true;
    std::optional<QString> defaultScopeWord;
    QString baseDn;
    SqlWhereToLdapFilter translator;
    int sizeLimit = 0;
    int timeLimit = 0;
    bool dsmlKind = false;
    bool spmlKind = false;
    QMap<QString, std::shared_ptr<LdapSchemaTableMapper>> tables;
    SqlChangeHost *changeHost = nullptr;
};
