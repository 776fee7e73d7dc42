#include "edit/GroupMembershipUpdate.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"

const QStringList &GroupMembershipUpdate::memberSideAttributes()
{
    static const QStringList names{QStringLiteral("groupMembership"), QStringLiteral("securityEquals")};
    return names;
}

const QStringList &GroupMembershipUpdate::groupSideAttributes()
{
    static const QStringList names{QStringLiteral("uniqueMember"), QStringLiteral("equivalentToMe")};
    return names;
}

GroupMembershipUpdate::GroupMembershipUpdate(Operation operation, const QString &memberDn, const QString &groupDn,
                                             std::function<bool(const QString &)> known)
    : m_operation(operation)
    , m_memberDn(memberDn)
    , m_groupDn(groupDn)
    , m_known(std::move(known))
{
}

QList<LdapModification> GroupMembershipUpdate::modifications(const QStringList &attributes,
                                                             LdapModification::Operation op,
                                                             const QString &value) const
{
    QList<LdapModification> list;
    for (const QString &name : attributes) {
        if (m_known && m_known(name))
            list.append(LdapModification(op, LdapAttribute(name, value)));
    }
    return list;
}

QList<LdapModification> GroupMembershipUpdate::memberSide() const
{
    return modifications(memberSideAttributes(), LdapModification::Operation(m_operation), m_groupDn);
}

QList<LdapModification> GroupMembershipUpdate::groupSide() const
{
    return modifications(groupSideAttributes(), LdapModification::Operation(m_operation), m_memberDn);
}

void GroupMembershipUpdate::apply(LdapConnection &connection) const
{
    const QList<LdapModification> member = memberSide();
    const QList<LdapModification> group = groupSide();
    if (member.isEmpty() && group.isEmpty())
        throw LdapException(LdapResultCode::NoSuchAttribute, QStringLiteral("Unable to change group membership"),
                            QStringLiteral("No uniquemember attribute available"));
    if (!member.isEmpty())
        connection.modify(m_memberDn, member);
    if (group.isEmpty())
        return;
    try {
        connection.modify(m_groupDn, group);
    } catch (const LdapException &) {
        if (m_operation == Add && !member.isEmpty()) {
            // A failed undo is thrown in place of the group side's failure.
            connection.modify(m_memberDn, modifications(memberSideAttributes(), LdapModification::Delete, m_groupDn));
        }
        throw;
    }
}

QString GroupMembershipUpdate::resultText() const
{
    if (m_operation == Add)
        return QStringLiteral("Added Entry: ") + m_memberDn + QStringLiteral(" to the Group: ") + m_groupDn;
    return QStringLiteral("Removed Entry: ") + m_memberDn + QStringLiteral(" from the Group ") + m_groupDn;
}
