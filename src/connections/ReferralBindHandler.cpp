/*
 * Finds or opens the connection that serves a referral. bind() enters the referring connection,
 * looks for a listed server that m_table already knows, and only then opens the URLs one after
 * another until one succeeds. m_table holds bare pointers for lookup, some to connections owned
 * elsewhere, while m_owned keeps the ones opened here alive until the destructor closes them.
 */
#include "ReferralBindHandler.h"

#include "ldap/LdapUrl.h"

#include <QDebug>

#include <stdexcept>

ReferralBindHandler::ReferralBindHandler(const QString &bindDn, const std::optional<QString> &password,
                                         ReferralTransport transport)
    : m_dn(bindDn)
    , m_transport(std::move(transport))
{
    if (!password)
        throw std::invalid_argument("referral handler without a password");
    m_password = password->toUtf8();
}

ReferralBindHandler::~ReferralBindHandler()
{
    // Goes through m_owned and not m_table, which may also point to connections owned elsewhere.
    // Each disconnect has its own catch, so one failure neither leaves the destructor nor keeps
    // the rest from being closed.
    for (auto &connection : m_owned) {
        try {
            connection->disconnect();
        } catch (const LdapException &) {
        }
    }
}

QString ReferralBindHandler::key(const QString &host, int port)
{
    // Lower case makes "Host" and "host" on port 389 share the key "host:389".
    return host.toLower() + QLatin1Char(':') + QString::number(port);
}

LdapConnection &ReferralBindHandler::bind(const QStringList &urls, LdapConnection &referring)
{
    const QString referringKey = key(referring.host(), referring.port());
    if (!m_table.contains(referringKey))
        m_table.insert(referringKey, &referring);

    QList<LdapUrl> parsed;
    for (const QString &text : urls) {
        if (auto url = LdapUrl::parse(text); url && !url->host().isEmpty())
            parsed.append(*url);
    }
    // Every URL is looked up before one is opened, so a known server listed second wins over an
    // unknown one listed first.
    for (const LdapUrl &url : parsed) {
        if (LdapConnection *known = m_table.value(key(url.host(), url.port())))
            return *known;
    }

    // Changed on a copy, so the referring connection keeps its own settings.
    LdapSearchConstraints constraints = referring.constraints();
    constraints.followReferrals = false;
    constraints.timeLimitMs = 20000;

    std::optional<LdapReferralException> pending;
    for (const LdapUrl &url : parsed) {
        std::unique_ptr<LdapConnection> connection;
        try {
            connection = m_transport.connect(url);
            connection->setConstraints(constraints);
            // A session over TLS never sends its password to a server named by
            // a plain ldap:// URL: that referral is followed anonymously.
            const bool sendCredentials = referring.isBound() && m_transport.sendsCredentials(url);
            if (sendCredentials)
                connection->bind(referring.protocolVersion(), m_dn, m_password);
            // Taken before the move, which leaves connection empty. The reference stays valid when
            // m_owned grows, since only the pointers move.
            LdapConnection &result = *connection;
            m_table.insert(key(url.host(), url.port()), connection.get());
            m_owned.push_back(std::move(connection));
            return result;
        } catch (const LdapException &e) {
            // Null when connect() itself threw; set when a later step such as the bind failed, and
            // then the open connection has to be closed.
            if (connection) {
                try {
                    connection->disconnect();
                } catch (const LdapException &) {
                }
            }
            qWarning().noquote() << QStringLiteral("Bind: Exception on  Bind to host %1:%2 - %3")
                                        .arg(url.host())
                                        .arg(url.port())
                                        .arg(e.description());
            if (auto referral = dynamic_cast<const LdapReferralException *>(&e)) {
                pending = *referral;
            } else {
                LdapReferralException wrapped({}, QStringLiteral("Bind: Could not follow referrals"));
                wrapped.setCause(e);
                wrapped.setFailedReferral(url.toString());
                pending = wrapped;
            }
        }
    }
    if (pending)
        throw *pending;
    // No URL could even be read: that is a referral that cannot be followed,
    // not a connection to nowhere.
    LdapReferralException none(urls, QStringLiteral("Bind: Could not follow referrals"),
                               QStringLiteral("The server named no usable referral URL"));
    throw none;
}
