#pragma once

#include "connections/ReferralTransport.h"
#include "ldap/LdapConnection.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A search that follows the referrals it meets, as the constraints ask:
// continuation references and a code-10 result are searched on the servers
// they name (through the session's transport, bound as the constraints'
// referral handler says), and their entries come back in line with the
// session's own. Without followReferrals it is a plain search whose
// referrals are raised to the caller.
//
// Hops are counted along each chain of referrals; past the limit the search
// fails with code 97 "Referral Limit Exceeded". Connections opened for the
// search close with it, except those a ReferralBindHandler keeps.
class ReferralFollowingSearch
{
public:
    ReferralFollowingSearch(LdapConnection &connection, const QString &base, LdapConnection::Scope scope,
                            const QString &filter, const QStringList &attributes, bool typesOnly,
                            const LdapSearchConstraints &constraints,
                            ReferralTransport transport = ReferralTransport::plain(), int hopLimit = 10);
    ~ReferralFollowingSearch();

    bool hasMore();
    // Entries, then the final non-success result of the search as an
    // exception (code 4 after the size limit, a referral that could not be
    // followed, ...).
    LdapEntry next();
    void abandon();
    // From any thread, while another reads: abandons every search of this
    // one (a waiting reader wakes), and hasMore() answers false from then on.
    void cancel();

private:
    struct Level
    {
        LdapConnection *connection;
        LdapSearchQueue queue;
        int hops;
    };

    void follow(const QStringList &urls, const Level &from, bool isReference);
    // Every search this one starts goes through here, so cancel() reaches it.
    LdapSearchQueue started(LdapSearchQueue queue);
    LdapConnection &connectionFor(const QString &url, LdapConnection &referring);

    QString m_base;
    LdapConnection::Scope m_scope;
    QString m_filter;
    QStringList m_attributes;
    bool m_typesOnly;
    LdapSearchConstraints m_constraints;
    ReferralTransport m_transport;
    int m_hopLimit;

    std::vector<Level> m_levels;
    std::vector<std::unique_ptr<LdapConnection>> m_opened;
    std::optional<LdapResponse> m_ahead;
    std::shared_ptr<const LdapException> m_failure;

    std::mutex m_cancelLock;
    std::vector<LdapSearchQueue> m_started;
    std::atomic<bool> m_cancelled{false};
};
