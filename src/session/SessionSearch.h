#pragma once

#include "ldap/LdapSearchQueue.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ReferralFollowingSearch;

// One search a session started, read response by response on one thread:
// the server's own answers, or, when the connection's settings follow
// referrals, the entries of the referred servers in line with them (then
// only entries and the final result arrive: the referrals were followed).
class SessionSearch
{
public:
    explicit SessionSearch(LdapSearchQueue queue);
    // notFollowed: where the session puts what it tells of each referral
    // the search could not follow, on the reading thread.
    SessionSearch(std::shared_ptr<ReferralFollowingSearch> following, std::shared_ptr<const QStringList> notFollowed);

    // The next entry, continuation reference or final result; nothing once
    // the final result was given or the search was abandoned. Throws what
    // the connection throws (a lost server).
    std::optional<LdapResponse> getResponse();
    // Stops the search; a reader waiting in getResponse() wakes. Any thread.
    void abandon();
    // abandon() as a call a job can keep, also once this object is gone.
    std::function<void()> abandoner() const;
    // The notices of the referrals it could not follow so far, once each
    // ("Referral not followed: url: reason"); for the reading thread.
    QStringList notFollowed() const { return m_notFollowed ? *m_notFollowed : QStringList(); }

private:
    LdapSearchQueue m_queue;
    std::shared_ptr<ReferralFollowingSearch> m_following;
    std::shared_ptr<const QStringList> m_notFollowed;
    bool m_ended = false;
};
