#pragma once

#include "ldap/LdapModification.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class LdapConnection;

// One membership change written on both sides: the group lists the member
// in the member attribute its own class has ("member" for groupOfNames,
// "uniqueMember" for groupOfUniqueNames) and in "equivalentToMe"; the member
// lists the group in "groupMembership" and "securityEquals". Each attribute
// is written only where the object classes of the entry that gets it allow
// it, so an ordinary person or group is not sent what its schema refuses.
// The member side goes first; when the group side of an add then fails, the
// member side is taken back before the failure is thrown, so no half link
// stays. A remove whose member side fails leaves the group as it was. Runs
// on the calling thread (the job's worker); LDAP failures are thrown.
class GroupMembershipUpdate
{
public:
    enum Operation { Add = LdapModification::Add, Remove = LdapModification::Delete };

    static const QStringList &memberSideAttributes();
    static const QStringList &groupSideAttributes();

    // allowed: the attribute names an entry of the given object classes may
    // hold (the session's schema answers; nothing without schema).
    using AllowedNames = std::function<QStringList(const QStringList &objectClasses)>;

    GroupMembershipUpdate(Operation operation, const QString &memberDn, const QString &groupDn, AllowedNames allowed);

    // The modifications for entries of the given classes.
    QList<LdapModification> memberSide(const QStringList &memberClasses) const;
    QList<LdapModification> groupSide(const QStringList &groupClasses) const;

    // Reads the object classes of both entries, then writes. A member that
    // is no entry of this directory gets nothing written. Throws code 16
    // "No uniquemember attribute available" when neither entry may hold any
    // of the attributes (nothing is written).
    void apply(LdapConnection &connection) const;

    // The session log's line for a change that was made.
    QString resultText() const;

private:
    QList<LdapModification> modifications(const QStringList &attributes, const QStringList &classes,
                                          LdapModification::Operation op, const QString &value) const;

    Operation m_operation;
    QString m_memberDn;
    QString m_groupDn;
    AllowedNames m_allowed;
};
