/*
 * Runs blocking LDAP searches and turns the entries found into rows for the membership lists.
 * readAll is the common path: it starts a search, hands it to the caller's hook and drains its
 * responses, while readGroupMembers and listChildRows choose base, scope and filter and shape the
 * rows. splitMembership needs no connection; it sorts rows of the kind listChildRows returns into
 * groups that hold an entry and groups that do not. No state is kept between calls.
 */
#include "edit/GroupDirectory.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ui/DnStrings.h"

#include <algorithm>

namespace {

// The entries of one search until its end or an abandon; a result other
// than success is thrown, except that with end given a size limit ends the
// list there. end, when given, is set when the search did not end whole.
QList<LdapEntry> readAll(LdapConnection &connection, const LdapSearchConstraints &constraints, const QString &base,
                         LdapConnection::Scope scope, const QString &filter, const QStringList &attributes,
                         const GroupDirectory::Outstanding &outstanding, GroupDirectory::ListEnd *end = nullptr)
{
    LdapSearchQueue search = connection.searchAsync(base, scope, filter, attributes, false, constraints);
    // Must come before the first getResponse: that call waits for the server, and another thread
    // can abandon the search only once it has been handed over.
    if (outstanding)
        outstanding(search);
    QList<LdapEntry> entries;
    bool resultSeen = false;
    while (std::optional<LdapResponse> response = search.getResponse()) {
        if (response->type == LdapResponse::Entry) {
            entries.append(response->entry);
        } else if (response->type == LdapResponse::Result) {
            resultSeen = true;
            // With end given, the entries read before the limit are kept and the cut is reported.
            // Without it, as in readGroupMembers, the same result code falls through to raise and
            // the entries are lost to the exception.
            if (end && response->resultCode == LdapResultCode::SizeLimitExceeded)
                *end = GroupDirectory::ListEnd::SizeLimit;
            else if (!response->isSuccess())
                response->raise();
        }
    }
    // Abandoned before its result came (Stop): the entries read are a part.
    if (end && !resultSeen)
        *end = GroupDirectory::ListEnd::Stopped;
    return entries;
}

// Joins the values of both member attributes, "member" first. Duplicates are not removed, so a DN
// listed under both appears twice.
QStringList memberValues(const LdapEntry &entry)
{
    QStringList values;
    for (const QString &name : GroupDirectory::memberAttributes()) {
        if (const LdapAttribute *attribute = entry.attributes().find(name))
            values += attribute->stringValues();
    }
    return values;
}

} // namespace

QString GroupDirectory::rowName(const QString &dn)
{
    return DnStrings::firstRdn(dn);
}

const QString &GroupDirectory::groupFilter()
{
    static const QString filter = QStringLiteral(
        "(|(objectClass=groupOfNames)(objectClass=groupOfUniqueNames)(objectClass=group))");
    return filter;
}

const QStringList &GroupDirectory::memberAttributes()
{
    static const QStringList names{QStringLiteral("member"), QStringLiteral("uniqueMember")};
    return names;
}

// A group that does not match the filter gives an empty list, not an error. One with two "member"
// values and one "uniqueMember" value gives three rows, in that order. No end is passed, so a
// stopped read returns what it has without saying so.
QList<GroupRow> GroupDirectory::readGroupMembers(LdapConnection &connection, const LdapSearchConstraints &constraints,
                                                 const QString &groupDn, const QString &filter,
                                                 const Outstanding &outstanding)
{
    QList<GroupRow> rows;
    for (const LdapEntry &entry :
         readAll(connection, constraints, groupDn, LdapConnection::ScopeBase, filter, memberAttributes(), outstanding)) {
        for (const QString &value : memberValues(entry))
            rows.append({rowName(value), value});
    }
    return rows;
}

QList<MemberRow> GroupDirectory::listChildRows(LdapConnection &connection, const LdapSearchConstraints &constraints,
                                               const QString &filter, const Outstanding &outstanding, ListEnd *end)
{
    ListEnd ended = ListEnd::Complete;
    QStringList contexts;
    // An empty base with base scope reads the root DSE, whose namingContexts values are the bases
    // for the searches below. If it lists none, the result is empty.
    for (const LdapEntry &root : readAll(connection, constraints, QString(), LdapConnection::ScopeBase,
                                         QStringLiteral("(objectClass=*)"), {QStringLiteral("namingContexts")},
                                         outstanding, &ended)) {
        if (const LdapAttribute *attribute = root.attributes().find(QStringLiteral("namingContexts")))
            contexts += attribute->stringValues();
    }
    QList<MemberRow> rows;
    for (const QString &context : std::as_const(contexts)) {
        // An abandon ends just one search, so the loop must also stop, or the next context would
        // be searched after the user's Stop. A size limit does not break the loop: the limit holds
        // for each search, so a limit of 100 over two contexts can give 200 rows.
        if (ended == ListEnd::Stopped)
            break;
        // Kept apart from the overall result so that a later context read whole does not hide an
        // earlier cut: SizeLimit followed by Complete still ends as SizeLimit.
        ListEnd thisEnd = ListEnd::Complete;
        for (const LdapEntry &entry : readAll(connection, constraints, context, LdapConnection::ScopeSubtree, filter,
                                              memberAttributes(), outstanding, &thisEnd))
            rows.append({rowName(entry.dn()), entry.dn(), memberValues(entry)});
        // A stop outweighs a cut at the limit: both leave the list partial.
        if (thisEnd != ListEnd::Complete && ended != ListEnd::Stopped)
            ended = thisEnd;
    }
    if (end)
        *end = ended;
    // Sorts across contexts, since the rows so far stand context by context. Names equal but for
    // case keep the order in which they were read.
    std::stable_sort(rows.begin(), rows.end(), [](const MemberRow &a, const MemberRow &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// The plain text comparison settles the common case; LdapDn::equals is asked only when the texts
// differ by more than case.
bool GroupDirectory::sameDn(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0 || LdapDn::equals(a, b);
}

// Each group goes to exactly one list. Both pointers must be valid, and the lists are appended to,
// not cleared, so pass empty ones for a fresh split. A group without values counts as available.
void GroupDirectory::splitMembership(const QList<MemberRow> &groups, const QString &entryDn,
                                     QList<AvailableGroupRow> *memberOf, QList<AvailableGroupRow> *available)
{
    for (const MemberRow &group : groups) {
        const bool member = std::any_of(group.values.begin(), group.values.end(),
                                        [&](const QString &value) { return sameDn(value, entryDn); });
        (member ? memberOf : available)->append({group.name, group.dn});
    }
    std::stable_sort(memberOf->begin(), memberOf->end(), &GroupRow::lessByName);
    std::stable_sort(available->begin(), available->end(), &GroupRow::lessByName);
}
