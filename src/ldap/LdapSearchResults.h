#pragma once

#include "ldap/LdapSearchQueue.h"

// A search read entry by entry. hasMore() reads ahead one message; next()
// yields entries and then raises what ended the search when it was not a
// success (code 4 after the size limit's n entries, a continuation reference
// as LdapReferralException, after which reading goes on). Errors met while
// reading ahead (server down, timeout) are raised by next() too.
class LdapSearchResults
{
public:
    LdapSearchResults() = default;
    explicit LdapSearchResults(const LdapSearchQueue &queue) : m_queue(queue) {}

    bool hasMore();
    // Throws code 94 "No Results Returned" when hasMore() is false.
    LdapEntry next();

    const LdapSearchQueue &queue() const { return m_queue; }
    void abandon() { m_queue.abandon(); }

private:
    LdapSearchQueue m_queue;
    std::optional<LdapResponse> m_ahead;
};
