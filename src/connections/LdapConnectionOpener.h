#pragma once

#include "connections/ConnectCancel.h"
#include "connections/ConnectionAttempt.h"
#include "connections/ReferralTransport.h"
#include "ldap/LdapSearchConstraints.h"
#include "schema/SortableNameRow.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Turns a saved connection into an open, bound LDAP connection, builds the
// search constraints every session read uses, and reads the root DSE's
// naming contexts. Opening runs where it is called, or aside on a worker
// while a connect window waits with its Cancel alive, and reports its steps
// to the window's progress view (a progress bar and its label,
// ConnectProgressBar). No step waits for the server longer than the
// record's time limit, or 30 s where it has none.
// An open that ended where the user has already been told why ("Unable to
// Connect") or chose to end it (End Connection, Cancel on the keystore
// password): the caller shows nothing more.
class ConnectAbandoned : public LdapException
{
public:
    using LdapException::LdapException;
    explicit ConnectAbandoned(const LdapException &reported) : LdapException(reported) {}
    std::shared_ptr<const LdapException> clone() const override { return std::make_shared<ConnectAbandoned>(*this); }
};

class LdapConnectionOpener
{
public:
    // The TLS road: connects the attempt's record over TLS (with its trust
    // check, leaving the accepted server certificate in the attempt) and
    // returns the connection, not yet bound; reports its steps through the
    // opener. Installed by TlsSocketFactory::install(); without it a TLS
    // record cannot be opened. Its own failures are reported to the user
    // and raised as ConnectAbandoned. Once an open (not a test) is through
    // its handshake, it tells the opener (tlsConnected).
    using TlsConnector = std::function<std::unique_ptr<LdapConnection>(
        const LdapConnectionOpener &opener, ConnectionAttempt &attempt, bool testOnly, bool showProgress)>;
    static void setTlsConnector(TlsConnector connector);

    // Shows step (of 5) and its text; first: the open's first step; visible:
    // whether a progress that shows and hides itself is to be seen (the
    // connect windows' own bars stay as they are).
    using ProgressView = std::function<void(int step, bool first, bool visible, const QString &text)>;

    LdapConnectionOpener() = default;
    // tlsConnected: what the connect window does once a TLS open is through
    // its handshake (it queues the step that opens the session).
    explicit LdapConnectionOpener(ProgressView progress, std::function<void()> tlsConnected = {});

    // Connects and, unless only credentials are tested, binds the attempt's
    // record; the connection is left in the attempt. A test with a bind DN
    // checks the credentials, records the outcome in the attempt and closes
    // the connection again. Connect and bind failures are raised; those of
    // the TLS road's connect come as ConnectAbandoned, already reported.
    // Over TLS nothing is bound before the server's certificate is trusted.
    void openConnection(ConnectionAttempt &attempt, bool testOnly, bool showProgress);
    // The same on a worker thread of its own, while this (user-interface)
    // thread goes on running its events (a window's Cancel, the TLS
    // prompts) until it ends; its failure is raised here. The progress view
    // and the TLS hand-over are called on this thread, the hand-over once
    // the open is over.
    void openConnectionAside(ConnectionAttempt &attempt, bool testOnly, bool showProgress);

    // The Cancel the open obeys, if any: a cancelled open ends, the step
    // under way included, in ConnectAbandoned (ConnectCancel::cancelledText()).
    void setCancel(std::shared_ptr<ConnectCancel> cancel) { m_cancel = std::move(cancel); }
    ConnectCancel *cancel() const { return m_cancel.get(); }
    // Throws that ConnectAbandoned when the open was cancelled.
    void throwIfCancelled() const;

    // How long an open waits for the server at each step (the TLS handshake,
    // the bind): the record's time limit, or
    // LdapConnection::InteractiveResponseLimitMs where it has none.
    static int responseLimitMs(const ConnectionDO &record);

    void reportProgress(int step, bool first, bool visible, const QString &text, bool testOnly) const;
    // A TLS open of this opener is through its handshake.
    void tlsConnected() const;
    // A refused server certificate: the progress says so, then hides.
    void reportCertificateRejected(bool testOnly, bool showProgress) const;

    // The naming contexts, sorted.
    static QList<SortableNameRow> readRootDse(LdapConnection &connection);
    static void closeConnection(LdapConnection *connection);

    static int protocolVersion(const ConnectionDO &record);
    // transport: how the bind handler reaches the referrals, the session's
    // own (a TLS session's over its TLS set-up).
    static LdapSearchConstraints searchConstraintsFor(const ConnectionDO &record,
                                                      ReferralTransport transport = ReferralTransport::plain());
    static LdapSearchConstraints searchConstraintsStreaming(const ConnectionDO &record);
    // The connection's own constraints with no size and no time limit.
    static LdapSearchConstraints searchConstraintsOf(const LdapConnection &connection);
    // "BIND" gives the bind handler, "AUTH" and "REBIND" the authentication
    // handler, "NO", "ON", "OFF" none (ignoring case); anything else throws
    // std::invalid_argument 'Invalid Referral Following Argument: "x"'.
    // The bind handler opens its referral connections through transport.
    static std::shared_ptr<LdapReferralHandler> makeReferralHandler(const QString &choice, const QString &bindDn,
                                                                     const std::optional<QString> &password,
                                                                     ReferralTransport transport = ReferralTransport::plain());

    static QString validCredentialsText() { return QStringLiteral("Valid Credentials - Retry?"); }

private:
    void bindFor(ConnectionAttempt &attempt, const LdapSearchConstraints &constraints, bool testOnly);

    ProgressView m_progress;
    std::function<void()> m_tlsConnected;
    std::shared_ptr<ConnectCancel> m_cancel;
};
