/*
 * Gives one reading interface over two sources: the server's response queue, or a
 * referral-following search whose entries and exceptions are turned into the same LdapResponse
 * values.
 */
#include "session/SessionSearch.h"

#include "connections/ReferralFollowingSearch.h"
#include "ldap/LdapException.h"

SessionSearch::SessionSearch(LdapSearchQueue queue) : m_queue(std::move(queue)) {}

SessionSearch::SessionSearch(std::shared_ptr<ReferralFollowingSearch> following,
                             std::shared_ptr<const QStringList> notFollowed)
    : m_following(std::move(following)), m_notFollowed(std::move(notFollowed))
{
}

std::optional<LdapResponse> SessionSearch::getResponse()
{
    if (!m_following)
        return m_queue.getResponse();
    if (m_ended)
        return std::nullopt;
    LdapResponse response;
    try {
        if (!m_following->hasMore()) {
            // The default response stands for the final result; the next call returns nothing.
            m_ended = true;
            return response; // the search ended well (or was abandoned)
        }
        response.type = LdapResponse::Entry;
        response.entry = m_following->next();
    } catch (const LdapException &e) {
        // The search's own final result, or why it could not go on.
        m_ended = true;
        // Starts afresh because type was already set to Entry when next() threw, and the failure
        // must not pass for an entry.
        response = LdapResponse();
        response.resultCode = e.resultCode();
        response.serverMessage = e.serverMessage();
        response.matchedDn = e.matchedDn();
        if (const auto *referral = dynamic_cast<const LdapReferralException *>(&e))
            response.referrals = referral->referrals();
    }
    return response;
}

void SessionSearch::abandon()
{
    abandoner()();
}

std::function<void()> SessionSearch::abandoner() const
{
    if (m_following)
        return [following = m_following] { following->cancel(); };
    // The queue is captured by copy, not through this; mutable lets abandon() change that copy.
    return [queue = m_queue]() mutable { queue.abandon(); };
}
