/*
 * Gives tree rows their DN order and derives the group or person flag from an entry's object class
 * names. Class names are compared ignoring case, and a name on neither list decides nothing.
 */
#include "SortableNameRow.h"

#include "schema/StringComparator.h"

int SortableNameRow::compareTo(const SortableNameRow &other) const
{
    return StringComparator::compareIgnoreCaseThenExact(dn, other.dn);
}

bool SortableNameRow::isGroupClass(const QString &objectClass)
{
    static const char *const groupClasses[] = {"groupOfNames", "groupOfUniqueNames", "group",
                                               "groupOfURLs", "dynamicGroup", "dynamicGroupAux"};
    for (const char *g : groupClasses) {
        if (StringComparator::equalsIgnoreCase(objectClass, QString::fromLatin1(g)))
            return true;
    }
    return false;
}

bool SortableNameRow::isPersonClass(const QString &objectClass)
{
    for (const char *p : {"inetOrgPerson", "person", "organizationalPerson"}) {
        if (StringComparator::equalsIgnoreCase(objectClass, QString::fromLatin1(p)))
            return true;
    }
    return false;
}

void SortableNameRow::classify(const QStringList &objectClasses, bool *isGroup, bool *isPerson)
{
    *isGroup = false;
    *isPerson = false;
    // Both flags are cleared before the scan, so an empty list leaves both false. For "top",
    // "person", "groupOfNames" the scan passes "top", sets the person flag at "person" and never
    // reaches the group class.
    for (const QString &oc : objectClasses) {
        if (isGroupClass(oc)) {
            *isGroup = true;
            return;
        }
        if (isPersonClass(oc)) {
            *isPerson = true;
            return;
        }
    }
}
