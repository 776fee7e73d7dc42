#include "LdapConnectionOpener.h"

#include "connections/ReferralAuthHandler.h"
#include "connections/ReferralBindHandler.h"
#include "schema/StringComparator.h"

#include "platform/UiHandoff.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <thread>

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

int LdapConnectionOpener::responseLimitMs(const ConnectionDO &record)
{
    const int limit = searchConstraintsFor(record).timeLimitMs;
    return limit > 0 ? limit : LdapConnection::InteractiveResponseLimitMs;
}

void LdapConnectionOpener::throwIfCancelled() const
{
    if (m_cancel && m_cancel->isCancelled())
        throw ConnectAbandoned(LdapResultCode::ConnectError, ConnectCancel::cancelledText());
}

void LdapConnectionOpener::bindFor(ConnectionAttempt &attempt, const LdapSearchConstraints &constraints, bool testOnly)
{
    const ConnectionDO &record = attempt.record();
    LdapConnection &connection = *attempt.connection();
    throwIfCancelled();
    // The bind waits no longer than an open may, whatever the session's
    // reads will wait later; and Cancel ends it.
    if (m_cancel)
        m_cancel->onCancel(connection.aborter());
    LdapSearchConstraints binding = constraints;
    binding.timeLimitMs = responseLimitMs(record);
    connection.setConstraints(binding);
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
    try {
        if (!record.getBindDN().isEmpty())
            connection.bind(protocolVersion(record), record.getBindDN(), record.getPassword().toUtf8());
    } catch (...) {
        connection.setConstraints(constraints);
        throw;
    }
    connection.setConstraints(constraints);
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
        try {
            connection->connect(record.getHostName(), port, 30000, m_cancel ? &m_cancel->flag() : nullptr);
        } catch (const LdapException &) {
            throwIfCancelled();
            throw;
        }
        attempt.setConnection(std::move(connection));
    }

    if (testOnly && !record.getBindDN().isEmpty()) {
        bindFor(attempt, constraints, true);
        return;
    }
    throwIfCancelled();
    if (showProgress)
        reportProgress(3, false, true, QStringLiteral(" Connection initialized, setting connection constraints..."),
                       testOnly);
    attempt.connection()->setConstraints(constraints);
    if (showProgress)
        reportProgress(4, false, true, QStringLiteral("Binding, Please wait.."), testOnly);
    try {
        bindFor(attempt, constraints, false);
    } catch (const LdapException &) {
        throwIfCancelled(); // a bind ended by Cancel is no failure to report
        throw;
    }
    if (showProgress && !testOnly)
        reportProgress(5, false, true, QStringLiteral("Finalizing Connection, please wait...."), testOnly);
}

void LdapConnectionOpener::openConnectionAside(ConnectionAttempt &attempt, bool testOnly, bool showProgress)
{
    // The worker's opener reaches this thread's views by queued calls; the
    // hand-over waits until the open is over, since it takes the attempt.
    LdapConnectionOpener aside;
    aside.m_cancel = m_cancel;
    if (m_progress) {
        auto view = std::make_shared<const ProgressView>(m_progress);
        aside.m_progress = [view](int step, bool first, bool visible, const QString &text) {
            UiHandoff::async(QCoreApplication::instance(), [view, step, first, visible, text] {
                (*view)(step, first, visible, text);
            });
        };
    }
    auto handedOver = std::make_shared<std::atomic<bool>>(false);
    aside.m_tlsConnected = [handedOver] { *handedOver = true; };
    std::exception_ptr failure;
    try {
        UiHandoff::runAnswering([&] { aside.openConnection(attempt, testOnly, showProgress); });
    } catch (...) {
        failure = std::current_exception();
    }
    if (m_cancel)
        m_cancel->finish();
    if (failure)
        std::rethrow_exception(failure);
    if (*handedOver)
        tlsConnected();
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
