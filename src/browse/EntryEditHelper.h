#pragma once

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "ldap/LdapAttribute.h"
#include "ldap/LdapEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LdapConnection;

// Shared steps of the code that creates and changes entries: tests on value
// editor and object-class names, rows turned into LDAP attributes, the
// existence test of a DN, and the object-class and attribute rows built from
// a session's schema. The session is the lookup of the session in question
// (the current session for the wizard and the dialogs).
class EntryEditHelper
{
public:
    EntryEditHelper() = delete;

    // The editors that work on a value's bytes.
    static const QStringList &binaryEditorNames();
    // The user classes in the order a new user gets them.
    static const QStringList &userClasses();
    // The group classes in order of preference.
    static const QStringList &groupClasses();

    // Exactly one of the binary editor names (case counts).
    static bool isBinaryEditorName(const QString &editorName);
    static bool isBinaryRow(const AttributeTypeLookup &session, const AttributeRow &row);
    static bool isBinaryAttribute(const AttributeTypeLookup &session, const QString &attributeName);
    // One of the group classes ignoring case ("groupOfURLs", "dynamicGroup"
    // ... included); false for a null name.
    static bool isGroupClass(const QString &objectClass);

    // The row's value as a one-value attribute: the bytes of a binary or
    // Boolean row (nothing when the row holds none), else the value text.
    static std::optional<LdapAttribute> toLdapAttribute(const AttributeTypeLookup &session, const AttributeRow &row);
    // What a DELETE of the row names: the one value of a multi-valued
    // attribute, else the attribute name alone (the whole attribute).
    static std::optional<LdapAttribute> toModifyAttribute(const AttributeTypeLookup &session,
                                                          const AttributeRow &row);

    // True when a base search of dn on the connection finds an entry. With
    // skip set, or once windowGone answers true, nothing is sent and the
    // answer is false; any LDAP failure reads as "does not exist". Any thread
    // that may use the connection.
    static bool entryExists(const QString &dn, LdapConnection &connection, bool skip,
                            const std::function<bool()> &windowGone = {});

    // One required objectClass row per user class the schema knows.
    static QList<AttributeRow> userClassRows(const AttributeTypeLookup &session);
    // The row of the first group class the schema knows, if any.
    static QList<AttributeRow> groupClassRows(const AttributeTypeLookup &session);
    // The objectClass rows, the required rows given, and an empty row per
    // further attribute the classes require; sorted.
    static QList<AttributeRow> attributeRowsForClasses(const AttributeTypeLookup &session,
                                                       const QList<AttributeRow> &rows);
    // A row per class named by the rows, then an empty row per optional and
    // per required attribute of those classes. hasRequired is set when the
    // classes require any attribute (it is never cleared). passwordRequired
    // marks an optional userPassword required.
    static QList<AttributeRow> classAndAttributeRows(const AttributeTypeLookup &session,
                                                     const QList<AttributeRow> &rows, bool *hasRequired,
                                                     bool passwordRequired);
    // The New Entry wizard's attribute rows: the RDN's attributes with their
    // values first, with keepRows the rows given (less RDN and operational
    // attributes), then the classes' rows not yet there; sorted.
    static QList<AttributeRow> mergeAttributeRows(const QStringList &rdnNames, const QStringList &rdnValues,
                                                  const AttributeTypeLookup &session,
                                                  const QList<AttributeRow> &rows, bool *hasRequired,
                                                  bool keepRows);

    // What the first objectClass row of a new entry says it is.
    enum class EntryKind { None, User, Group };

    // The DN of a new entry: the RDN rows (empty names skipped) as
    // type=value with each value escaped and prefixed by valuePrefix,
    // joined with "+" into one RDN, then "," and the parent. A value holding
    // ",", "+" or "=" stays one value of that RDN.
    static QString newEntryDn(const QStringList &rdnNames, const QStringList &rdnValues, const QString &parentDn,
                              const QString &valuePrefix = QString());
    // One entry from the rows, appended to list. A required row without a
    // value (a binary row without bytes counts as one) adds a line to the
    // message of the LdapException (code 19) thrown once every row was
    // seen; nothing is appended then. Values of one name make one attribute.
    static EntryKind buildEntry(QList<LdapEntry> &list, const AttributeTypeLookup &session,
                                const QList<AttributeRow> &rows, const QString &dn);
    // Entry number of a series, appended to list: the rows' values, where
    // the value of each RDN attribute becomes prefix + number + its RDN
    // value. Works on its own copy of the rows; no required-value check.
    static void buildNumberedEntry(QList<LdapEntry> &list, const AttributeTypeLookup &session,
                                   QList<AttributeRow> rows, const QString &dn, const QStringList &rdnNames,
                                   int number, const QString &prefix, const QStringList &rdnValues);
    // The entries of a finished New Entry wizard: the entry as typed (dn),
    // then count - 1 numbered entries (numbers 1 to count - 1) under parentDn.
    // Returns the first entry's kind; throws as buildEntry does.
    static EntryKind buildNewEntries(QList<LdapEntry> &list, const AttributeTypeLookup &session,
                                     const QList<AttributeRow> &rows, const QString &dn, int count,
                                     const QString &prefix, const QStringList &rdnNames,
                                     const QStringList &rdnValues, const QString &parentDn);

    static bool rowsHaveName(const QString &name, const QList<AttributeRow> &rows);
    // A non-empty element equal to name ignoring case.
    static bool namesContain(const QStringList &names, const QString &name);

private:
    static AttributeRow classRow(const AttributeTypeLookup &session, const QString &objectClass);
};
