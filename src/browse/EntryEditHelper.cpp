/*
 * Turns the rows of an entry form into LDAP attributes and whole entries, and builds a form's rows
 * from the schema's object classes. The row builders collect the classes named by the given rows,
 * look up their required and optional attributes and drop repeats without regard to case. The
 * entry builders go the other way: rows with a value pass through toLdapAttribute(), which picks
 * bytes or text by the attribute's value editor, and gather in one attribute set per DN. No state
 * is kept between calls; the caller owns the rows and the list of entries.
 */
#include "browse/EntryEditHelper.h"

#include "browse/EntryReader.h"
#include "connections/SettingsStore.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "schema/SchemaCache.h"
#include "schema/SortableNameRow.h"
#include "schema/StringComparator.h"

#include <algorithm>

namespace {

// Doubles as the attribute name written into new class rows, so its spelling reaches the entries
// built from them; comparisons ignore case.
const QString kObjectClass = QStringLiteral("objectclass");

bool isObjectClassName(const QString &name)
{
    return StringComparator::equalsIgnoreCase(name, kObjectClass);
}

bool containsIgnoreCase(const QStringList &list, const QString &name)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&name](const QString &n) { return StringComparator::equalsIgnoreCase(n, name); });
}

// Compares with the growing list, so repeats inside names are dropped as well. The first spelling
// wins: adding "CN" and "member" to a list holding "cn" appends "member" alone.
void appendNew(QStringList &list, const QStringList &names)
{
    for (const QString &n : names) {
        if (!containsIgnoreCase(list, n))
            list.append(n);
    }
}

// The object classes the rows name, in row order, each once.
QStringList classesOfRows(const QList<AttributeRow> &rows)
{
    QStringList classes;
    for (const AttributeRow &row : rows) {
        // A class row still waiting for its value names no class and must not reach the schema
        // lookup.
        if (isObjectClassName(row.attributeName) && !row.valueText.isEmpty())
            appendNew(classes, {row.valueText});
    }
    return classes;
}

// Joins the names the schema lists under key for each class, in class order and each once: if one
// class gives cn and sn and the next CN and member, the result is cn, sn, member. Without a schema
// the list is empty, so callers then build no attribute rows from it.
QStringList classKeyValues(const AttributeTypeLookup &session, const QStringList &classes, const char *key)
{
    QStringList names;
    if (const SchemaCache *schema = session.schema()) {
        for (const QString &c : classes)
            appendNew(names, schema->getObjectClassKeyValues(c, QString::fromLatin1(key)));
    }
    return names;
}

// No bytes and size 0 mark the row as unfilled; buildEntry() rejects it if it is still empty and
// required is set.
AttributeRow emptyRow(const AttributeTypeLookup &session, const QString &name, bool required)
{
    return AttributeRow(name, QString(), required, session.typeDescription(name), std::nullopt, 0);
}

// Unlike classRow(), this row is not marked required, has a fixed type text instead of the
// schema's and carries size 0.
AttributeRow plainClassRow(const QString &objectClass)
{
    return AttributeRow(kObjectClass, objectClass, false, QStringLiteral("ObjectClass"), std::nullopt, 0);
}

} // namespace

const QStringList &EntryEditHelper::binaryEditorNames()
{
    // Must match the names valueEditorName() returns to the letter, because the lookup is
    // case-sensitive. EntryReader tests for the same three names when it decides which values keep
    // their bytes.
    static const QStringList names{QStringLiteral("Password Editor"), QStringLiteral("File/Hex Dialog"),
                                   QStringLiteral("Image Editor")};
    return names;
}

const QStringList &EntryEditHelper::userClasses()
{
    static const QStringList names{QStringLiteral("top"), QStringLiteral("person"),
                                   QStringLiteral("organizationalPerson"), QStringLiteral("inetOrgPerson")};
    return names;
}

const QStringList &EntryEditHelper::groupClasses()
{
    static const QStringList names{QStringLiteral("groupOfUniqueNames"), QStringLiteral("group"),
                                   QStringLiteral("groupOfNames")};
    return names;
}

bool EntryEditHelper::isBinaryEditorName(const QString &editorName)
{
    return binaryEditorNames().contains(editorName);
}

bool EntryEditHelper::isBinaryRow(const AttributeTypeLookup &session, const AttributeRow &row)
{
    return isBinaryAttribute(session, row.attributeName);
}

bool EntryEditHelper::isBinaryAttribute(const AttributeTypeLookup &session, const QString &attributeName)
{
    // The attribute's editor decides, not the value: the same attribute counts as binary whether
    // or not its row holds bytes yet.
    return isBinaryEditorName(session.valueEditorName(attributeName));
}

bool EntryEditHelper::isGroupClass(const QString &objectClass)
{
    return !objectClass.isNull() && SortableNameRow::isGroupClass(objectClass);
}

std::optional<LdapAttribute> EntryEditHelper::toLdapAttribute(const AttributeTypeLookup &session,
                                                              const AttributeRow &row)
{
    const QString editor = session.valueEditorName(row.attributeName);
    // For these editors the text is for display: EntryReader shows the Boolean "TRUE" as "True"
    // and replaces file and image data by a placeholder. Sending the text would write that display
    // form to the directory, so a row without bytes gives nothing instead.
    if (isBinaryEditorName(editor) || editor == QLatin1String("Boolean Editor")) {
        if (!row.valueObject)
            return std::nullopt;
        return LdapAttribute(row.attributeName, *row.valueObject);
    }
    return LdapAttribute(row.attributeName, row.valueText);
}

std::optional<LdapAttribute> EntryEditHelper::toModifyAttribute(const AttributeTypeLookup &session,
                                                                const AttributeRow &row)
{
    // A single value has to be named, or the delete would take the attribute's other values with
    // it. This branch can give nothing, for a binary or Boolean row without bytes; the name-only
    // form below does not depend on the value.
    if (row.multiValued)
        return toLdapAttribute(session, row);
    return LdapAttribute(row.attributeName);
}

bool EntryEditHelper::entryExists(const QString &dn, LdapConnection &connection, bool skip,
                                  const std::function<bool()> &windowGone)
{
    // An empty windowGone is tested before the call because calling an empty std::function throws.
    // The window is asked once, before the search starts, and not again while results are read.
    if (skip || (windowGone && windowGone()))
        return false;
    try {
        // "1.1": no attributes, only whether the entry is there.
        LdapSearchResults results = connection.search(dn, LdapConnection::ScopeBase, QStringLiteral("(objectclass=*)"),
                                                      {QStringLiteral("1.1")}, false);
        if (!results.hasMore())
            return false;
        results.next();
        // Take the final result so the search does not stay open.
        while (results.hasMore())
            results.next();
        return true;
    } catch (const LdapException &) {
        return false;
    }
}

// The size is the length of the class name in characters, for example 6 for "person".
AttributeRow EntryEditHelper::classRow(const AttributeTypeLookup &session, const QString &objectClass)
{
    return AttributeRow(kObjectClass, objectClass, true, session.typeDescription(QStringLiteral("objectClass")),
                        std::nullopt, int(objectClass.size()));
}

QList<AttributeRow> EntryEditHelper::userClassRows(const AttributeTypeLookup &session)
{
    QList<AttributeRow> rows;
    const SchemaCache *schema = session.schema();
    for (const QString &c : userClasses()) {
        // Classes the server's schema lacks are left out, since an entry naming them would be
        // refused. Without a schema there are no rows at all.
        if (schema && schema->hasObjectClass(c))
            rows.append(classRow(session, c));
    }
    return rows;
}

QList<AttributeRow> EntryEditHelper::groupClassRows(const AttributeTypeLookup &session)
{
    const SchemaCache *schema = session.schema();
    for (const QString &c : groupClasses()) {
        // Returns at the first hit, so a new group gets one class: a schema with "group" and
        // "groupOfNames" but no "groupOfUniqueNames" gives the "group" row.
        if (schema && schema->hasObjectClass(c))
            return {classRow(session, c)};
    }
    return {};
}

// Works in two passes: the first keeps class rows and rows marked required, striking each kept
// name off the list of required names; the second adds an empty row for each name left. If the
// classes require cn and sn and the rows hold a required cn, cn keeps its value and sn is added
// empty. Optional rows are dropped.
QList<AttributeRow> EntryEditHelper::attributeRowsForClasses(const AttributeTypeLookup &session,
                                                             const QList<AttributeRow> &rows)
{
    const QStringList classes = classesOfRows(rows);
    QStringList required = classKeyValues(session, classes, "Required");

    // Every class comes from a row kept here, so no class needs a row of its own.
    QList<AttributeRow> result;
    for (const AttributeRow &row : rows) {
        if (isObjectClassName(row.attributeName)) {
            if (!row.valueText.isEmpty())
                result.append(row);
        } else if (row.required) {
            result.append(row);
            // A multi-valued attribute has several rows; the first one strikes the name and the
            // later ones find nothing left to remove, yet all of them are kept.
            required.removeIf(
                [&row](const QString &n) { return StringComparator::equalsIgnoreCase(n, row.attributeName); });
        }
    }
    for (const QString &name : std::as_const(required)) {
        // "top" requires objectClass itself, which the class rows kept above already cover.
        if (!isObjectClassName(name))
            result.append(emptyRow(session, name, true));
    }
    EntryReader::sortRows(result);
    return result;
}

QList<AttributeRow> EntryEditHelper::classAndAttributeRows(const AttributeTypeLookup &session,
                                                           const QList<AttributeRow> &rows, bool *hasRequired,
                                                           bool passwordRequired)
{
    const QStringList classes = classesOfRows(rows);
    const QStringList required = classKeyValues(session, classes, "Required");
    QStringList optional;
    // One class may allow what another requires. Such a name belongs to the required list alone,
    // or the form would show the attribute twice, once with each marking.
    for (const QString &n : classKeyValues(session, classes, "Optional")) {
        if (!containsIgnoreCase(required, n))
            optional.append(n);
    }

    // The order here is classes, optional, required; the result is not sorted, which
    // mergeAttributeRows() does after adding its own rows.
    QList<AttributeRow> result;
    for (const QString &c : classes)
        result.append(plainClassRow(c));
    for (const QString &name : std::as_const(optional)) {
        if (isObjectClassName(name))
            continue;
        const bool shownRequired =
            passwordRequired && StringComparator::equalsIgnoreCase(name, u"userpassword");
        result.append(emptyRow(session, name, shownRequired));
    }
    for (const QString &name : required) {
        if (!isObjectClassName(name))
            result.append(emptyRow(session, name, true));
    }
    // A null hasRequired is accepted. Leaving the flag alone otherwise lets a caller gather it
    // over several calls, provided it starts out false.
    if (!required.isEmpty() && hasRequired)
        *hasRequired = true;
    return result;
}

QList<AttributeRow> EntryEditHelper::mergeAttributeRows(const QStringList &rdnNames, const QStringList &rdnValues,
                                                        const AttributeTypeLookup &session,
                                                        const QList<AttributeRow> &rows, bool *hasRequired,
                                                        bool keepRows)
{
    // A password is asked for only where a class requires one: an optional
    // userPassword (an organizationalUnit, a person) may stay empty.
    const QList<AttributeRow> base = classAndAttributeRows(session, rows, hasRequired, false);

    // Rows are added by precedence, RDN first, then the kept rows, then the schema's; each later
    // group skips names already taken by an earlier one. So a cn from the RDN keeps its value and
    // is not joined by an empty cn that the class requires.
    QList<AttributeRow> result;
    for (qsizetype i = 0; i < rdnNames.size(); ++i) {
        const QString &name = rdnNames.at(i);
        if (!name.isEmpty())
            result.append(
                AttributeRow(name, rdnValues.value(i), true, session.typeDescription(name), std::nullopt, 0));
    }
    if (keepRows) {
        for (const AttributeRow &row : rows) {
            if (!namesContain(rdnNames, row.attributeName) &&
                !SettingsStore::isOperationalAttribute(row.attributeName))
                result.append(row);
        }
    }
    for (const AttributeRow &row : base) {
        if (namesContain(rdnNames, row.attributeName))
            continue;
        // The kept rows include the class rows, so the plain class rows of base are dropped here
        // too. Without keepRows this test must not run: result would hold the first class row, and
        // each further class would be taken for a repeat.
        if (keepRows && rowsHaveName(row.attributeName, result))
            continue;
        result.append(row);
    }
    EntryReader::sortRows(result);
    return result;
}

QString EntryEditHelper::newEntryDn(const QStringList &rdnNames, const QStringList &rdnValues,
                                    const QString &parentDn, const QString &valuePrefix)
{
    QStringList components;
    for (qsizetype i = 0; i < rdnNames.size(); ++i) {
        // The prefix goes in before escaping, so special characters in it are escaped too. Names
        // cn and uid with values lee and jl, prefix "a1" and parent "ou=x" give
        // "cn=a1lee+uid=a1jl,ou=x".
        if (!rdnNames.at(i).isEmpty())
            components << rdnNames.at(i) + QLatin1Char('=') + LdapDn::escapeValue(valuePrefix + rdnValues.value(i));
    }
    QString dn = components.join(QLatin1Char('+'));
    if (!parentDn.isEmpty())
        dn += QLatin1Char(',') + parentDn;
    return dn;
}

namespace {

// Adds to the values already collected under the row's name, so several rows of one attribute end
// up together. A row whose bytes are absent is left out silently; a required binary one was
// already caught in buildEntry().
void addRowValue(LdapAttributeSet &set, const AttributeTypeLookup &session, const AttributeRow &row)
{
    if (const std::optional<LdapAttribute> attribute = EntryEditHelper::toLdapAttribute(session, row))
        set.addValues(*attribute);
}

} // namespace

// Runs through all rows even after one lacks its value, so that one message names every gap. The
// list is touched only at the end, after the check, which leaves it unchanged when this throws.
EntryEditHelper::EntryKind EntryEditHelper::buildEntry(QList<LdapEntry> &list, const AttributeTypeLookup &session,
                                                       const QList<AttributeRow> &rows, const QString &dn)
{
    QString message = QStringLiteral("\n");
    bool missing = false;
    EntryKind kind = EntryKind::None;
    LdapAttributeSet set;
    for (const AttributeRow &row : rows) {
        // A binary value lives in its bytes: a text without them is no value.
        const bool empty = row.valueText.isEmpty() || (isBinaryRow(session, row) && !row.valueObject);
        if (row.required && empty) {
            message += QStringLiteral(" Please provide the value for attribute:") + row.attributeName +
                       QLatin1Char('\n');
            missing = true;
            continue;
        }
        // A class that is neither group nor person leaves the kind open for the next class row;
        // the first that is one of them settles it, and later classes no longer change it.
        if (kind == EntryKind::None && isObjectClassName(row.attributeName)) {
            if (isGroupClass(row.valueText))
                kind = EntryKind::Group;
            else if (SortableNameRow::isPersonClass(row.valueText))
                kind = EntryKind::User;
        }
        // After a gap the set will not be used, so the remaining rows are only checked. Optional
        // rows without text add no attribute.
        if (!missing && !row.valueText.isEmpty())
            addRowValue(set, session, row);
    }
    if (missing)
        throw LdapException(LdapResultCode::ConstraintViolation, message, QString());
    list.append(LdapEntry(dn, set));
    return kind;
}

void EntryEditHelper::buildNumberedEntry(QList<LdapEntry> &list, const AttributeTypeLookup &session,
                                         QList<AttributeRow> rows, const QString &dn, const QStringList &rdnNames,
                                         int number, const QString &prefix, const QStringList &rdnValues)
{
    LdapAttributeSet set;
    for (AttributeRow &row : rows) {
        if (row.valueText.isEmpty())
            continue;
        // A binary row is sent from its bytes, so a new text would have no effect on it.
        if (!isBinaryRow(session, row)) {
            for (qsizetype j = 0; j < rdnNames.size(); ++j) {
                if (!rdnNames.at(j).isEmpty() && StringComparator::equalsIgnoreCase(row.attributeName, rdnNames.at(j))) {
                    // Must give the same value as newEntryDn() does with prefix + number as its
                    // value prefix, because an entry has to hold the values its RDN names. With
                    // prefix "user", number 3 and RDN value "x" both use "user3x"; escaping
                    // applies to the DN alone.
                    row.valueText = prefix + QString::number(number) + rdnValues.value(j);
                    break;
                }
            }
        }
        addRowValue(set, session, row);
    }
    list.append(LdapEntry(dn, set));
}

EntryEditHelper::EntryKind EntryEditHelper::buildNewEntries(QList<LdapEntry> &list,
                                                            const AttributeTypeLookup &session,
                                                            const QList<AttributeRow> &rows, const QString &dn,
                                                            int count, const QString &prefix,
                                                            const QStringList &rdnNames,
                                                            const QStringList &rdnValues, const QString &parentDn)
{
    // Comes first because it holds the only check for required values: if it throws, no entry of
    // the series has been added, and the numbered entries below rely on it having passed.
    const EntryKind kind = buildEntry(list, session, rows, dn);
    // A count of 3 gives the entry as typed plus numbers 1 and 2; a count of 1 or less gives just
    // the typed one.
    for (int i = 1; i < count; ++i) {
        const QString numbered = newEntryDn(rdnNames, rdnValues, parentDn, prefix + QString::number(i));
        buildNumberedEntry(list, session, rows, numbered, rdnNames, i, prefix, rdnValues);
    }
    return kind;
}

bool EntryEditHelper::rowsHaveName(const QString &name, const QList<AttributeRow> &rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), [&name](const AttributeRow &row) {
        return StringComparator::equalsIgnoreCase(row.attributeName, name);
    });
}

bool EntryEditHelper::namesContain(const QStringList &names, const QString &name)
{
    return std::any_of(names.cbegin(), names.cend(), [&name](const QString &n) {
        // An empty element is an RDN row without an attribute chosen; it must not match a row
        // whose name is empty too.
        return !n.isEmpty() && StringComparator::equalsIgnoreCase(n, name);
    });
}
