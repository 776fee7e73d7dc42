#pragma once

#include "browse/AttributeRow.h"
#include "connections/ReferralTransport.h"
#include "ldap/LdapConnection.h"
#include "schema/OidNameRow.h"
#include "schema/SchemaCache.h"
#include "schema/SortableNameRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class LdapReferralHandler;

// Where the prototype browser looks: "prototype.properties" in the settings
// folder may name another server under these keys.
struct PrototypeServer
{
    static constexpr const char *hostKey = "testHost";
    static constexpr const char *portKey = "testPort";
    static constexpr const char *baseDnKey = "testBaseDn";

    QString host = QStringLiteral("localhost");
    int port = 389;
    QString baseDn = QStringLiteral("dc=example,dc=com");

    static QString settingsFile();
    // The built-in values for what the file lacks (or gives as a bad port).
    static PrototypeServer load();
};

// What the prototype browser reads from its one server: an anonymous,
// read-only connection (or one the connect windows opened and bound), the
// children of an entry (at most 200 a level on the test connection), an
// entry's values and the schema. Referrals in a level are followed as the
// connection's constraints say; one that is not followed is printed and the
// level goes on. Widget-free; the window calls it from workers (never on
// its own thread: its waits are checked there as a session's are), the
// schema reader runs on a thread of its own beside them. The window's
// requests go one at a time.
class PrototypeDirectory
{
public:
    static constexpr int MaxChildren = 200;

    explicit PrototypeDirectory(const PrototypeServer &server);
    // A connection opened elsewhere, already bound and given its constraints;
    // its referrals are reached through transport.
    PrototypeDirectory(const PrototypeServer &server, std::unique_ptr<LdapConnection> opened,
                       ReferralTransport transport);
    ~PrototypeDirectory();
    PrototypeDirectory(const PrototypeDirectory &) = delete;
    PrototypeDirectory &operator=(const PrototypeDirectory &) = delete;

    const PrototypeServer &server() const { return m_server; }

    // Connects without a bind; a failure is printed and leaves the directory
    // unconnected, so every later read fails.
    void openTestConnection();
    bool isConnected() const;
    void disconnect();
    // Ends the schema reader and the connection without waiting on the
    // server: a read still waiting for it fails at once.
    void close();

    // The schema is read in the background once the connection is open;
    // until it has been read the schema questions see an empty schema.
    void startSchemaReader();
    void waitForSchemaReader();
    bool schemaLoaded() const;

    // The children one level below base, sorted. A failed search is raised;
    // an error while reading (the size limit after 200) is printed and ends
    // the level with what came.
    QList<SortableNameRow> readChildRows(const QString &base, const QString &filter);
    // Every string value of the entry, one row each, sorted.
    QList<AttributeRow> readEntryRows(const QString &dn, const QString &filter);

    // "attributeTypes", "objectClasses", "matchingRules" or "Syntax".
    QStringList listSchemaElementNames(const QString &kind);
    // None when the schema has no element of that name.
    std::optional<SchemaDefinition> describeSchemaElement(const QString &kind, const QString &name);

    static QString firstRdn(const QString &dn);
    // "NO", "ON", "OFF": none; "BIND"; "AUTH" or "REBIND"; anything else fails.
    static std::shared_ptr<LdapReferralHandler> referralHandlerFor(const QString &mode);
    static LdapSearchConstraints testConstraints();

private:
    void readSchema();

    PrototypeServer m_server;
    mutable std::mutex m_connectionLock; // one request at a time
    std::unique_ptr<LdapConnection> m_connection;
    ReferralTransport m_referralTransport = ReferralTransport::plain();
    SchemaCache m_schema; // made here, filled by the schema reader under its own lock
    std::atomic<bool> m_schemaReady{false}; // set once the reader has filled it; no writes after
    std::thread m_schemaReader;
};
