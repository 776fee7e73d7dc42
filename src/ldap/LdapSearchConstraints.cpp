#include "LdapSearchConstraints.h"

LdapSortKey LdapSortKey::fromString(const QString &text)
{
    LdapSortKey key;
    QString rest = text;
    if (rest.startsWith(QLatin1Char('-'))) {
        key.reverse = true;
        rest.remove(0, 1);
    }
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        key.matchingRule = rest.mid(colon + 1);
        rest.truncate(colon);
    }
    key.attribute = rest;
    return key;
}
