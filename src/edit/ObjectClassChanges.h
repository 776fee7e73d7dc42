#pragma once

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "ldap/LdapModification.h"

#include <QList>
#include <QStringList>

class SchemaCache;

// What a change of an entry's object classes sends: the objectClass ADDs of
// the classes selected that the entry lacks (in selected order), the
// DELETEs of the entry's classes no longer selected (in entry order), the
// whole-attribute DELETEs of the attributes with values that only removed
// classes allowed, and the ADDs of the required attributes the new classes
// bring. Every list is computed afresh from the selection, so a request
// retried after an error, or after the classes were moved again, holds each
// modification once. Widget-free; the schema answers every class question.
class ObjectClassChanges
{
public:
    ObjectClassChanges(SchemaCache *schema, const AttributeTypeLookup &lookup, const QList<AttributeRow> &entryRows);

    // The entry's objectClass values, in row order.
    const QStringList &entryClasses() const { return m_entryClasses; }
    // The classes the entry is to have.
    void setSelected(const QStringList &selected) { m_selected = selected; }
    const QStringList &selected() const { return m_selected; }

    QStringList addedClasses() const;
    QStringList removedClasses() const;
    // Class ADDs, then class DELETEs.
    QList<LdapModification> classModifications() const;
    // The required attributes of the resulting classes (and superclasses)
    // that the entry has no value for; sorted. Also sets the allowed names.
    QList<AttributeRow> requiredRows();
    // The DELETEs of the attributes the removed classes list that no
    // remaining class (or superclass) allows and the entry has a value for;
    // each attribute once.
    QList<LdapModification> removedClassAttributeDeletes();
    // The class page's request: class changes, then attribute DELETEs.
    QList<LdapModification> classPageRequest();
    // The required page's request: class changes, then one ADD per row.
    // A row without a value (a binary row without bytes) throws an
    // LdapException (code 19) and nothing is built.
    QList<LdapModification> requiredPageRequest(const QList<AttributeRow> &rows) const;
    // extra appended to request, leaving out what it holds already (a class
    // DELETE) and value DELETEs of attributes it deletes whole.
    static QList<LdapModification> withExtra(QList<LdapModification> request, const QList<LdapModification> &extra);

    const QStringList &allowedNames() const { return m_allowed; }

private:
    QStringList classSet(const QStringList &classes) const;

    SchemaCache *m_schema;
    AttributeTypeLookup m_lookup;
    QList<AttributeRow> m_entryRows;
    QStringList m_entryClasses;
    QStringList m_selected;
    QStringList m_allowed;
};
