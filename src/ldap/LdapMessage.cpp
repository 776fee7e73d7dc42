/*
 * Creates messages of each kind by starting from an empty one of the right type and filling in
 * just the fields that kind uses. The DN is kept inside the entry for every kind, so dn() and
 * toString() work without looking at the type. Fields a kind does not use keep their defaults,
 * which also matters when two messages are compared.
 */
#include "ldap/LdapMessage.h"

LdapMessage LdapMessage::searchResultEntry(const LdapEntry &entry)
{
    LdapMessage m(SearchResultEntry);
    m.m_entry = entry;
    return m;
}

LdapMessage LdapMessage::addRequest(const LdapEntry &entry, const QList<LdapControl> &controls)
{
    LdapMessage m(AddRequest);
    m.m_entry = entry;
    m.m_controls = controls;
    return m;
}

LdapMessage LdapMessage::deleteRequest(const QString &dn, const QList<LdapControl> &controls)
{
    // The entry serves only as the holder of the DN here; it gets no attributes.
    LdapMessage m(DeleteRequest);
    m.m_entry.setDn(dn);
    m.m_controls = controls;
    return m;
}

LdapMessage LdapMessage::modifyRequest(const QString &dn, const QList<LdapModification> &modifications,
                                       const QList<LdapControl> &controls)
{
    LdapMessage m(ModifyRequest);
    // The changes go into their own list, in the order given, and not into the entry.
    m.m_entry.setDn(dn);
    m.m_modifications = modifications;
    m.m_controls = controls;
    return m;
}

LdapMessage LdapMessage::modifyDnRequest(const QString &dn, const QString &newRdn, bool deleteOldRdn,
                                         const QString &newSuperior, const QList<LdapControl> &controls)
{
    LdapMessage m(ModifyDnRequest);
    // This is the DN before the move; the new name and parent are kept apart from it.
    m.m_entry.setDn(dn);
    m.m_newRdn = newRdn;
    m.m_deleteOldRdn = deleteOldRdn;
    m.m_newSuperior = newSuperior;
    m.m_controls = controls;
    return m;
}

bool LdapMessage::isRequest() const
{
    return m_type == AddRequest || m_type == ModifyRequest || m_type == DeleteRequest || m_type == ModifyDnRequest;
}

// The names are the protocol's and not always the enumerator's: DeleteRequest gives "DelRequest"
// and ModifyDnRequest "ModifyDNRequest".
QString LdapMessage::typeName(Type type)
{
    switch (type) {
    case SearchResultEntry:
        return QStringLiteral("SearchResultEntry");
    case SearchResultDone:
        return QStringLiteral("SearchResultDone");
    case ModifyRequest:
        return QStringLiteral("ModifyRequest");
    case AddRequest:
        return QStringLiteral("AddRequest");
    case DeleteRequest:
        return QStringLiteral("DelRequest");
    case ModifyDnRequest:
        return QStringLiteral("ModifyDNRequest");
    case SearchResultReference:
        return QStringLiteral("SearchResultReference");
    }
    // Reached for a number outside the enumeration: 7 gives "Message(7)".
    return QStringLiteral("Message(%1)").arg(int(type));
}

QString LdapMessage::toString() const
{
    QString text = typeName(m_type);
    // Without a DN the text is the type's name alone; with one it reads like "DelRequest dn=cn=x".
    if (!dn().isEmpty())
        text += QStringLiteral(" dn=") + dn();
    return text;
}
