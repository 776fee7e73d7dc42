#include "prototype/PrototypeDirectory.h"

#include "certs/CertManager.h"
#include "connections/ReferralAuthHandler.h"
#include "connections/ReferralBindHandler.h"
#include "connections/ReferralFollowingSearch.h"
#include "ldap/LdapException.h"
#include "platform/PropertiesFile.h"

#include <QDebug>

#include <algorithm>
#include <stdexcept>

QString PrototypeServer::settingsFile()
{
    return CertManager::settingsFolder() + QStringLiteral("/prototype.properties");
}

PrototypeServer PrototypeServer::load()
{
    PrototypeServer server;
    PropertiesFile file;
    if (!file.load(settingsFile()))
        return server;
    server.host = file.value(QString::fromLatin1(hostKey), server.host).trimmed();
    bool ok = false;
    const int port = file.value(QString::fromLatin1(portKey)).trimmed().toInt(&ok);
    if (ok && port > 0 && port < 65536)
        server.port = port;
    server.baseDn = file.value(QString::fromLatin1(baseDnKey), server.baseDn).trimmed();
    return server;
}

PrototypeDirectory::PrototypeDirectory(const PrototypeServer &server)
    : m_server(server), m_connection(std::make_unique<LdapConnection>())
{
    m_connection->setUiThreadGuarded(true);
}

PrototypeDirectory::PrototypeDirectory(const PrototypeServer &server, std::unique_ptr<LdapConnection> opened,
                                       ReferralTransport transport)
    : m_server(server), m_connection(std::move(opened)), m_referralTransport(std::move(transport))
{
    m_connection->setUiThreadGuarded(true);
}

PrototypeDirectory::~PrototypeDirectory()
{
    close();
}

void PrototypeDirectory::close()
{
    m_connection->aborter()();
    waitForSchemaReader();
    disconnect();
}

LdapSearchConstraints PrototypeDirectory::testConstraints()
{
    LdapSearchConstraints constraints;
    constraints.timeLimitMs = 200000;
    constraints.serverTimeLimit = 200000;
    constraints.dereference = LdapSearchConstraints::DerefNever;
    constraints.maxResults = MaxChildren;
    constraints.followReferrals = true;
    constraints.batchSize = 1;
    constraints.referralHandler = referralHandlerFor(QStringLiteral("NO"));
    return constraints;
}

void PrototypeDirectory::openTestConnection()
{
    std::lock_guard<std::mutex> hold(m_connectionLock);
    try {
        m_connection->connect(m_server.host, m_server.port);
        m_connection->setConstraints(testConstraints());
    } catch (const std::exception &e) {
        qWarning().noquote() << "Prototype: cannot connect to" << m_server.host + QLatin1Char(':')
                                    + QString::number(m_server.port) << "-" << e.what();
    }
}

bool PrototypeDirectory::isConnected() const
{
    std::lock_guard<std::mutex> hold(m_connectionLock);
    return m_connection->isConnected();
}

void PrototypeDirectory::disconnect()
{
    std::lock_guard<std::mutex> hold(m_connectionLock);
    try {
        if (m_connection->isConnected())
            m_connection->disconnect();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Prototype: disconnect failed:" << e.what();
    }
}

void PrototypeDirectory::startSchemaReader()
{
    if (m_schemaReader.joinable())
        return;
    m_schemaReader = std::thread([this] { readSchema(); });
}

void PrototypeDirectory::waitForSchemaReader()
{
    if (m_schemaReader.joinable())
        m_schemaReader.join();
}

void PrototypeDirectory::readSchema()
{
    try {
        // Not under the request lock: the connection serves this reader and
        // the window's reads at once (each by its own message id), so a slow
        // schema holds no tree or entry read back.
        m_schema.loadSchema([this] { return m_connection->schema(); });
        m_schema.buildSchemaMaps();
        m_schemaReady = true;
    } catch (const std::exception &e) {
        qWarning().noquote() << "Prototype: the schema could not be read:" << e.what();
    }
}

bool PrototypeDirectory::schemaLoaded() const
{
    return m_schemaReady;
}

QList<SortableNameRow> PrototypeDirectory::readChildRows(const QString &base, const QString &filter)
{
    QList<SortableNameRow> rows;
    std::lock_guard<std::mutex> hold(m_connectionLock);
    if (!m_connection->isConnected())
        return rows;
    ReferralFollowingSearch results(*m_connection, base, LdapConnection::ScopeOneLevel, filter,
                                    {QStringLiteral("hasSubordinates"), QStringLiteral("objectclass")}, false,
                                    m_connection->constraints(), m_referralTransport);
    for (;;) {
        try {
            if (!results.hasMore())
                break;
            const LdapEntry entry = results.next();
            SortableNameRow row(base, entry.dn());
            if (const LdapAttribute *hint = entry.attribute(QStringLiteral("hasSubordinates")))
                row.childHint = hint->stringValues().value(0);
            if (const LdapAttribute *classes = entry.attribute(QStringLiteral("objectclass")))
                SortableNameRow::classify(classes->stringValues(), &row.isGroup, &row.isPerson);
            rows.append(row);
        } catch (const LdapReferralException &e) {
            // A reference not followed: the entries after it are still the level's.
            qWarning().noquote() << "Prototype: a referral below" << base << "is not followed:" << e.what();
        } catch (const LdapException &e) {
            qWarning().noquote() << "Prototype: reading below" << base << "ended:" << e.what();
            break;
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<AttributeRow> PrototypeDirectory::readEntryRows(const QString &dn, const QString &filter)
{
    QList<AttributeRow> rows;
    std::lock_guard<std::mutex> hold(m_connectionLock);
    if (!m_connection->isConnected())
        return rows;
    LdapSearchResults results =
        m_connection->search(dn, LdapConnection::ScopeBase, filter, {QStringLiteral("*")}, false);
    while (results.hasMore()) {
        try {
            const LdapEntry entry = results.next();
            for (const LdapAttribute &attribute : entry.attributes())
                for (const QString &value : attribute.stringValues())
                    rows.append(AttributeRow(attribute.name(), value, true, QStringLiteral("String"), std::nullopt, 0));
        } catch (const LdapException &e) {
            qWarning().noquote() << "Prototype: reading" << dn << "-" << e.what();
        }
    }
    std::sort(rows.begin(), rows.end(), [](const AttributeRow &a, const AttributeRow &b) { return a < b; });
    return rows;
}

namespace {

// The schema cache's word for the syntaxes.
QString cacheKind(const QString &kind)
{
    return kind == QLatin1String("Syntax") ? QStringLiteral("SYNTAX") : kind;
}

bool isKind(const QString &kind)
{
    return kind == QLatin1String("attributeTypes") || kind == QLatin1String("objectClasses")
           || kind == QLatin1String("matchingRules") || kind == QLatin1String("Syntax");
}

} // namespace

QStringList PrototypeDirectory::listSchemaElementNames(const QString &kind)
{
    const LdapSchema *schema = m_schemaReady ? m_schema.schema() : nullptr;
    if (!schema || !isKind(kind))
        return {};
    QStringList names = SchemaCache::listSchemaNames(*schema, cacheKind(kind));
    std::sort(names.begin(), names.end()); // case counts
    return names;
}

std::optional<SchemaDefinition> PrototypeDirectory::describeSchemaElement(const QString &kind, const QString &name)
{
    const LdapSchema *schema = m_schemaReady ? m_schema.schema() : nullptr;
    if (!isKind(kind))
        return SchemaDefinition{};
    if (kind == QLatin1String("Syntax"))
        return SchemaDefinition{OidNameRow(QStringLiteral("Name"), name)};
    if (!schema)
        return std::nullopt;
    return SchemaCache::describeSchemaElement(*schema, kind, name);
}

QString PrototypeDirectory::firstRdn(const QString &dn)
{
    const qsizetype comma = dn.indexOf(QLatin1Char(','));
    return comma < 0 ? dn : dn.left(comma);
}

std::shared_ptr<LdapReferralHandler> PrototypeDirectory::referralHandlerFor(const QString &mode)
{
    const QString m = mode.toUpper();
    if (m == QLatin1String("NO") || m == QLatin1String("ON") || m == QLatin1String("OFF"))
        return nullptr;
    if (m == QLatin1String("BIND"))
        return std::make_shared<ReferralBindHandler>(QString(), QString());
    if (m == QLatin1String("AUTH") || m == QLatin1String("REBIND"))
        return std::make_shared<ReferralAuthHandler>(QString(), QString());
    throw std::invalid_argument(
        ("IllegalArgumentException: Invalid Referral Following Argument: \"" + mode + "\"").toStdString());
}
