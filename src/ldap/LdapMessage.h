#pragma once

#include "ldap/LdapControl.h"
#include "ldap/LdapEntry.h"
#include "ldap/LdapModification.h"

#include <QList>
#include <QString>

// One protocol message as a plain value: a search-result entry, or an add,
// modify, delete or modify-DN request with its controls. This is what the
// LDIF reader yields and the LDIF writer takes; applying a request is the
// connection's business. Types carry the protocol's application tags.
class LdapMessage
{
public:
    enum Type {
        SearchResultEntry = 4,
        SearchResultDone = 5,
        ModifyRequest = 6,
        AddRequest = 8,
        DeleteRequest = 10,
        ModifyDnRequest = 12,
        SearchResultReference = 19,
    };

    // A message of that type with no content; the factories below build the
    // kinds that carry some.
    explicit LdapMessage(Type type = SearchResultDone) : m_type(type) {}

    static LdapMessage searchResultEntry(const LdapEntry &entry);
    static LdapMessage addRequest(const LdapEntry &entry, const QList<LdapControl> &controls = {});
    static LdapMessage deleteRequest(const QString &dn, const QList<LdapControl> &controls = {});
    static LdapMessage modifyRequest(const QString &dn, const QList<LdapModification> &modifications,
                                     const QList<LdapControl> &controls = {});
    // newSuperior empty: the entry stays under its parent.
    static LdapMessage modifyDnRequest(const QString &dn, const QString &newRdn, bool deleteOldRdn,
                                       const QString &newSuperior = {}, const QList<LdapControl> &controls = {});

    Type type() const { return m_type; }
    // True for the four update requests.
    bool isRequest() const;

    // The DN the message is about (the entry's for an entry or an add).
    const QString &dn() const { return m_entry.dn(); }
    // Search-result entries and add requests.
    const LdapEntry &entry() const { return m_entry; }
    const QList<LdapModification> &modifications() const { return m_modifications; }
    const QString &newRdn() const { return m_newRdn; }
    bool deleteOldRdn() const { return m_deleteOldRdn; }
    const QString &newSuperior() const { return m_newSuperior; }
    const QList<LdapControl> &controls() const { return m_controls; }

    // The type's name and the DN, for messages about a message.
    QString toString() const;
    static QString typeName(Type type);

    bool operator==(const LdapMessage &other) const = default;

private:
    Type m_type;
    LdapEntry m_entry;
    QList<LdapModification> m_modifications;
    QString m_newRdn;
    bool m_deleteOldRdn = false;
    QString m_newSuperior;
    QList<LdapControl> m_controls;
};
