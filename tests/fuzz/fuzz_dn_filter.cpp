// Feeds arbitrary text to the DN, filter and URL readers and checks the
// round trips that must hold for every input.
#include "ldap/LdapDn.h"
#include "ldap/LdapFilter.h"
#include "ldap/LdapUrl.h"
#include "ldap/LdifSafety.h"

#include <cstdio>
#include <cstdlib>

// Unlike assert(), this check does not vanish in builds that define NDEBUG. The do/while wrapper
// makes it one statement, so it can stand as the unbraced body of an if, as the checks below do.
#define FUZZ_CHECK(condition)                                                         \
    do {                                                                              \
        if (!(condition)) {                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                             \
        }                                                                             \
    } while (false)

// parse() is the yardstick: isValid(), normalize(), equals() and explodeDn() must agree with its
// verdict and its RDN count.
static void checkDn(const QString &text)
{
    const auto rdns = LdapDn::parse(text);
    FUZZ_CHECK(LdapDn::isValid(text) == rdns.has_value());
    if (!rdns) {
        QString error;
        FUZZ_CHECK(!LdapDn::normalize(text, &error) && !error.isEmpty());
        return;
    }
    const auto normalized = LdapDn::normalize(text);
    FUZZ_CHECK(normalized);
    // Normalizing must settle at once: the normal form of a normal form is itself.
    FUZZ_CHECK(LdapDn::normalize(*normalized) == normalized);
    FUZZ_CHECK(LdapDn::equals(text, *normalized));
    FUZZ_CHECK(LdapDn::explodeDn(text, true)->size() == rdns->size());
    for (const LdapDn::Rdn &rdn : *rdns) {
        // An RDN of two parts, such as cn=a+sn=b, must come apart into two again after being
        // written out.
        FUZZ_CHECK(LdapDn::explodeRdn(LdapDn::rdnToString(rdn), false)->size() == rdn.size());
        for (const LdapDn::Ava &ava : rdn) {
            // A value given as a hex string is not text to escape, so only the raw form is checked
            // for it.
            if (!ava.hexString)
                FUZZ_CHECK(LdapDn::unescapeValue(LdapDn::escapeValue(ava.value)) == ava.value);
            FUZZ_CHECK(LdapDn::unescapeValue(ava.rawValue) == ava.value);
        }
    }
}

static void checkValueEscaping(const QString &text)
{
    const QString escaped = LdapDn::escapeValue(text);
    FUZZ_CHECK(LdapDn::unescapeValue(escaped) == text);
    // Whatever the text holds, escaping must keep it inside one value: "a,b+c" still gives two
    // RDNs, the first with a single part.
    const auto rdns = LdapDn::parse(*LdapDn::escapeRdn(QStringLiteral("cn=") + text) + QStringLiteral(",o=x"));
    FUZZ_CHECK(rdns && rdns->size() == 2 && rdns->first().size() == 1);
    FUZZ_CHECK(rdns->first().first().value == text);
    // The raw text may hold broken escapes. The results are dropped, as these calls only have to
    // return.
    LdapDn::unescapeValue(text);
    LdapDn::unescapeRdn(text);
}

static void checkFilter(const QString &text)
{
    const auto error = LdapFilter::checkSyntax(text);
    // A position equal to the text's length is allowed, for an error found at the end.
    if (error)
        FUZZ_CHECK(error->position >= 0 && error->position <= text.size() && !error->message.isEmpty());
    FUZZ_CHECK(LdapFilter::isValid(QStringLiteral("(cn=") + LdapFilter::escapeValue(text) + u')'));
}

static void checkUrl(const QString &text)
{
    const auto url = LdapUrl::parse(text);
    // A second parse that fails yields an empty optional, which differs from url and so fails the
    // check too.
    if (url)
        FUZZ_CHECK(LdapUrl::parse(url->toString()) == url);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    checkDn(text);
    checkValueEscaping(text);
    checkFilter(text);
    checkUrl(text);
    // This takes the raw bytes, since fromUtf8() has already replaced malformed sequences in text.
    LdifSafety::isSafeString(bytes);
    return 0;
}
