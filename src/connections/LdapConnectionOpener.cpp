#include "LdapConnectionOpener.h"

#include "connections/ReferralAuthHandler.h"
#include "connections/ReferralBindHandler.h"
#include "schema/StringComparator.h"

#include <QDebug>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

LdapConnectionOpener::TlsConnector &tlsConnector()
{
    static LdapConnectionOpener::TlsConnector connector;
    return connector;
}

// Counts and limits are decimal text in the record; anything else counts as
// no limit rather than stopping every read of the session.
int decimal(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

int portOf(const ConnectionDO &record)
{
    bool ok = false;
    const int port = record.getPort().trimmed().toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        throw LdapException(LdapResultCode::ParamError,
                            QStringLiteral("Invalid port number: \"%1\"").arg(record.getPort()));
    return port;
}

} // namespace

void LdapConnectionOpener::setTlsConnector(TlsConnector connector)
{
    tlsConnector() = std::move(connector);
}

LdapConnectionOpener::LdapConnectionOpener(ProgressView progress, std::function<void()> tlsConnected)
    : m_progress(std::move(progress))
    , m_tlsConnected(std::move(tlsConnected))
{
}

int LdapConnectionOpener::protocolVersion(const ConnectionDO &record)
{
    return record.getProtocol() == QLatin1String("LDAP v2") ? 2 : 3;
}

LdapSearchConstraints LdapConnectionOpener::searchConstraintsFor(const ConnectionDO &record, ReferralTransport transport)
{
    LdapSearchConstraints c;
    const int timeout = decimal(record.getTimeout());
    // Timeouts beyond what milliseconds in an int hold wait the longest it holds.
    c.timeLimitMs = int(std::min<qint64>(qint64(timeout) * 1000, std::numeric_limits<int>::max()));
    c.serverTimeLimit = timeout;
    c.dereference = LdapSearchConstraints::Dereference(record.getDereference());
    c.maxResults = decimal(record.getEntryCountLimit());
    c.followReferrals = record.isEnableReferals();
    c.batchSize = record.getBatchSize() == 0 ? 10 : record.getBatchSize();
    c.referralHandler = makeReferralHandler(record.getReferral(), record.getBindDN(), record.getPassword(),
                                            std::move(transport));
    return c;
}

LdapSearchConstraints LdapConnectionOpener::searchConstraintsStreaming(const ConnectionDO &record)
{
    LdapSearchConstraints c = searchConstraintsFor(record);
    c.batchSize = 1;
    return c;
}

LdapSearchConstraints LdapConnectionOpener::searchConstraintsOf(const LdapConnection &connection)
{
    LdapSearchConstraints c = connection.constraints();
    c.maxResults = 0;
    c.timeLimitMs = 0;
    return c;
}

std::shared_ptr<LdapReferralHandler> LdapConnectionOpener::makeReferralHandler(const QString &choice,
                                                                               const QString &bindDn,
                                                                               const std::optional<QString> &password,
                                                                               ReferralTransport transport)
{
    auto is = [&choice](const char *word) { return StringComparator::equalsIgnoreCase(choice, QString::fromLatin1(word)); };
    if (is("NO") || is("ON") || is("OFF"))
        return nullptr;
    if (is("BIND"))
        return std::make_shared<ReferralBindHandler>(bindDn, password, std::move(transport));
    if (is("AUTH") || is("REBIND"))
        return std::make_shared<ReferralAuthHandler>(bindDn, password);
    throw std::invalid_argument(QStringLiteral("Invalid Referral Following Argument: \"%1\"").arg(choice).toStdString());
}

void LdapConnectionOpener::reportProgress(int step, bool first, bool visible, const QString &text, bool testOnly) const
{
    if (testOnly)
        return;
    if (m_progress)
        m_progress(step, first, visible, text);
}

void LdapConnectionOpener::tlsConnected() const
{
    if (m_tlsConnected)
        m_tlsConnected();
}

void LdapConnectionOpener::reportCertificateRejected(bool testOnly, bool showProgress) const
{
    if (testOnly || !showProgress)
        return;
    reportProgress(4, false, true, QStringLiteral("Certificate Rejected ..."), testOnly);
    reportProgress(4, false, false, QStringLiteral("Certificate Rejected ..."), testOnly);
}

void LdapConnectionOpener::bindFor(ConnectionAttempt &attempt, const LdapSearchConstraints &, bool testOnly)
{
    const ConnectionDO &record = attempt.record();
    LdapConnection &connection = *attempt.connection();
    if (testOnly) {
        try {
            connection.bind(protocolVersion(record), record.getBindDN(), record.getPassword().toUtf8());
            attempt.setCredentialsCheckResult(validCredentialsText());
        } catch (const LdapException &e) {
            qWarning().noquote() << e.description();
            attempt.setCredentialsCheckResult(e.message());
        }
        attempt.close();
        return;
    }
    if (!record.getBindDN().isEmpty())
        connection.bind(protocolVersion(record), record.getBindDN(), record.getPassword().toUtf8());
}

void LdapConnectionOpener::openConnection(ConnectionAttempt &attempt, bool testOnly, bool showProgress)
{
    attempt.clearCredentialsCheckResult();
    const ConnectionDO &record = attempt.record();
    const int port = portOf(record);
    LdapSearchConstraints constraints = searchConstraintsFor(record);

    if (record.isSsl()) {
        if (!tlsConnector())
            throw LdapException(LdapResultCode::TlsNotSupported,
                                QStringLiteral("TLS connections are not available in this build"));
        attempt.setConnection(tlsConnector()(*this, attempt, testOnly, showProgress));
        // Its referrals go through the session's own TLS set-up.
        constraints = searchConstraintsFor(record, attempt.referralTransport());
    } else {
        if (showProgress)
            reportProgress(1, true, true, QStringLiteral("Initializing Connection ..."), testOnly);
        auto connection = std::make_unique<LdapConnection>();
        if (showProgress)
            reportProgress(2, false, true, QStringLiteral("Connecting, please wait.."), testOnly);
        connection->connect(record.getHostName(), port);
        attempt.setConnection(std::move(connection));
    }

    if (testOnly && !record.getBindDN().isEmpty()) {
        bindFor(attempt, constraints, true);
        return;
    }
    if (showProgress)
        reportProgress(3, false, true, QStringLiteral(" Connection initialized, setting connection constraints..."),
                       testOnly);
    attempt.connection()->setConstraints(constraints);
    if (showProgress)
        reportProgress(4, false, true, QStringLiteral("Binding, Please wait.."), testOnly);
    bindFor(attempt, constraints, false);
    if (showProgress && !testOnly)
        reportProgress(5, false, true, QStringLiteral("Finalizing Connection, please wait...."), testOnly);
}

QList<SortableNameRow> LdapConnectionOpener::readRootDse(LdapConnection &connection)
{
    QList<SortableNameRow> rows;
    LdapSearchResults results = connection.search(QString(), LdapConnection::ScopeBase,
                                                  QStringLiteral("(objectclass=*)"),
                                                  {QStringLiteral("*"), QStringLiteral("+")}, false);
    while (results.hasMore()) {
        try {
            const LdapEntry entry = results.next();
            for (const LdapAttribute &attribute : entry.attributes()) {
                if (!StringComparator::equalsIgnoreCase(attribute.name(), u"namingcontexts"))
                    continue;
                for (const QString &value : attribute.stringValues())
                    rows.append(SortableNameRow(QString(), value));
            }
        } catch (const LdapException &e) {
            qWarning().noquote() << e.description();
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LdapConnectionOpener::closeConnection(LdapConnection *connection)
{
    if (!connection)
        return;
    try {
        connection->disconnect();
    } catch (const LdapException &e) {
        qWarning().noquote() << e.description();
    }
}
