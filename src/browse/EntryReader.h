#pragma once

#include "browse/AttributeRow.h"
#include "browse/AttributeTypeLookup.h"
#include "ldap/LdapEntry.h"
#include "ldap/LdapSearchConstraints.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class BackgroundJob;
class DirectorySession;
class LatestRequest;
class LdapAttribute;
class LdapConnection;
class SessionRequest;

// The counts of the last entry read: the attribute names its classes
// require and allow, and the rows made.
struct EntryReadCounts
{
    int required = 0;
    int optional = 0;
    int rows = 0;

    // The status line's form: " required : optional : rows".
    QString statusText() const;
};

// What a base read of one entry brought: the entries, the server's refusal
// (no such object, no access), or the failure of the request itself or of
// the connection (client result codes, such as a bad filter or a lost
// server).
struct EntryFetch
{
    QList<LdapEntry> entries;
    std::exception_ptr refusal;
    std::exception_ptr failure;
};

// Reads one entry into the rows of an attribute table: one row per value,
// decoded for the attribute's value editor, with its Type text and Required
// mark, and one empty row for every attribute the entry's classes allow but
// the entry lacks; objectClass rows first, then required, valued and empty
// rows, names alphabetically.
//
// The session tab keeps one per session and shows the counts in the status
// line; it hands over the connection, and the schema and settings through
// the lookup. readEntryRows() blocks the thread that calls it; a view reads
// with startRead() on a worker and makes its rows with rowsOf() when the
// entry has come.
class EntryReader
{
public:
    EntryReader(LdapConnection &connection, const AttributeTypeLookup &lookup)
        : m_connection(connection), m_lookup(lookup)
    {
    }

    // A base search of dn with the filter, asking for the attributes, under
    // the session's constraints of the moment. A server result other than
    // success (no such object, a referral) gives no rows; a failure of the
    // request itself or of the connection (client result codes, such as a bad
    // filter or a lost server) reaches the caller.
    QList<AttributeRow> readEntryRows(const QString &dn, const QString &filter, const QStringList &attributes,
                                      const LdapSearchConstraints &constraints);

    // The read of readEntryRows() without the rows, for a worker: the
    // search goes to job (when given), so that its Cancel abandons it.
    static EntryFetch fetchEntry(LdapConnection &connection, const QString &dn, const QString &filter,
                                 const QStringList &attributes, const LdapSearchConstraints &constraints,
                                 BackgroundJob *job = nullptr);
    // The rows of a fetch, kept as the last read's (rows, counts, refusal);
    // a failure is raised.
    QList<AttributeRow> rowsOf(const EntryFetch &fetch);
    // Reads the entry at dn with the session's filter and the entry
    // attributes on a worker, as slot's latest request, and hands what came
    // to shown on the user-interface thread (only while the view, its
    // session and the request's place as its latest hold).
    static SessionRequest *startRead(LatestRequest *slot, DirectorySession *session, const QString &dn,
                                     const LdapSearchConstraints &constraints,
                                     std::function<void(const EntryFetch &fetch)> shown);

    // Why the last read gave no rows when the server refused it (no such
    // object, no access); null when it answered.
    std::exception_ptr lastRefusal() const { return m_refusal; }

    // The rows of the entry read last; value editing replaces them.
    const QList<AttributeRow> &entryRows() const { return m_rows; }
    void setEntryRows(const QList<AttributeRow> &rows) { m_rows = rows; }
    const EntryReadCounts &counts() const { return m_counts; }

    const AttributeTypeLookup &lookup() const { return m_lookup; }

    // The rows of one entry, unsorted, adding to the counts.
    static QList<AttributeRow> rowsOfEntry(const LdapEntry &entry, const AttributeTypeLookup &lookup,
                                           EntryReadCounts &counts);
    // Each value decoded as UTF-8 appended to list, skipping values already there.
    static void decodeValues(const LdapAttribute &attribute, QStringList &list);
    // A copy of names with "ObjectClass" appended unless some name is it (ignoring case).
    static QStringList withObjectClassName(const QStringList &names);
    // The rows whose attribute name is one of names (exactly), in row order.
    static QList<AttributeRow> rowsOfAttributes(const QList<AttributeRow> &rows, const QStringList &names);
    // Rows in the attribute-row order, rows that compare equal kept as read.
    static void sortRows(QList<AttributeRow> &rows);

private:
    LdapConnection &m_connection;
    AttributeTypeLookup m_lookup;
    QList<AttributeRow> m_rows;
    EntryReadCounts m_counts;
    std::exception_ptr m_refusal;
};
