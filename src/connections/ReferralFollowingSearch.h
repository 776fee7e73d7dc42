#pragma once

#include "connections/ReferralTransport.h"
#include "ldap/LdapConnection.h"

#include <QSet>

#include <atomic>
#include <functional>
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
// A referral that cannot be followed (its server unreachable or refusing,
// the hop limit reached, the referred search failing) is reported, once for
// each URL, to the not-followed receiver, and the search goes on with the
// rest of its level and its results. Hops are counted along each chain of
// referrals; past the limit a referral is not followed (code 97 "Referral
// Limit Exceeded"). Connections opened for the search close with it, except
// those a ReferralBindHandler keeps.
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

    // Called on the reading thread, once for each referral URL that could
    // not be followed, with why. Without one the reason goes to the log
    // output.
    using NotFollowedReceiver = std::function<void(const QString &url, const LdapException &reason)>;
    void setNotFollowedReceiver(NotFollowedReceiver receiver) { m_notFollowed = std::move(receiver); }
    // The text of such a report: "Referral not followed: url: reason".
    static QString notFollowedText(const QString &url, const LdapException &reason);

private:
    struct Level
    {
        LdapConnection *connection;
        LdapSearchQueue queue;
        int hops;
        QString url; // the referral it follows; empty for the search itself
    };

    void follow(const QStringList &urls, const Level &from, bool isReference);
    void reportNotFollowed(const QString &url, const LdapException &reason);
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

    NotFollowedReceiver m_notFollowed;
    QSet<QString> m_reported;

    std::mutex m_cancelLock;
    std::vector<LdapSearchQueue> m_started;
    std::atomic<bool> m_cancelled{false};
};
