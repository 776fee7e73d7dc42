#pragma once

#include "ldap/LdapSearchConstraints.h"

#include <QString>
#include <QStringList>

// A search to run into a new results tab of a session: what the quick search
// bar (and later the search dialogs) hand to the session's results tabs.
struct SearchTabRequest
{
    QString baseDn;
    QString tabTitle;
    int scope = 2; // the LDAP scope number: 0 base, 1 one level, 2 subtree
    QString filter;
    QStringList attributes;
    bool closable = true;
    bool fromQuickSearch = true;
    LdapSearchConstraints constraints;
};
