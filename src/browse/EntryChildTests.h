#pragma once

#include "ldap/LdapEntry.h"

#include <QList>

#include <exception>
#include <optional>

class LdapConnection;
class LdapSearchResults;
class SubtreeOperation;
struct SubtreeSession;

// Whether an entry has children, from the operational attributes
// "entryFlags" (bit 4) and "hasSubordinates" that a one-level read asks for.
class EntryChildTests
{
public:
    EntryChildTests() = delete;

    // "entryFlags" decides alone when present (a value that is not a decimal
    // number means no children); else "hasSubordinates" read as a Boolean;
    // an entry about which the server says nothing is a leaf.
    static bool hasChildren(const LdapEntry &entry);
    // The server said whether the entry has children.
    static bool hasChildInfo(const LdapEntry &entry);
    // The entries of a search in the order they came. An error while reading
    // (such as the size limit) ends the list: it goes to standard error and
    // the entries read so far are returned.
    static QList<LdapEntry> collectEntries(LdapSearchResults &results);
    // The same, handing the error that ended the list to the caller (null
    // when the list is whole).
    static QList<LdapEntry> collectEntries(LdapSearchResults &results, std::exception_ptr &cut);

    // The children of dn with only their two child attributes, under the
    // session's constraints (so at most its maximum results). A failed
    // request is reported through the session and gives nothing. With cut,
    // an error that ended the level early (the size limit) comes back there
    // instead of going to standard error only.
    static std::optional<QList<LdapEntry>> readChildLevel(LdapConnection &connection, const QString &dn,
                                                          const SubtreeSession &session,
                                                          SubtreeOperation &operation,
                                                          std::exception_ptr *cut = nullptr);
};
