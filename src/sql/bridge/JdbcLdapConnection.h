#pragma once

#include "sql/bridge/LdapSchemaTableMapper.h"
#include "sql/bridge/ParsedStatementCacheEntry.h"
#include "sql/bridge/SqlWhereToLdapFilter.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

class JdbcLdapDatabaseMetaData;
class JdbcLdapPreparedStatement;
class JdbcLdapStatement;
class LdapConnection;
class SqlChangeHost;
class SqlStatementBase;

// The SQL engine's connection over one LDAP connection: what every statement
// shares (base DN, default scope word, limits, the parse cache, the WHERE
// translator, the table definitions). Used by one thread at a time.
class JdbcLdapConnection
{
public:
    using Properties = QList<QPair<QString, QString>>;

    // Over a connection that is open and bound; the bridge does not own it.
    explicit JdbcLdapConnection(LdapConnection *ldapConnection);
    // Connects to the server a "jdbc:ldap://host:port/baseDn" URL names and,
    // given both "user" and "password", binds. Property names are matched
    // ignoring case. "jdbc:dsml" and "jdbc:spml" URLs are recognised but get
    // no connection. Throws JdbcLdapSqlException.
    JdbcLdapConnection(const QString &url, const Properties &properties);
    ~JdbcLdapConnection();
    JdbcLdapConnection(const JdbcLdapConnection &) = delete;
    JdbcLdapConnection &operator=(const JdbcLdapConnection &) = delete;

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
    // The LDAP connection, or SqlException when this one has none (DSML, SPML).
    LdapConnection &requireLdapConnection() const;
    int getSizeLimit() const { return sizeLimit; }
    int getTimeLimit() const { return timeLimit; }
    bool isDsml() const { return dsmlKind; }
    bool isSpml() const { return spmlKind; }
    // Read by the row store that shapes query results.
    bool isExpandRows() const { return expandRows; }
    bool isConcatAttributes() const { return concatAttributes; }
    bool isPreFetch() const { return preFetch; }
    const QString &getUrl() const { return url; }
    const std::optional<QString> &getUserName() const { return userName; }

    const QMap<QString, std::shared_ptr<LdapSchemaTableMapper>> &getTableDefinitions() const { return tables; }
    // A table looked up by its exact name, or null.
    const LdapSchemaTableMapper *table(const QString &name) const;
    // Reads a table definitions file ("numTables", "table.<i>.name", ".base",
    // ".scope", ".ocs", ".addPattern") and describes each table from the
    // server's schema. Throws JdbcLdapSqlException.
    void loadTableDefinitions(const QString &path);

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

    // The standard connection operations the bridge answers.
    // Disconnects the LDAP connection, also one the bridge was given.
    void close();
    bool isClosed() const;
    // LDAP has no transactions: these fail with SqlException "LDAP Does Not
    // Support Transactions" unless "IGNORE_TRANSACTIONS" is on.
    void commit();
    void rollback();
    void setAutoCommit(bool autoCommit);
    bool getAutoCommit() const { return false; }
    bool isReadOnly() const { return false; }
    const QString &getCatalog() const { return baseDn; }
    std::unique_ptr<JdbcLdapStatement> createStatement();
    // The statement parsed once over this connection, "?" parameters bound later.
    std::unique_ptr<JdbcLdapPreparedStatement> prepareStatement(const QString &sqlText);
    // LDAP has no stored procedures: fails with SqlException "LDAP Does Not
    // Support Stored Procedures" (rather than handing back no statement).
    void prepareCall(const QString &sqlText);
    std::unique_ptr<JdbcLdapDatabaseMetaData> getMetaData();
    // Fails as commit does.
    void setTransactionIsolation(int level);
    int getTransactionIsolation() const { return -1; }
    int getHoldability() const { return -1; }
    void clearWarnings() {}
    void setCatalog(const QString &) {}
    void setHoldability(int) {}
    void setReadOnly(bool) {}

private:
    void applyProperty(const QString &name, const QString &value, std::optional<QString> &password,
                       std::optional<QString> &tableFile);
    void refuseTransactions() const;

    QHash<QString, CacheEntryPtr> statementCache;
    std::unique_ptr<LdapConnection> ownedConnection;
    LdapConnection *ldapConnection = nullptr;
    bool cacheStatements = true;
    bool expandRows = false;
    std::optional<QString> defaultScopeWord;
    QString baseDn;
    SqlWhereToLdapFilter translator;
    bool concatAttributes = false;
    bool ignoreTransactions = false;
    bool preFetch = false;
    int sizeLimit = 0;
    int timeLimit = 0;
    bool dsmlKind = false;
    bool spmlKind = false;
    QMap<QString, std::shared_ptr<LdapSchemaTableMapper>> tables;
    QString url;
    std::optional<QString> userName;
    SqlChangeHost *changeHost = nullptr;
};
