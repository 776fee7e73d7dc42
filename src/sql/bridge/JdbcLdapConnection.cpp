/*
 * Opens an LDAP connection or wraps one, and holds the state that the statements made from it
 * share. The URL constructor works in a fixed order: choose the kind of socket, connect, apply the
 * properties, load the table definitions, then bind. LDAP calls go through ldapConnection, which
 * points at ownedConnection or at a connection handed in, and stays null for DSML and SPML URLs.
 * LDAP errors raised while opening are rethrown as JdbcLdapSqlException. Statements and metadata
 * objects are handed a raw pointer to this object.
 */
#include "sql/bridge/JdbcLdapConnection.h"

#include "connections/TlsSocketFactory.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapUrl.h"
#include "platform/PropertiesFile.h"
#include "sql/bridge/JdbcLdapSqlException.h"
#include "sql/bridge/JdbcLdapDatabaseMetaData.h"
#include "sql/bridge/JdbcLdapPreparedStatement.h"
#include "sql/bridge/JdbcLdapStatement.h"
#include "sql/bridge/SqlStatementBase.h"
#include "sql/bridge/SqlText.h"

namespace {

// Only "true", in any letter case, counts as on; "1" or "yes" reads as off and raises no error.
bool isOn(const QString &value)
{
    return SqlText::equalsIgnoreCase(value, QStringLiteral("true"));
}

bool named(const QString &name, const char *property)
{
    return SqlText::equalsIgnoreCase(name, QLatin1String(property));
}

// Empty text, "10x" and numbers beyond the range of int all make toInt fail and so throw, rather
// than passing for 0.
int decimal(const QString &name, const QString &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw JdbcLdapSqlException(QStringLiteral("%1 is not a whole number: %2").arg(name, value));
    return number;
}

} // namespace

// ownedConnection stays empty here, so destroying this object leaves the given connection alive.
// url and baseDn stay empty too.
JdbcLdapConnection::JdbcLdapConnection(LdapConnection *ldapConnection) : ldapConnection(ldapConnection) {}

// Statement caching starts off and pre-fetch on, the reverse of the member defaults that the other
// constructor keeps. The two kinds of connection therefore differ until CACHE_STATEMENTS or
// PRE_FETCH is given.
JdbcLdapConnection::JdbcLdapConnection(const QString &url, const Properties &properties)
    : cacheStatements(false), preFetch(true), url(url)
{
    dsmlKind = url.startsWith(QLatin1String("jdbc:dsml"));
    spmlKind = url.startsWith(QLatin1String("jdbc:spml"));

    bool secure = false;
    // This property needs a pass of its own because it decides the kind of socket, while the rest
    // are applied after connecting. If it is given twice, the later one wins.
    for (const auto &[name, value] : properties) {
        if (named(name, "secure"))
            secure = isOn(value);
    }

    if (url.startsWith(QLatin1String("jdbc:ldap"))) {
        QString error;
        const std::optional<LdapUrl> ldapUrl = LdapUrl::parse(url.mid(5), &error);
        if (!ldapUrl)
            throw JdbcLdapSqlException(QStringLiteral("Malformed URL %1: %2").arg(url, error));
        const QString host = ldapUrl->host().isEmpty() ? QStringLiteral("localhost") : ldapUrl->host();
        try {
            // An "ldaps" URL names a TLS port: never send a bind there in the clear.
            if (secure || ldapUrl->isSecure()) {
                ownedConnection = TlsSocketFactory::createVerifiedSocket(host, ldapUrl->port());
            } else {
                ownedConnection = std::make_unique<LdapConnection>();
                ownedConnection->connect(host, ldapUrl->port());
            }
        } catch (const LdapException &e) {
            throw JdbcLdapSqlException(e);
        }
        ldapConnection = ownedConnection.get();
        baseDn = ldapUrl->dn();
    }

    // Both are needed only while opening, so they stay local; the user name, which metadata
    // reports later, becomes a member. Being optional, they tell a property that was not given
    // from one given as empty text.
    std::optional<QString> password;
    std::optional<QString> tableFile;
    for (const auto &[name, value] : properties)
        applyProperty(name, value, password, tableFile);
    // Loading waits until the loop has ended, so the place of TABLE_DEF among the properties does
    // not matter.
    if (tableFile)
        loadTableDefinitions(*tableFile);

    // With only one of the two given, no bind is sent. A DSML or SPML URL can be opened without
    // them but throws here when both are present.
    if (userName && password) {
        if (!ldapConnection)
            throw JdbcLdapSqlException(QStringLiteral("%1 has no directory connection to bind").arg(url));
        try {
            ldapConnection->bind(3, *userName, password->toUtf8());
        } catch (const LdapException &e) {
            throw JdbcLdapSqlException(e);
        }
    }
}

// Defined here because the header only forward-declares LdapConnection, and the unique_ptr needs
// the complete type to delete it.
JdbcLdapConnection::~JdbcLdapConnection() = default;

// Names that match no branch are ignored, and a repeated name overwrites the earlier value. Must
// run after ldapConnection is set, since a positive TIME_LIMIT is written straight to it.
void JdbcLdapConnection::applyProperty(const QString &name, const QString &value, std::optional<QString> &password,
                                       std::optional<QString> &tableFile)
{
    if (named(name, "user")) {
        userName = value;
    } else if (named(name, "password")) {
        password = value;
    } else if (named(name, "CACHE_STATEMENTS")) {
        cacheStatements = isOn(value);
    } else if (named(name, "EXP_ROWS")) {
        expandRows = isOn(value);
    } else if (named(name, "SEARCH_SCOPE")) {
        defaultScopeWord = value;
    } else if (named(name, "CONCAT_ATTS")) {
        concatAttributes = isOn(value);
    } else if (named(name, "IGNORE_TRANSACTIONS")) {
        ignoreTransactions = isOn(value);
    } else if (named(name, "PRE_FETCH")) {
        preFetch = isOn(value);
    } else if (named(name, "SIZE_LIMIT")) {
        sizeLimit = decimal(name, value);
    } else if (named(name, "TIME_LIMIT")) {
        timeLimit = decimal(name, value);
        // Zero or a negative limit is stored but leaves the LDAP constraints as they were, so it
        // is accepted even without a directory connection.
        if (timeLimit > 0) {
            if (!ldapConnection)
                throw JdbcLdapSqlException(QStringLiteral("%1 has no directory connection to limit").arg(url));
            // Changing one field of a copy and setting it back keeps the other constraints. The
            // number is passed on unscaled: TIME_LIMIT=5000 gives a timeLimitMs of 5000.
            LdapSearchConstraints constraints = ldapConnection->constraints();
            constraints.timeLimitMs = timeLimit;
            ldapConnection->setConstraints(constraints);
        }
    } else if (named(name, "TABLE_DEF")) {
        tableFile = value;
    }
}

void JdbcLdapConnection::putCachedStatement(const QString &sqlText, const CacheEntryPtr &entry)
{
    if (cacheStatements)
        statementCache.insert(sqlText, entry);
}

JdbcLdapConnection::CacheEntryPtr JdbcLdapConnection::getCachedStatement(const QString &sqlText) const
{
    // An unknown text yields a null pointer, which the caller has to take as a miss.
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

LdapConnection &JdbcLdapConnection::requireLdapConnection() const
{
    if (!ldapConnection)
        throw SqlException(QStringLiteral("%1 has no directory connection").arg(url));
    return *ldapConnection;
}

// The mapper stays owned by the table map. Loading definitions again can replace an entry of the
// same name, so don't keep the pointer across a load.
const LdapSchemaTableMapper *JdbcLdapConnection::table(const QString &name) const
{
    const auto it = tables.constFind(name);
    return it == tables.constEnd() ? nullptr : it->get();
}

// The file is checked before the server is asked, and the schema is fetched once for all tables.
// Failures up to that point leave the tables already loaded untouched.
void JdbcLdapConnection::loadTableDefinitions(const QString &path)
{
    if (!ldapConnection)
        throw JdbcLdapSqlException(QStringLiteral("%1 has no directory connection to read the schema").arg(url));
    PropertiesFile file;
    QString error;
    if (!file.load(path, &error))
        throw JdbcLdapSqlException(QStringLiteral("Cannot read the table definitions %1: %2").arg(path, error));
    if (!file.contains(QStringLiteral("numTables")))
        throw JdbcLdapSqlException(QStringLiteral("The table definitions %1 have no numTables").arg(path));
    const int count = decimal(QStringLiteral("numTables"), file.value(QStringLiteral("numTables")));

    LdapSchema schema;
    try {
        schema = ldapConnection->schema(ldapConnection->schemaDn());
    } catch (const LdapException &e) {
        throw JdbcLdapSqlException(e);
    }
    // Tables are numbered from 0: numTables=2 reads the keys starting with "table.0." and
    // "table.1.". A count of zero or less loads nothing.
    for (int i = 0; i < count; ++i) {
        const QString prefix = QStringLiteral("table.%1.").arg(i);
        const QString name = file.value(prefix + QLatin1String("name"));
        const QStringList objectClasses =
            file.value(prefix + QLatin1String("ocs")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        AddPatternLevel patterns;
        const QString addPatterns = file.value(prefix + QLatin1String("addPattern"));
        if (!addPatterns.isEmpty()) {
            // One entry can hold several patterns separated by "|", so "a|b" stores two in the
            // same level. Without the key's text the table gets an empty level.
            for (const QString &text : SqlText::split(addPatterns, QLatin1Char('|')))
                patterns.store(TableAddPattern::fromText(text));
        }
        // A name that occurs twice keeps the later definition. The map sorts by name, which also
        // fixes the order in which metadata lists the tables.
        tables.insert(name, std::make_shared<LdapSchemaTableMapper>(
                                name, file.value(prefix + QLatin1String("base")),
                                file.value(prefix + QLatin1String("scope")), objectClasses, schema, patterns));
    }
}

QString JdbcLdapConnection::resolveSearchBase(const SqlStatementBase &statement)
{
    return joinWithBase(statement.statementDn(), statement.getConnectionBase());
}

// With base "dc=x", "ou=people" becomes "ou=people,dc=x", a blank dn becomes "dc=x", and
// "ou=people,dc=x" comes back unchanged. The ending is compared as plain text, not as a parsed DN.
QString JdbcLdapConnection::joinWithBase(const QString &dn, const QString &connectionBase)
{
    if (SqlText::isBlank(connectionBase) || dn.endsWith(connectionBase))
        return dn;
    return SqlText::isBlank(dn) ? connectionBase : dn + QLatin1Char(',') + connectionBase;
}

// The pointer is kept after disconnecting, so requireLdapConnection still returns the object;
// isClosed is what tells that the link is down.
void JdbcLdapConnection::close()
{
    if (ldapConnection)
        ldapConnection->disconnect();
}

// A connection that never had an LDAP link, as with DSML and SPML, reports itself closed from the
// start.
bool JdbcLdapConnection::isClosed() const
{
    return !ldapConnection || !ldapConnection->isConnected();
}

// The transaction calls all end here. With IGNORE_TRANSACTIONS on they return without doing
// anything, so a rollback that succeeds has undone nothing.
void JdbcLdapConnection::refuseTransactions() const
{
    if (!ignoreTransactions)
        throw SqlException(QStringLiteral("LDAP Does Not Support Transactions"));
}

void JdbcLdapConnection::commit()
{
    refuseTransactions();
}

void JdbcLdapConnection::rollback()
{
    refuseTransactions();
}

void JdbcLdapConnection::setAutoCommit(bool)
{
    refuseTransactions();
}

std::unique_ptr<JdbcLdapStatement> JdbcLdapConnection::createStatement()
{
    return std::make_unique<JdbcLdapStatement>(this);
}

std::unique_ptr<JdbcLdapPreparedStatement> JdbcLdapConnection::prepareStatement(const QString &sqlText)
{
    return std::make_unique<JdbcLdapPreparedStatement>(sqlText, this);
}

void JdbcLdapConnection::prepareCall(const QString &)
{
    throw SqlException(QStringLiteral("LDAP Does Not Support Stored Procedures"));
}

std::unique_ptr<JdbcLdapDatabaseMetaData> JdbcLdapConnection::getMetaData()
{
    return std::make_unique<JdbcLdapDatabaseMetaData>(this);
}

void JdbcLdapConnection::setTransactionIsolation(int)
{
    refuseTransactions();
}
