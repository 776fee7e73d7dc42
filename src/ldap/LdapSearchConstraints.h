#pragma once

#include <QList>
#include <QString>

#include <memory>

// How a referral is to be followed. The layer never follows referrals itself;
// the program's referral follower reads the handler the constraints carry and
// casts it to the kind it installed.
class LdapReferralHandler
{
public:
    virtual ~LdapReferralHandler() = default;
};

// One key of a server-side sort request (RFC 2891), from its text form
// "[-]attribute[:matchingRuleOid]".
struct LdapSortKey
{
    QString attribute;
    bool reverse = false;
    QString matchingRule;

    static LdapSortKey fromString(const QString &text);
    bool operator==(const LdapSortKey &) const = default;
};

// Per-search settings, passed with each search (a connection also keeps a
// default set, see LdapConnection::constraints()).
struct LdapSearchConstraints
{
    enum Dereference { DerefNever = 0, DerefSearching = 1, DerefFinding = 2, DerefAlways = 3 };

    // Client-side limit on waiting for each result, in milliseconds; 0 = none.
    int timeLimitMs = 0;
    // Time limit sent to the server, in seconds; 0 = none.
    int serverTimeLimit = 0;
    // Size limit sent to the server; 0 = none.
    int maxResults = 0;
    Dereference dereference = DerefNever;
    // Asked by the program's own referral follower; libldap never chases.
    bool followReferrals = false;
    std::shared_ptr<LdapReferralHandler> referralHandler;
    // Entries read from the network per wait. Kept for the callers that set
    // it; the layer reads results one message at a time regardless.
    int batchSize = 1;
    // Non-empty: a server-side sort control goes with the search.
    QList<LdapSortKey> sortKeys;
    bool sortCritical = true;
};
