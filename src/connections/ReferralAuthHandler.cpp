/*
 * Holds one DN and password, the latter as UTF-8 bytes, and returns that pair whichever host and
 * port are asked about.
 */
#include "ReferralAuthHandler.h"

#include <stdexcept>

ReferralAuthHandler::ReferralAuthHandler(const QString &bindDn, const std::optional<QString> &password)
    : m_dn(bindDn)
{
    // An empty password passes; only an absent one throws.
    if (!password)
        throw std::invalid_argument("referral handler without a password");
    m_password = password->toUtf8();
}

ReferralAuthHandler::AuthProvider ReferralAuthHandler::getAuthProvider(const QString &, int) const
{
    return {m_dn, m_password};
}
