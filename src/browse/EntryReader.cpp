/*
 * Reads one entry with a base search and turns it into table rows: one per value, plus an empty
 * row for each attribute its classes allow but it lacks. The work is split so that fetchEntry()
 * does the network part and stores any LDAP error in its EntryFetch instead of throwing, while
 * rowsOf() later rethrows a failure or builds the rows. readEntryRows() runs both in one go;
 * startRead() runs the fetch in a session request and hands the result to a callback. Rows, counts
 * and refusal are kept in the reader by rowsOf().
 */
#include "browse/EntryReader.h"

#include "ldap/LdapConnection.h"
#include "schema/SchemaCache.h"
#include "schema/StringComparator.h"
#include "session/DirectorySession.h"
#include "session/SessionRequest.h"

#include <algorithm>

namespace {

// Not empty on purpose of the row tests: code that checks the text sees a value, and the real
// content is in the row's bytes.
const QString kBinaryData = QStringLiteral("{Binary Data}");

bool containsIgnoreCase(const QStringList &list, const QString &name)
{
    return std::any_of(list.cbegin(), list.cend(),
                       [&name](const QString &n) { return StringComparator::equalsIgnoreCase(n, name); });
}

// Result codes from 80 up are the client library's own: the request could
// not be sent or the connection failed, not an answer about the entry.
bool isClientFailure(const LdapException &e)
{
    return e.resultCode() >= 80;
}

} // namespace

QString EntryReadCounts::statusText() const
{
    // Counts of 2 required, 5 optional and 9 rows give " 2 : 5 : 9".
    return QStringLiteral(" %1 : %2 : %3").arg(required).arg(optional).arg(rows);
}

QList<AttributeRow> EntryReader::readEntryRows(const QString &dn, const QString &filter,
                                               const QStringList &attributes, const LdapSearchConstraints &constraints)
{
    return rowsOf(fetchEntry(m_connection, dn, filter, attributes, constraints));
}

// Sorts errors into two kinds. A refusal is the server's answer while reading, such as code 32,
// and keeps the entries read so far; a failure is a client code such as 81, or any LDAP error
// thrown outside next(), for example when the search is started. The caller finds both as
// exception pointers, so the result can be carried to another thread.
EntryFetch EntryReader::fetchEntry(LdapConnection &connection, const QString &dn, const QString &filter,
                                   const QStringList &attributes, const LdapSearchConstraints &constraints,
                                   BackgroundJob *job)
{
    EntryFetch fetch;
    try {
        LdapSearchResults results(
            connection.searchAsync(dn, LdapConnection::ScopeBase, filter, attributes, false, constraints));
        // Registers the running search with the job; the matching clear below is reached after
        // success, refusal and failure alike.
        if (job)
            job->setOutstandingSearch(results.queue());
        while (results.hasMore()) {
            try {
                fetch.entries << results.next();
            } catch (const LdapReferralException &) {
                // A continuation reference; what follows it is still read.
            } catch (const LdapException &e) {
                if (isClientFailure(e))
                    throw;
                fetch.refusal = std::current_exception();
                break;
            }
        }
    } catch (const LdapException &) {
        fetch.failure = std::current_exception();
    }
    if (job)
        job->clearOutstandingSearch();
    return fetch;
}

QList<AttributeRow> EntryReader::rowsOf(const EntryFetch &fetch)
{
    // Comes before any member is assigned, so after a failed read the reader still holds the rows,
    // counts and refusal of the last good one. A refusal is not thrown but stored for the caller
    // to look at.
    if (fetch.failure)
        std::rethrow_exception(fetch.failure);
    EntryReadCounts counts;
    QList<AttributeRow> rows;
    for (const LdapEntry &entry : fetch.entries)
        rows += rowsOfEntry(entry, m_lookup, counts);
    sortRows(rows);
    counts.rows = int(rows.size());
    m_refusal = fetch.refusal;
    m_counts = counts;
    m_rows = rows;
    return rows;
}

SessionRequest *EntryReader::startRead(LatestRequest *slot, DirectorySession *session, const QString &dn,
                                       const LdapSearchConstraints &constraints,
                                       std::function<void(const EntryFetch &fetch)> shown)
{
    if (!session)
        return nullptr;
    // The filter is read from the session here and copied into the request, so the worker code
    // does not touch the session. That code returns a function holding the fetch instead of
    // calling shown itself, leaving it to the request when and where to run it.
    return SessionRequest::startFor(
        slot, session, {QStringLiteral("Reading Entry"), QStringLiteral("Reading..."), QString()},
        [dn, filter = session->defaultFilter(), constraints, shown = std::move(shown)](SessionRequest &request,
                                                                                       LdapConnection &connection) {
            const EntryFetch fetch = fetchEntry(connection, dn, filter, DirectorySession::entryReadAttributes(),
                                                constraints, &request);
            return std::function<void()>([shown, fetch] { shown(fetch); });
        });
}

// Needs the objectClass values twice: up front for the required names, because attributes may come
// before objectClass in the entry, and again in the loop to collect and count what the classes
// allow. Without a schema, or without objectClass in the entry, no row is required and no empty
// rows follow.
QList<AttributeRow> EntryReader::rowsOfEntry(const LdapEntry &entry, const AttributeTypeLookup &lookup,
                                             EntryReadCounts &counts)
{
    const SchemaCache *schema = lookup.schema();
    auto classNames = [schema](const QString &objectClass, const char *key) {
        return schema ? schema->getObjectClassKeyValues(objectClass, QString::fromLatin1(key)) : QStringList();
    };

    QStringList classes;
    if (const LdapAttribute *objectClass = entry.attribute(QStringLiteral("objectClass")))
        decodeValues(*objectClass, classes);
    QStringList requiredNames;
    for (const QString &c : classes)
        requiredNames += classNames(c, "Required");

    QList<AttributeRow> rows;
    QStringList allowed;
    QStringList present;
    for (const LdapAttribute &attribute : entry.attributes()) {
        const QString &name = attribute.name();
        // "userCertificate;binary" is the class's "userCertificate".
        const QString typeName = attribute.baseName();
        const QString editor = lookup.valueEditorName(name);
        const bool secret = lookup.isPasswordAttribute(name);
        const QString type = lookup.typeDescription(name);
        const bool required = containsIgnoreCase(requiredNames, typeName);
        const bool multiValued = attribute.size() > 1;
        const bool isObjectClass = StringComparator::equalsIgnoreCase(name, u"objectclass");
        for (const QByteArray &value : attribute.values()) {
            QString text;
            std::optional<QByteArray> object;
            if (editor == QLatin1String("Password Editor")) {
                text = QString::fromUtf8(value);
                object = value;
            } else if (editor == QLatin1String("File/Hex Dialog") || editor == QLatin1String("Image Editor")) {
                text = kBinaryData;
                object = value;
            } else if (editor == QLatin1String("Boolean Editor")) {
                text = QString::fromUtf8(value);
                if (StringComparator::equalsIgnoreCase(text, u"TRUE"))
                    text = QStringLiteral("True");
                else if (StringComparator::equalsIgnoreCase(text, u"FALSE"))
                    text = QStringLiteral("False");
                // The bytes stay as the server sent them; only the shown text is brought to "True"
                // or "False", and any other text is shown unchanged.
                object = value;
            } else {
                text = QString::fromUtf8(value);
            }
            // The size is in bytes, so it can exceed the number of characters shown: "é" in UTF-8
            // counts 2.
            rows.append(AttributeRow(name, text, required, type, object, int(value.size()), multiValued));
            rows.last().secret = secret;
            if (isObjectClass) {
                for (const QString &n : classNames(text, "Required")) {
                    // Each name counts once, under the heading where it first turns up. One that
                    // an earlier class allows and a later class requires counts as optional,
                    // though its row is marked required through requiredNames.
                    if (!allowed.contains(n)) {
                        allowed.append(n);
                        ++counts.required;
                    }
                }
                for (const QString &n : classNames(text, "Optional")) {
                    if (!allowed.contains(n)) {
                        allowed.append(n);
                        ++counts.optional;
                    }
                }
            }
        }
        present.append(typeName);
    }
    // Waits until all attributes are seen, since only then is it known which allowed names the
    // entry lacks.
    for (const QString &name : std::as_const(allowed)) {
        if (containsIgnoreCase(present, name))
            continue;
        rows.append(AttributeRow(name, QString(), containsIgnoreCase(requiredNames, name),
                                 lookup.typeDescription(name), std::nullopt, 0));
    }
    return rows;
}

void EntryReader::decodeValues(const LdapAttribute &attribute, QStringList &list)
{
    for (const QByteArray &value : attribute.values()) {
        const QString text = QString::fromUtf8(value);
        // Keeps what list already holds and compares exactly, so values differing in case both
        // stay.
        if (!list.contains(text))
            list.append(text);
    }
}

QStringList EntryReader::withObjectClassName(const QStringList &names)
{
    QStringList out = names;
    // A read limited to chosen names still needs the classes, or rowsOfEntry() could mark no row
    // as required. The caller's own spelling is kept if the name is there.
    if (!containsIgnoreCase(names, QStringLiteral("ObjectClass")))
        out.append(QStringLiteral("ObjectClass"));
    return out;
}

QList<AttributeRow> EntryReader::rowsOfAttributes(const QList<AttributeRow> &rows, const QStringList &names)
{
    QList<AttributeRow> out;
    for (const AttributeRow &row : rows) {
        // Here case counts, and so do options: "cn" does not select a row named "CN" or
        // "cn;lang-en".
        if (names.contains(row.attributeName))
            out.append(row);
    }
    return out;
}

void EntryReader::sortRows(QList<AttributeRow> &rows)
{
    // The order is that of AttributeRow's operator<. A stable sort keeps rows that compare equal
    // in the order they were added.
    std::stable_sort(rows.begin(), rows.end());
}
