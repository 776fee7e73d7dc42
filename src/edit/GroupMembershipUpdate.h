#pragma once

#include "ldap/LdapModification.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class LdapConnection;

// One membership change written on both sides: the member entry lists the
// group in "groupMembership" and "securityEquals", the group lists the
// member in "uniqueMember" and "equivalentToMe", each attribute only when
// the server's schema knows it ("member" is never written). The member side
// goes first; when the group side of an add then fails, the member side is
// taken back before the failure is thrown, so no half link stays. A remove
// whose member side fails leaves the group as it was. Runs on the calling
// thread (the job's worker); LDAP failures are thrown.
class GroupMembershipUpdate
{
public:
    enum Operation { Add = LdapModification::Add, Remove = LdapModification::Delete };

    static const QStringList &memberSideAttributes();
    static const QStringList &groupSideAttributes();

    // known: whether the session's schema knows an attribute.
    GroupMembershipUpdate(Operation operation, const QString &memberDn, const QString &groupDn,
                          std::function<bool(const QString &attribute)> known);

    QList<LdapModification> memberSide() const;
    QList<LdapModification> groupSide() const;

    // Throws code 16 "No uniquemember attribute available" when the schema
    // knows none of the four attributes (nothing is sent).
    void apply(LdapConnection &connection) const;

    // The session log's line for a change that was made.
    QString resultText() const;

private:
    QList<LdapModification> modifications(const QStringList &attributes, LdapModification::Operation op,
                                          const QString &value) const;

    Operation m_operation;
    QString m_memberDn;
    QString m_groupDn;
    std::function<bool(const QString &)> m_known;
};
