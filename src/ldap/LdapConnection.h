#pragma once

#include "ldap/LdapControl.h"
#include "ldap/LdapEntry.h"
#include "ldap/LdapException.h"
#include "ldap/LdapMessage.h"
#include "ldap/LdapModification.h"
#include "ldap/LdapSchema.h"
#include "ldap/LdapSearchConstraints.h"
#include "ldap/LdapSearchQueue.h"
#include "ldap/LdapSearchResults.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct LdapHandle;
struct sockbuf_io; // lber's Sockbuf_IO

// One connection to a directory server over libldap. Every failure is an
// LdapException (a lost server is code 81 "Server Down", never a crash; a
// dead connection does not reconnect: disconnect and connect again).
// libldap never chases referrals here: a code-10 result or a continuation
// reference reaches the caller as an LdapReferralException with its URLs.
// A DN, RDN, attribute name, filter, control OID or host name holding a NUL
// byte is refused before anything is sent (code 89 "Parameter Error", 87
// "Filter Error" for a filter); values go as counted bytes and may hold any.
//
// Threads: the user-interface thread and one worker may use one connection;
// every call locks the libldap handle for its own short turn and never while
// waiting for the server, and results are read by message id only, so two
// operations in flight do not take each other's answers. connect, bind,
// setConstraints and disconnect change the connection itself: call them
// while no other thread uses it. abandon() is safe from any thread.
class LdapConnection
{
public:
    enum Scope { ScopeBase = 0, ScopeOneLevel = 1, ScopeSubtree = 2 };

    LdapConnection();
    ~LdapConnection();
    LdapConnection(const LdapConnection &) = delete;
    LdapConnection &operator=(const LdapConnection &) = delete;

    // Writing to a socket the server closed raises SIGPIPE, which would end
    // the program: call once at start-up.
    static void ignoreSigpipe();

    // The longest the user-interface thread waits for one response when the
    // request has no client time limit of its own: a server that accepts and
    // never answers does not freeze the program. Workers, which the user can
    // cancel, wait as long as the limit says (none: for ever).
    static constexpr int InteractiveResponseLimitMs = 30000;

    // A TCP socket connected to host:port within timeoutMs (<= 0: the
    // system's own limit), blocking once connected; *cancelled turning true
    // ends the wait. Throws code 91 "Connect Error". The caller owns the
    // socket.
    static int connectSocket(const QString &host, int port, int timeoutMs,
                             const std::atomic<bool> *cancelled = nullptr);

    // Plain LDAP over TCP. Throws 91 when the server cannot be reached in
    // time or *cancelled turns true meanwhile.
    void connect(const QString &host, int port, int timeoutMs = 30000, const std::atomic<bool> *cancelled = nullptr);
    // A call that, from any thread, makes a request waiting on this
    // connection (a bind, a read) fail at once with code 81, as when the
    // server is lost; the connection is of no use afterwards. It does
    // nothing once the connection is gone.
    std::function<void()> aborter() const;
    // LDAP over a socket connected elsewhere (the TLS transport): libldap
    // takes the socket over (it closes it), and io, when given, is pushed as
    // the transport layer of its Sockbuf with ioArg as its argument.
    // transport is kept alive as long as libldap may call io with ioArg
    // (until the last search of this connection has gone, too).
    void connectOverTransport(int fd, const QString &host, int port, sockbuf_io *io = nullptr,
                              void *ioArg = nullptr, std::shared_ptr<void> transport = {});
    // Unbinds and closes; searches still open then fail with code 91.
    void disconnect();
    bool isConnected() const;
    // A connection the program's windows work on: its waits on the
    // user-interface thread are checked (UiThreadWaits); kept across a
    // reconnect.
    void setUiThreadGuarded(bool guarded);
    const QString &host() const { return m_host; }
    int port() const { return m_port; }

    // Simple bind with protocol version 2 or 3; an empty DN and password bind
    // anonymously. Binding again on the same connection is the rebind. A DN
    // with an empty password is refused here with code 49 "Invalid
    // Credentials" and nothing is sent: servers take it as an anonymous bind
    // that "succeeds".
    // stop (when given) turning true while the server has not answered ends
    // the wait: the request is abandoned and code 88 "User Cancelled" thrown.
    void bind(int version, const QString &dn, const QByteArray &password, const std::atomic<bool> *stop = nullptr);
    bool isBound() const { return m_bound; }
    const QString &bindDn() const { return m_bindDn; }
    int protocolVersion() const { return m_version; }

    // The constraints searches use when none are given.
    const LdapSearchConstraints &constraints() const { return m_constraints; }
    void setConstraints(const LdapSearchConstraints &constraints) { m_constraints = constraints; }

    // attributes empty: all user attributes; filter empty: "(objectClass=*)".
    LdapSearchResults search(const QString &base, Scope scope, const QString &filter, const QStringList &attributes,
                             bool typesOnly, const LdapSearchConstraints &constraints);
    LdapSearchResults search(const QString &base, Scope scope, const QString &filter, const QStringList &attributes,
                             bool typesOnly)
    {
        return search(base, scope, filter, attributes, typesOnly, m_constraints);
    }
    LdapSearchQueue searchAsync(const QString &base, Scope scope, const QString &filter,
                                const QStringList &attributes, bool typesOnly,
                                const LdapSearchConstraints &constraints);
    void abandon(LdapSearchResults &results) { results.abandon(); }
    void abandon(LdapSearchQueue &queue) { queue.abandon(); }

    // One entry; throws code 32 "No Such Object" when it is not there.
    // started (when given) is told the search once sent, so that another
    // thread may abandon it.
    using SearchStarted = std::function<void(const LdapSearchQueue &search)>;
    LdapEntry read(const QString &dn, const QStringList &attributes = {}, const SearchStarted &started = {});
    // The updates; controls go with the request as the server's request
    // controls, in order.
    void add(const LdapEntry &entry, const QList<LdapControl> &controls = {});
    // Applied by the server in order, all or nothing.
    void modify(const QString &dn, const QList<LdapModification> &modifications,
                const QList<LdapControl> &controls = {}, const std::atomic<bool> *stop = nullptr);
    void remove(const QString &dn, const QList<LdapControl> &controls = {});
    // newSuperior empty: the entry stays under its parent.
    void rename(const QString &dn, const QString &newRdn, bool deleteOldRdn, const QString &newSuperior = {},
                const QList<LdapControl> &controls = {});

    // Sends an update request message (add, modify, delete or modify DN, a
    // search-result entry being sent as an add) with its controls and
    // returns the server's result as it came, whatever its code (a referral
    // has its URLs). Nothing when no result came within the client time
    // limit, or once *stop (when given) is set while it waits: the request
    // is abandoned then. Throws only when the request cannot be sent or the
    // connection is lost.
    std::optional<LdapResponse> send(const LdapMessage &request, const std::atomic<bool> *stop = nullptr);

    // The root DSE with all user and operational attributes.
    LdapEntry rootDse();
    // The DN of the subschema entry the root DSE names, else "cn=Subschema".
    QString schemaDn(const SearchStarted &started = {});
    // That entry's schema (or the one at dn), parsed.
    LdapSchema schema(const QString &dn = {}, const SearchStarted &started = {});

private:
    void attach(int fd, const QString &host, int port, sockbuf_io *io, void *ioArg);
    // Sends the request without waiting; returns its message id.
    int start(const LdapMessage &request);
    // Waits for the one result of a non-search request; nothing on timeout
    // or once *stop is set.
    std::optional<LdapResponse> result(int msgid, const std::atomic<bool> *stop = nullptr);
    // The same, throwing unless success (88 once *stop is set).
    void finish(int msgid, const std::atomic<bool> *stop = nullptr);

    std::shared_ptr<LdapHandle> m_handle;
    QString m_host;
    int m_port = 0;
    bool m_bound = false;
    QString m_bindDn;
    int m_version = 3;
    LdapSearchConstraints m_constraints;
    bool m_uiThreadGuarded = false;
};
