/*
 * Finds a driver for a URL and opens the connection through it. The registry asks its drivers in
 * order of registration and uses the first that accepts the URL. The bridge's own driver then
 * merges the properties written in the URL into the caller's list and constructs the connection
 * from the shortened URL.
 */
#include "sql/bridge/JdbcLdapDriver.h"

#include <QMutex>

namespace {

struct Registry
{
    QMutex lock;
    QList<std::shared_ptr<SqlDriver>> drivers{std::make_shared<JdbcLdapDriver>()};
};

Registry &registry()
{
    // Built on first use, and the language guarantees that this happens once even when threads
    // race for it.
    static Registry instance;
    return instance;
}

} // namespace

void SqlDriverRegistry::registerDriver(std::shared_ptr<SqlDriver> driver)
{
    QMutexLocker locker(&registry().lock);
    registry().drivers.append(std::move(driver));
}

QList<std::shared_ptr<SqlDriver>> SqlDriverRegistry::drivers()
{
    QMutexLocker locker(&registry().lock);
    // The list is copied under the lock, so getConnection walks its copy unlocked, and a driver
    // may register another while connecting without a deadlock.
    return registry().drivers;
}

std::unique_ptr<JdbcLdapConnection> SqlDriverRegistry::getConnection(const QString &url,
                                                                    JdbcLdapConnection::Properties &properties)
{
    for (const std::shared_ptr<SqlDriver> &driver : drivers())
        if (driver->acceptsURL(url))
            return driver->connect(url, properties);
    return nullptr;
}

bool JdbcLdapDriver::acceptsURL(const QString &url) const
{
    const QString scheme = url.left(9);
    if (scheme.size() < 9)
        return false;
    for (const char *accepted : {"jdbc:ldap", "jdbc:dsml", "jdbc:spml"})
        if (scheme.compare(QLatin1String(accepted), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The caller's list is changed and stays so after the call. In "?SEARCH_SCOPE:=x&user:=cn=a" the
// items split at "&", then at their first ":=", giving user the value "cn=a".
std::unique_ptr<JdbcLdapConnection> JdbcLdapDriver::connect(const QString &url,
                                                             JdbcLdapConnection::Properties &properties)
{
    if (!acceptsURL(url))
        return nullptr;
    const qsizetype question = url.indexOf(QLatin1Char('?'));
    if (question < 0)
        return std::make_unique<JdbcLdapConnection>(url, properties);
    for (const QString &item : url.mid(question + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // An item without ":=" names nothing to set.
        const qsizetype separator = item.indexOf(QLatin1String(":="));
        if (separator < 0)
            continue;
        const QString name = item.left(separator);
        const QString value = item.mid(separator + 2);
        bool replaced = false;
        // Names are compared exactly here, while the connection ignores case. "USER" in the URL is
        // thus appended after an existing "user", and still wins because the connection applies
        // properties in list order.
        for (auto &property : properties)
            if (property.first == name) {
                property.second = value;
                replaced = true;
            }
        if (!replaced)
            properties.append({name, value});
    }
    return std::make_unique<JdbcLdapConnection>(url.left(question), properties);
}

QList<DriverPropertyInfo> JdbcLdapDriver::getPropertyInfo()
{
    return {{QStringLiteral("user"), QStringLiteral("Security Principal")},
            {QStringLiteral("password"), QStringLiteral("Security Credentials")},
            {QStringLiteral("java.naming.security.authentication"),
             QStringLiteral("Authentication type - simple, none or SASL type")},
            {QStringLiteral("SEARCH_SCOPE"), QStringLiteral("The Search scope")},
            {QStringLiteral("CACHE_STATEMENTS"), QStringLiteral("true or false, wether or not statements should be cached")}};
}
