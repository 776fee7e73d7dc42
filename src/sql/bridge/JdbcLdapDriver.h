#pragma once

#include "sql/bridge/JdbcLdapConnection.h"

#include <QList>
#include <QString>

#include <memory>

// One property a driver describes: its name and what it means.
struct DriverPropertyInfo
{
    QString name;
    QString description;
    bool required = false;
};

// What the program's driver registry holds: something that opens a
// connection for the URLs it accepts.
class SqlDriver
{
public:
    virtual ~SqlDriver() = default;
    virtual bool acceptsURL(const QString &url) const = 0;
    // None for a URL the driver does not accept.
    virtual std::unique_ptr<JdbcLdapConnection> connect(const QString &url, JdbcLdapConnection::Properties &properties) = 0;
};

// The drivers a program may open connections through, the bridge's own
// first (registered when the registry is first used). User-interface code
// does not take this road; it drives the parsers and executors directly.
class SqlDriverRegistry
{
public:
    static void registerDriver(std::shared_ptr<SqlDriver> driver);
    static QList<std::shared_ptr<SqlDriver>> drivers();
    // A connection from the first driver that accepts the URL; none when
    // no driver does.
    static std::unique_ptr<JdbcLdapConnection> getConnection(const QString &url,
                                                             JdbcLdapConnection::Properties &properties);
};

// The bridge's driver: "jdbc:ldap", "jdbc:dsml" and "jdbc:spml" URLs
// (ignoring case), with properties given in the URL after "?" as
// "name:=value" items joined by "&", which replace the caller's properties
// of the same name.
class JdbcLdapDriver : public SqlDriver
{
public:
    bool acceptsURL(const QString &url) const override;
    std::unique_ptr<JdbcLdapConnection> connect(const QString &url, JdbcLdapConnection::Properties &properties) override;
    // "user", "password", the authentication method, "SEARCH_SCOPE" and
    // "CACHE_STATEMENTS", with their descriptions.
    static QList<DriverPropertyInfo> getPropertyInfo();
    int getMajorVersion() const { return 0; }
    int getMinorVersion() const { return 99; }
    bool jdbcCompliant() const { return false; }
};
