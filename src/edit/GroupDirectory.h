#pragma once

#include "edit/GroupRows.h"
#include "ldap/LdapSearchConstraints.h"

#include <QList>
#include <QString>

#include <functional>

class LdapConnection;
class LdapSearchQueue;

// The group reads of the membership dialogs, on the calling thread (a
// worker): a group's members, and every group under the naming contexts.
// LDAP failures reach the caller. Each search is handed to outstanding
// before it is read, so that Stop can abandon it; entries read before an
// abandon are still returned.
class GroupDirectory
{
public:
    GroupDirectory() = delete;

    // The group classes by equality: objectClass has no substring rule on
    // most servers, so a prefix term would find nothing.
    static const QString &groupFilter();
    static const QStringList &memberAttributes();

    using Outstanding = std::function<void(const LdapSearchQueue &search)>;

    // How a listing ended: whole, cut at the search's size limit ("Max
    // Results:"), or stopped before its end.
    enum class ListEnd { Complete, SizeLimit, Stopped };

    // A base search of the group with the filter: one row per member value.
    static QList<GroupRow> readGroupMembers(LdapConnection &connection, const LdapSearchConstraints &constraints,
                                            const QString &groupDn, const QString &filter,
                                            const Outstanding &outstanding);
    // A subtree search with the filter under each naming context of the root
    // DSE: one row per entry found, sorted by name ignoring case. A search
    // cut at its size limit gives the rows it read (end tells).
    static QList<MemberRow> listChildRows(LdapConnection &connection, const LdapSearchConstraints &constraints,
                                          const QString &filter, const Outstanding &outstanding,
                                          ListEnd *end = nullptr);
    // The groups that list entryDn among their values (a value naming the
    // same entry in another case counts), and the others; both sorted.
    static void splitMembership(const QList<MemberRow> &groups, const QString &entryDn,
                                QList<AvailableGroupRow> *memberOf, QList<AvailableGroupRow> *available);
    static bool sameDn(const QString &a, const QString &b);
    // A row's name: the DN's whole first RDN, spelled as the tree spells it.
    static QString rowName(const QString &dn);
};
