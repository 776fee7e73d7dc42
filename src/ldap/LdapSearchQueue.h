#pragma once

#include "ldap/LdapEntry.h"

#include <QStringList>

#include <memory>
#include <optional>

struct LdapHandle;

// One message of a search as it arrived: an entry, a continuation reference
// (URLs the server names for part of the search), or the final result.
struct LdapResponse
{
    enum Type { Entry, Reference, Result };

    Type type = Result;
    LdapEntry entry;        // Entry
    QStringList referrals;  // Reference, or a Result with code 10
    int resultCode = 0;     // Result
    QString serverMessage;  // Result
    QString matchedDn;      // Result

    bool isSuccess() const { return type == Result && resultCode == 0; }
    // Throws what this response means for a caller that wanted an entry: an
    // LdapReferralException for a reference or a code-10 result, else an
    // LdapException with the result's code. Does nothing for an entry or a
    // successful result.
    void raise() const;
};

// An asynchronous search, read message by message in arrival order, always by
// its own message id. A copy refers to the same search. One thread reads it
// at a time; abandon() may come from any thread and wakes a waiting reader.
class LdapSearchQueue
{
public:
    LdapSearchQueue() = default;

    bool isValid() const { return bool(m_state); }
    int messageId() const;

    // The next response. timeoutMs < 0 waits for the search's client time
    // limit (none when 0, but on the user-interface thread at most
    // LdapConnection::InteractiveResponseLimitMs), and when that runs out
    // abandons the search and throws code 85 "LDAP Timeout"; timeoutMs >= 0
    // returns nothing when the
    // time passes. Also returns nothing once the final result was returned
    // or the search was abandoned (isComplete() then tells).
    // Throws code 81 "Server Down" when the connection died.
    std::optional<LdapResponse> getResponse(int timeoutMs = -1);
    bool isComplete() const;

    // Asks the server to stop the search and drops what it still sends.
    void abandon();

private:
    friend class LdapConnection;
    struct State;
    LdapSearchQueue(std::shared_ptr<LdapHandle> handle, int msgid, int timeLimitMs);
    std::shared_ptr<State> m_state;
};
