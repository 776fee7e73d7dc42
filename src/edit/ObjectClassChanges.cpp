/*
 * Compares two class lists, the one read from the entry's rows in the constructor and the
 * selection set from outside, and turns their differences into LDAP modifications. The added and
 * removed classes feed the other results. requiredRows also fills m_allowed, which
 * removedClassAttributeDeletes reads, so that method calls it first. Nothing is sent from here:
 * the requests are returned as lists, and withExtra merges further modifications into one of them.
 */
#include "edit/ObjectClassChanges.h"

#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "ldap/LdapException.h"
#include "schema/SchemaCache.h"
#include "schema/StringComparator.h"

#include <algorithm>

namespace {

// This spelling also goes out in the class modifications; row names are matched through
// isObjectClass, which ignores case, so a row named objectClass counts.
const QString kObjectClass = QStringLiteral("objectclass");

bool isObjectClass(const QString &name)
{
    return StringComparator::equalsIgnoreCase(name, kObjectClass);
}

// Keeps the first occurrence and its place, so lists built with it stay in the order the names
// were met.
void appendOnce(QStringList &list, const QString &name)
{
    if (!EntryEditHelper::namesContain(list, name))
        list << name;
}

bool sameModification(const LdapModification &a, const LdapModification &b)
{
    return a.operation() == b.operation() &&
           StringComparator::equalsIgnoreCase(a.attribute().name(), b.attribute().name()) &&
           a.attribute().values() == b.attribute().values();
}

} // namespace

ObjectClassChanges::ObjectClassChanges(SchemaCache *schema, const AttributeTypeLookup &lookup,
                                       const QList<AttributeRow> &entryRows)
    : m_schema(schema), m_lookup(lookup), m_entryRows(entryRows)
{
    for (const AttributeRow &row : entryRows)
        if (isObjectClass(row.attributeName) && !row.valueText.isEmpty())
            m_entryClasses << row.valueText;
    // Starting from the entry's own classes means nothing counts as added or removed until
    // setSelected changes the selection.
    m_selected = m_entryClasses;
}

QStringList ObjectClassChanges::addedClasses() const
{
    QStringList added;
    // An entry with top and person and a selection of top, person and device give device here and
    // nothing in removedClasses.
    for (const QString &c : m_selected)
        if (!m_entryClasses.contains(c))
            added << c;
    return added;
}

QStringList ObjectClassChanges::removedClasses() const
{
    QStringList removed;
    for (const QString &c : m_entryClasses)
        if (!m_selected.contains(c))
            removed << c;
    return removed;
}

QList<LdapModification> ObjectClassChanges::classModifications() const
{
    QList<LdapModification> modifications;
    for (const QString &c : addedClasses())
        modifications << LdapModification(LdapModification::Add, LdapAttribute(kObjectClass, c));
    for (const QString &c : removedClasses())
        modifications << LdapModification(LdapModification::Delete, LdapAttribute(kObjectClass, c));
    return modifications;
}

// Superclasses are included because a required attribute may come from one of them. Two classes
// whose chains both hold top give it once; without a schema the given classes come back without
// repeats.
QStringList ObjectClassChanges::classSet(const QStringList &classes) const
{
    QStringList set;
    for (const QString &c : classes) {
        appendOnce(set, c);
        if (m_schema)
            for (const QString &super : m_schema->getSuperClassChain(c))
                appendOnce(set, super);
    }
    return set;
}

QList<AttributeRow> ObjectClassChanges::requiredRows()
{
    // kept becomes the class list the entry would end with: its own classes less the removed ones,
    // then the added ones.
    const QStringList removed = removedClasses();
    QStringList kept;
    for (const QString &c : m_entryClasses)
        if (!EntryEditHelper::namesContain(removed, c))
            kept << c;
    kept << addedClasses();
    // Cleared first so that, without a schema, names allowed under an earlier selection do not
    // linger.
    m_allowed.clear();
    QStringList required;
    if (m_schema) {
        for (const QString &c : classSet(kept))
            for (const QString &n : m_schema->getObjectClassKeyValues(c, QStringLiteral("Required")))
                appendOnce(required, n);
        // Every name of each allowed type: a class that lists "userid" keeps
        // the entry's "uid", which a removed class lists by its other name.
        m_allowed = m_schema->getAllowedAttributeNames(kept);
    }
    // A class may name an attribute by another of its names than the
    // entry's rows do ("userid" for "uid").
    const auto sameType = [this](const QString &name, const QString &rowName) {
        return m_schema ? EntryEditHelper::namesContain(m_schema->getAttributeTypeNames(name), rowName)
                        : StringComparator::equalsIgnoreCase(name, rowName);
    };
    QStringList valued;
    for (const AttributeRow &row : m_entryRows)
        if (!row.valueText.isEmpty())
            valued << row.attributeName;
    const auto hasValue = [&](const QString &name) {
        return std::any_of(valued.cbegin(), valued.cend(), [&](const QString &v) { return sameType(name, v); });
    };
    // If the classes require cn and sn and the entry has a value for cn, sn is left to ask for.
    required.removeIf(hasValue);
    QList<AttributeRow> result;
    for (const AttributeRow &row : m_entryRows) {
        if (isObjectClass(row.attributeName) || !row.required || !row.valueText.isEmpty())
            continue;
        // Rows of the entry that are required and still empty (the entry's
        // value may stand under another name of the same type).
        if (!hasValue(row.attributeName) && !EntryEditHelper::rowsHaveName(row.attributeName, result))
            result << row;
        // The entry's own empty row now stands for this attribute; if the schema's name stayed in
        // required, the loop below would add a second row for the same type.
        required.removeIf([&](const QString &n) { return sameType(n, row.attributeName); });
    }
    for (const QString &name : std::as_const(required)) {
        // The objectClass values travel as class modifications, so the attribute gets no row to
        // fill in.
        if (!isObjectClass(name))
            result << AttributeRow(name, QString(), true, m_lookup.typeDescription(name), std::nullopt, 0);
    }
    EntryReader::sortRows(result);
    return result;
}

QList<LdapModification> ObjectClassChanges::removedClassAttributeDeletes()
{
    // Called for its side effect of bringing m_allowed up to date with the selection; the returned
    // rows are not needed.
    requiredRows();
    QList<LdapModification> deletes;
    QStringList deleted;
    // Without a schema m_allowed is empty and says nothing about what may stay, so no attribute is
    // deleted.
    if (!m_schema)
        return deletes;
    for (const QString &c : removedClasses()) {
        const QStringList names = m_schema->getObjectClassAttributeNames(c, QStringLiteral("Optional")) +
                                  m_schema->getObjectClassAttributeNames(c, QStringLiteral("Required"));
        for (const QString &name : names) {
            // An attribute listed by two removed classes is met twice; deleted keeps it to one
            // DELETE.
            if (EntryEditHelper::namesContain(m_allowed, name) || EntryEditHelper::namesContain(deleted, name))
                continue;
            const auto row = std::find_if(m_entryRows.cbegin(), m_entryRows.cend(), [&name](const AttributeRow &r) {
                return StringComparator::equalsIgnoreCase(r.attributeName, name);
            });
            if (row == m_entryRows.cend() || row->valueText.isEmpty())
                continue;
            // A DELETE without a value removes the attribute with its values, so one is enough for
            // an attribute that fills several rows.
            deletes << LdapModification(LdapModification::Delete, LdapAttribute(row->attributeName));
            deleted << name;
        }
    }
    return deletes;
}

QList<LdapModification> ObjectClassChanges::classPageRequest()
{
    return classModifications() + removedClassAttributeDeletes();
}

QList<LdapModification> ObjectClassChanges::requiredPageRequest(const QList<AttributeRow> &rows) const
{
    QList<LdapModification> adds;
    for (const AttributeRow &row : rows) {
        const bool binary = EntryEditHelper::isBinaryRow(m_lookup, row);
        // The row's type decides which field must be filled, and the ADD below chooses by the same
        // flag, so valueObject is dereferenced there after it was found set.
        if (binary ? !row.valueObject : row.valueText.isEmpty())
            throw LdapException(LdapResultCode::ConstraintViolation,
                                QStringLiteral("Please provide a value for the attribute: ") + row.attributeName,
                                QStringLiteral("Attribute:") + row.attributeName +
                                    QStringLiteral(" cannot have null value"));
        adds << LdapModification(LdapModification::Add, binary ? LdapAttribute(row.attributeName, *row.valueObject)
                                                               : LdapAttribute(row.attributeName, row.valueText));
    }
    return classModifications() + adds;
}

QList<LdapModification> ObjectClassChanges::withExtra(QList<LdapModification> request,
                                                      const QList<LdapModification> &extra)
{
    // request is a copy that grows in the loop, so a modification that stands twice in extra is
    // appended once.
    for (const LdapModification &m : extra) {
        const bool present = std::any_of(request.cbegin(), request.cend(),
                                         [&m](const LdapModification &r) { return sameModification(r, m); });
        // A value of an attribute that goes whole needs no DELETE of its own.
        const bool deletedWhole =
            m.operation() == LdapModification::Delete &&
            std::any_of(request.cbegin(), request.cend(), [&m](const LdapModification &r) {
                // An attribute without values marks the whole delete. With such a DELETE of mail
                // in request, a DELETE of mail=a is dropped while an ADD of mail=b is kept.
                return r.operation() == LdapModification::Delete && r.attribute().isEmpty() &&
                       StringComparator::equalsIgnoreCase(r.attribute().name(), m.attribute().name());
            });
        if (!present && !deletedWhole)
            request << m;
    }
    return request;
}
