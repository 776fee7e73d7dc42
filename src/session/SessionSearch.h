#pragma once

#include "ldap/LdapSearchQueue.h"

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
    explicit SessionSearch(std::shared_ptr<ReferralFollowingSearch> following);

    // The next entry, continuation reference or final result; nothing once
    // the final result was given or the search was abandoned. Throws what
    // the connection throws (a lost server).
    std::optional<LdapResponse> getResponse();
    // Stops the search; a reader waiting in getResponse() wakes. Any thread.
    void abandon();
    // abandon() as a call a job can keep, also once this object is gone.
    std::function<void()> abandoner() const;

private:
    LdapSearchQueue m_queue;
    std::shared_ptr<ReferralFollowingSearch> m_following;
    bool m_ended = false;
};
