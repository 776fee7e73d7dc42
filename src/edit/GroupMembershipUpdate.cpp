/*
 * Turns one membership change into LDAP modifications and writes them to the member entry and the
 * group entry. apply() reads the object classes of both, lets memberSide() and groupSide() pick
 * the attributes through the shared filter modifications(), and sends what is left. The object
 * holds just the operation, the two DNs and the schema callback, and building the lists writes
 * nothing. resultText() does not know whether apply() succeeded, so it belongs after a call that
 * returned without throwing.
 */
#include "edit/GroupMembershipUpdate.h"

#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"

namespace {

const QString kObjectClass = QStringLiteral("objectClass");

// Asks the server for this one attribute only. An entry that returns no objectClass gives an empty
// list, while a failed read throws.
QStringList objectClassesOf(LdapConnection &connection, const QString &dn)
{
    const LdapEntry entry = connection.read(dn, {kObjectClass});
    const LdapAttribute *classes = entry.attributes().find(kObjectClass);
    return classes ? classes->stringValues() : QStringList();
}

} // namespace

const QStringList &GroupMembershipUpdate::memberSideAttributes()
{
    static const QStringList names{QStringLiteral("groupMembership"), QStringLiteral("securityEquals")};
    return names;
}

const QStringList &GroupMembershipUpdate::groupSideAttributes()
{
    // groupOfNames and group hold "member", groupOfUniqueNames
    // "uniqueMember"; the classes of the group decide which it gets.
    static const QStringList names{QStringLiteral("member"), QStringLiteral("uniqueMember"),
                                   QStringLiteral("equivalentToMe")};
    return names;
}

GroupMembershipUpdate::GroupMembershipUpdate(Operation operation, const QString &memberDn, const QString &groupDn,
                                             AllowedNames allowed)
    : m_operation(operation)
    , m_memberDn(memberDn)
    , m_groupDn(groupDn)
    , m_allowed(std::move(allowed))
{
}

QList<LdapModification> GroupMembershipUpdate::modifications(const QStringList &attributes,
                                                             const QStringList &classes,
                                                             LdapModification::Operation op,
                                                             const QString &value) const
{
    // An empty callback must not be called, and without classes there is nothing to ask the
    // schema; both cases give an empty list, so no attribute passes the filter.
    const QStringList allowed = m_allowed && !classes.isEmpty() ? m_allowed(classes) : QStringList();
    QList<LdapModification> list;
    for (const QString &name : attributes) {
        // LDAP attribute names ignore case, so the schema's spelling may differ from ours. If it
        // allows "Member" but neither of the other two group attributes, the group side is one
        // modification of "member".
        if (allowed.contains(name, Qt::CaseInsensitive))
            list.append(LdapModification(op, LdapAttribute(name, value)));
    }
    return list;
}

QList<LdapModification> GroupMembershipUpdate::memberSide(const QStringList &memberClasses) const
{
    // The cast is valid because Operation takes its values from LdapModification's own Add and
    // Delete.
    return modifications(memberSideAttributes(), memberClasses, LdapModification::Operation(m_operation), m_groupDn);
}

QList<LdapModification> GroupMembershipUpdate::groupSide(const QStringList &groupClasses) const
{
    return modifications(groupSideAttributes(), groupClasses, LdapModification::Operation(m_operation), m_memberDn);
}

void GroupMembershipUpdate::apply(LdapConnection &connection) const
{
    // This read stands outside the try block: a group that cannot be read ends the change before
    // anything is written.
    const QStringList groupClasses = objectClassesOf(connection, m_groupDn);
    QStringList memberClasses;
    try {
        memberClasses = objectClassesOf(connection, m_memberDn);
    } catch (const LdapException &e) {
        // A group may list a name that is no entry here (of another
        // directory, or one removed): only the group side is written.
        if (e.resultCode() != LdapResultCode::NoSuchObject)
            throw;
    }
    // Both lists are complete before the first write, so the check for two empty lists can still
    // refuse the whole change.
    const QList<LdapModification> member = memberSide(memberClasses);
    const QList<LdapModification> group = groupSide(groupClasses);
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
            QList<LdapModification> undo;
            // Each undo deletes the very value just added, so other values of the attribute stay:
            // a groupMembership value for this group goes, those for other groups remain.
            for (const LdapModification &m : member)
                undo.append(LdapModification(LdapModification::Delete, m.attribute()));
            connection.modify(m_memberDn, undo);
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
