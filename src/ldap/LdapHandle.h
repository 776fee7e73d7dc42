#pragma once

// Internal to the LDAP layer: the libldap handle shared by a connection and
// the searches it started. Never included outside src/ldap/.

#include "ldap/LdapException.h"
#include "ldap/LdapSearchQueue.h"

#include <QByteArray>
#include <QString>

#include <ldap.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Every libldap call on ld is made with mutex held; waiting for results
// polls libldap without blocking and sleeps on the socket with the mutex
// released, so the user-interface thread and one worker can share the handle.
struct LdapHandle
{
    std::mutex mutex;
    LDAP *ld = nullptr;
    std::atomic<bool> dead{false}; // the server went away: throw the handle away
    // A session's connection: its waits on the user-interface thread are checked (UiThreadWaits).
    std::atomic<bool> uiThreadGuarded{false};
    // What ld's Sockbuf layer runs over (the TLS transport): released only
    // with the handle, after ld is gone.
    std::shared_ptr<void> transport;

    ~LdapHandle();
    // Unbinds and drops the handle. Takes the mutex.
    void close();
    // Shuts the socket down (it stays open until close): a wait on it ends
    // at once, as for a lost server. Takes the mutex.
    void shutdownSocket();

    // The error of a failed libldap call (rc as libldap returned it; client
    // codes are negative there). Mutex held. Marks the handle dead on 81.
    LdapException errorOf(int rc);
    // Mutex held; throws when not connected.
    void requireConnected();

    // Waits for the next message of msgid, at most timeoutMs (< 0: no limit),
    // returning nullptr on timeout or when *stop turns true. Takes the mutex
    // in short turns. Throws on a dead connection.
    LDAPMessage *waitFor(int msgid, int timeoutMs, const std::atomic<bool> *stop = nullptr);

    // The client-side limit of one wait for a response, from the request's
    // time limit (<= 0: none): none is none, except on the user-interface
    // thread (the application's), which never waits longer than
    // LdapConnection::InteractiveResponseLimitMs.
    static int responseLimit(int timeLimitMs);
    // The failure of a wait that ran out.
    static LdapException timedOut(int limitMs);

    // Converts one message (mutex held). Frees nothing.
    LdapResponse toResponse(LDAPMessage *message);
    void abandon(int msgid);

private:
    // The attribute names of the last entry converted, by position, as sent
    // and as text: the entries of a search name their attributes alike, so
    // the next entry shares the texts in place of decoding each name again.
    // Mutex held.
    QString attributeName(qsizetype position, const berval &bv);
    std::vector<std::pair<QByteArray, QString>> m_recentNames;
};
