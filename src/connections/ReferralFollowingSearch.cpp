/*
 * Runs a search as a stack of levels: the original search starts it, and each referral that is
 * followed pushes another search. hasMore() reads the top level until there is something to hand
 * out, pops levels that end, and calls follow(), which gets a server from connectionFor() and
 * starts the next search there. The outcome waits in m_ahead or m_failure until next() takes it.
 * cancel() may come from another thread, so it touches only the atomic flag and the queues in
 * m_started, under m_cancelLock; m_levels is left to the reading thread.
 */
#include "ReferralFollowingSearch.h"

#include "connections/ReferralAuthHandler.h"
#include "connections/ReferralBindHandler.h"
#include "ldap/LdapUrl.h"

#include <QDebug>

namespace {

// Whether the URL spells out its component number n ("dn?attrs?scope?filter"
// are 0..3 after the host): the parsed URL fills in defaults that must not
// override the search's own scope and filter.
bool urlGives(const QString &url, int n)
{
    const qsizetype path = url.indexOf(QLatin1Char('/'), url.indexOf(QLatin1String("://")) + 3);
    if (path < 0)
        return false;
    const QStringList parts = url.mid(path + 1).split(QLatin1Char('?'));
    return parts.size() > n && !parts[n].isEmpty();
}

} // namespace

ReferralFollowingSearch::ReferralFollowingSearch(LdapConnection &connection, const QString &base,
                                                 LdapConnection::Scope scope, const QString &filter,
                                                 const QStringList &attributes, bool typesOnly,
                                                 const LdapSearchConstraints &constraints,
                                                 ReferralTransport transport, int hopLimit)
    : m_base(base)
    , m_scope(scope)
    , m_filter(filter)
    , m_attributes(attributes)
    , m_typesOnly(typesOnly)
    , m_constraints(constraints)
    , m_transport(std::move(transport))
    , m_hopLimit(hopLimit)
{
    // The original search has 0 hops, which is how hasMore() tells a failure of its own connection
    // from that of a referred server.
    m_levels.push_back(
        {&connection, started(connection.searchAsync(base, scope, filter, attributes, typesOnly, constraints)), 0, {}});
}

QString ReferralFollowingSearch::notFollowedText(const QString &url, const LdapException &reason)
{
    // The innermost failure says what happened ("Could not follow referrals" does not).
    const LdapException *root = &reason;
    while (root->cause())
        root = root->cause();
    QString why = root->message();
    // The server's text is added only when it says something new. simplified() below folds line
    // breaks, so the report stays on one line.
    if (!root->serverMessage().isEmpty() && root->serverMessage() != why)
        why += QStringLiteral(": ") + root->serverMessage();
    return QStringLiteral("Referral not followed: %1: %2").arg(url, why.simplified());
}

void ReferralFollowingSearch::reportNotFollowed(const QString &url, const LdapException &reason)
{
    if (m_reported.contains(url))
        return;
    m_reported.insert(url);
    if (m_notFollowed)
        m_notFollowed(url, reason);
    else
        qWarning().noquote() << notFollowedText(url, reason);
}

LdapSearchQueue ReferralFollowingSearch::started(LdapSearchQueue queue)
{
    // Shares its lock with cancel(). A search started just before a cancel is found in m_started
    // there, and one started just after is abandoned here; without the lock a queue could slip
    // between the two and keep the reader waiting.
    std::lock_guard lock(m_cancelLock);
    if (m_cancelled.load())
        queue.abandon();
    m_started.push_back(queue);
    return queue;
}

void ReferralFollowingSearch::cancel()
{
    std::lock_guard lock(m_cancelLock);
    m_cancelled.store(true);
    for (LdapSearchQueue &queue : m_started)
        queue.abandon();
}

ReferralFollowingSearch::~ReferralFollowingSearch()
{
    // The searches are abandoned while their connections still exist; the disconnects come after.
    abandon();
    for (auto &c : m_opened) {
        try {
            c->disconnect();
        } catch (const LdapException &) {
        }
    }
}

void ReferralFollowingSearch::abandon()
{
    for (Level &level : m_levels)
        level.queue.abandon();
    m_levels.clear();
}

bool ReferralFollowingSearch::hasMore()
{
    // An outcome not yet taken answers at once, so repeated calls lose no entry. A failure counts
    // as more, because next() is what raises it.
    if (m_ahead || m_failure)
        return true;
    try {
        while (!m_levels.empty()) {
            if (m_cancelled.load()) {
                abandon();
                return false;
            }
            Level &level = m_levels.back();
            std::optional<LdapResponse> r;
            try {
                r = level.queue.getResponse();
            } catch (const LdapException &e) {
                // A referred server that fails while it answers ends only
                // its own part; the search's own connection failing ends all.
                if (level.hops == 0)
                    throw;
                // Copied before the pop, since level refers to an element of m_levels that the pop
                // destroys.
                const QString url = level.url;
                m_levels.pop_back();
                reportNotFollowed(url, e);
                continue;
            }
            // No response means the level has ended without a result, and reading resumes with the
            // level below.
            if (!r) {
                m_levels.pop_back();
                continue;
            }
            // A referral comes in two forms. A Reference arrives among the entries and its level
            // goes on afterwards; a Result with the referral code ends its level, which is popped
            // before the new one is pushed.
            const bool referral = r->type == LdapResponse::Reference
                                  || (r->type == LdapResponse::Result && r->resultCode == LdapResultCode::Referral);
            if (referral && m_constraints.followReferrals) {
                // A copy, because the pop destroys level, and a push in follow() may move the
                // elements of m_levels.
                const Level from = level;
                if (r->type == LdapResponse::Result)
                    m_levels.pop_back();
                try {
                    follow(r->referrals, from, r->type == LdapResponse::Reference);
                } catch (const LdapException &e) {
                    // What could not be followed is reported; the rest of the
                    // level and of the results is still read.
                    reportNotFollowed(r->referrals.join(QLatin1Char(' ')), e);
                }
                continue;
            }
            if (r->type == LdapResponse::Result) {
                // Judged by depth and not by hops: when a code-10 result has moved the original
                // search elsewhere, the search that replaced it is alone on the stack, and its
                // final result is the one the caller gets.
                const bool topLevel = m_levels.size() == 1;
                const QString url = level.url;
                m_levels.pop_back();
                // A referred part that ends cleanly just ends; the search's
                // own final result (or any failure) is what the caller sees.
                if (r->isSuccess() && !topLevel)
                    continue;
                if (r->isSuccess())
                    return false;
                if (!topLevel) {
                    try {
                        r->raise();
                    } catch (const LdapException &e) {
                        reportNotFollowed(url, e);
                    }
                    continue;
                }
            }
            // Reached by entries, by the search's own failing result and by referrals that are not
            // to be followed. raise() in next() decides between returning and throwing.
            m_ahead = std::move(r);
            return true;
        }
    } catch (const LdapException &e) {
        // Kept for next() to throw, so a loop on hasMore() meets errors in one place.
        m_failure = e.clone();
        abandon();
        return true;
    }
    return false;
}

LdapEntry ReferralFollowingSearch::next()
{
    if (!hasMore())
        throw LdapException(LdapResultCode::NoResultsReturned);
    if (m_failure) {
        // Moved out first, so the failure is raised once. The levels were cleared when it was
        // stored, and a later hasMore() answers false.
        auto failure = std::move(m_failure);
        // throw copies by static type: without this cast a referral exception would be cut down to
        // a plain LdapException, and a catch for the derived type would miss it.
        if (auto referral = dynamic_cast<const LdapReferralException *>(failure.get()))
            throw *referral;
        throw *failure;
    }
    LdapResponse r = std::move(*m_ahead);
    // Cleared before raise(), so a result that throws is not delivered again by the next call.
    m_ahead.reset();
    r.raise();
    return std::move(r.entry);
}

void ReferralFollowingSearch::follow(const QStringList &urls, const Level &from, bool isReference)
{
    // With the default limit of 10, a referral met at 9 hops is still followed and one met at 10
    // is refused, as 11 > 10.
    if (from.hops + 1 > m_hopLimit)
        throw LdapException(LdapResultCode::ReferralLimitExceeded);
    if (urls.isEmpty())
        throw LdapReferralException(urls, QStringLiteral("Could not follow referrals"),
                                    QStringLiteral("The server named no referral URL"));

    // The URLs are alternatives: the first one whose search starts ends the loop, and an earlier
    // failure is then forgotten.
    std::shared_ptr<const LdapException> lastFailure;
    for (const QString &text : urls) {
        const std::optional<LdapUrl> url = LdapUrl::parse(text);
        if (!url || url->host().isEmpty())
            continue;
        try {
            const QString dn = url->dn().isEmpty() ? m_base : url->dn();
            LdapConnection &target = connectionFor(text, *from.connection);
            // A continuation reference names one entry (base) or a subtree to
            // search with the original scope; a code-10 result moves the
            // whole search. The URL's own scope and filter win when given.
            LdapConnection::Scope scope = m_scope;
            // The entry named by the reference is itself the child a one-level search wants;
            // searching one level below it would return entries that are too deep.
            if (isReference && m_scope == LdapConnection::ScopeOneLevel)
                scope = LdapConnection::ScopeBase;
            if (urlGives(text, 2))
                scope = LdapConnection::Scope(int(url->scope()));
            const QString filter = urlGives(text, 3) ? url->filter() : m_filter;
            m_levels.push_back(
                {&target, started(target.searchAsync(dn, scope, filter, m_attributes, m_typesOnly, m_constraints)),
                 from.hops + 1, text});
            return;
        } catch (const LdapException &e) {
            lastFailure = e.clone();
        }
    }
    if (lastFailure) {
        if (auto referral = dynamic_cast<const LdapReferralException *>(lastFailure.get()))
            throw *referral;
        // The cause is kept inside the wrapper, where notFollowedText() digs it out for the
        // report.
        LdapReferralException wrapped(urls, QStringLiteral("Could not follow referrals"));
        wrapped.setCause(*lastFailure);
        throw wrapped;
    }
    throw LdapReferralException(urls, QStringLiteral("Could not follow referrals"),
                                QStringLiteral("The server named no usable referral URL"));
}

LdapConnection &ReferralFollowingSearch::connectionFor(const QString &text, LdapConnection &referring)
{
    // Three cases: a ReferralBindHandler supplies and keeps the connection, a ReferralAuthHandler
    // supplies credentials for one opened here, and with neither, a null handler included, the new
    // connection stays unbound.
    LdapReferralHandler *handler = m_constraints.referralHandler.get();
    if (auto bindHandler = dynamic_cast<ReferralBindHandler *>(handler))
        return bindHandler->bind({text}, referring);

    const std::optional<LdapUrl> url = LdapUrl::parse(text);
    // Relies on follow() having skipped text that does not parse; a new caller must do the same.
    std::unique_ptr<LdapConnection> connection = m_transport.connect(*url);
    if (auto auth = dynamic_cast<ReferralAuthHandler *>(handler)) {
        const ReferralAuthHandler::AuthProvider provider = auth->getAuthProvider(url->host(), url->port());
        const bool sendCredentials = !provider.dn.isEmpty() && m_transport.sendsCredentials(*url);
        if (sendCredentials)
            connection->bind(referring.protocolVersion(), provider.dn, provider.password);
    }
    // Stored only once the bind has succeeded; if it throws, the connection is destroyed on the
    // way out.
    m_opened.push_back(std::move(connection));
    return *m_opened.back();
}
