#include "edit/GroupDirectory.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ui/DnStrings.h"

#include <algorithm>

namespace {

// The entries of one search until its end or an abandon; a result other
// than success is thrown.
QList<LdapEntry> readAll(LdapConnection &connection, const LdapSearchConstraints &constraints, const QString &base,
                         LdapConnection::Scope scope, const QString &filter, const QStringList &attributes,
                         const GroupDirectory::Outstanding &outstanding)
{
    LdapSearchQueue search = connection.searchAsync(base, scope, filter, attributes, false, constraints);
    if (outstanding)
        outstanding(search);
    QList<LdapEntry> entries;
    while (std::optional<LdapResponse> response = search.getResponse()) {
        if (response->type == LdapResponse::Entry)
            entries.append(response->entry);
        else if (response->type == LdapResponse::Result && !response->isSuccess())
            response->raise();
    }
    return entries;
}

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
                                               const QString &filter, const Outstanding &outstanding)
{
    QStringList contexts;
    for (const LdapEntry &root : readAll(connection, constraints, QString(), LdapConnection::ScopeBase,
                                         QStringLiteral("(objectClass=*)"), {QStringLiteral("namingContexts")},
                                         outstanding)) {
        if (const LdapAttribute *attribute = root.attributes().find(QStringLiteral("namingContexts")))
            contexts += attribute->stringValues();
    }
    QList<MemberRow> rows;
    for (const QString &context : std::as_const(contexts)) {
        for (const LdapEntry &entry : readAll(connection, constraints, context, LdapConnection::ScopeSubtree, filter,
                                              memberAttributes(), outstanding))
            rows.append({rowName(entry.dn()), entry.dn(), memberValues(entry)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const MemberRow &a, const MemberRow &b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

bool GroupDirectory::sameDn(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0 || LdapDn::equals(a, b);
}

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
