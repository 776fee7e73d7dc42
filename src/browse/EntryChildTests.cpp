/*
 * Reads the entries one level below a DN and tells from an entry's attributes whether it has
 * children. A read that breaks off keeps what had arrived: collectEntries() stores the exception
 * instead of throwing it, and readChildLevel() passes it on through cut.
 */
#include "browse/EntryChildTests.h"

#include "connections/StaticText.h"
#include "browse/SubtreeOperation.h"
#include "ldap/LdapConnection.h"
#include "schema/StringComparator.h"

#include <QDebug>

namespace {

const QString kEntryFlags = QStringLiteral("entryFlags");
const QString kHasSubordinates = QStringLiteral("hasSubordinates");

} // namespace

// When entryFlags is present it decides alone, and hasSubordinates is not looked at, even if the
// flags are not a number. With neither attribute the answer is false; hasChildInfo() tells that
// case from a real "no".
bool EntryChildTests::hasChildren(const LdapEntry &entry)
{
    if (const LdapAttribute *flags = entry.attribute(kEntryFlags)) {
        bool ok = false;
        const int value = flags->stringValue().trimmed().toInt(&ok, 10);
        // Tests a single bit: 6 has it set and gives true, 3 does not and gives false.
        return ok && (value & 4) != 0;
    }
    if (const LdapAttribute *subordinates = entry.attribute(kHasSubordinates))
        return StringComparator::equalsIgnoreCase(subordinates->stringValue(), u"true");
    return false;
}

bool EntryChildTests::hasChildInfo(const LdapEntry &entry)
{
    return entry.attribute(kHasSubordinates) || entry.attribute(kEntryFlags);
}

// Drops the reason for a break, so the caller cannot tell a partial list from a full one.
QList<LdapEntry> EntryChildTests::collectEntries(LdapSearchResults &results)
{
    std::exception_ptr cut;
    return collectEntries(results, cut);
}

QList<LdapEntry> EntryChildTests::collectEntries(LdapSearchResults &results, std::exception_ptr &cut)
{
    QList<LdapEntry> entries;
    // Cleared first, so null afterwards means that the results were read to their end.
    cut = nullptr;
    try {
        while (results.hasMore())
            entries.append(results.next());
    } catch (const LdapException &e) {
        qWarning().noquote() << e.description();
        cut = std::current_exception();
    }
    return entries;
}

std::optional<QList<LdapEntry>> EntryChildTests::readChildLevel(LdapConnection &connection, const QString &dn,
                                                                const SubtreeSession &session,
                                                                SubtreeOperation &operation,
                                                                std::exception_ptr *cut)
{
    // An alias among the children is itself a child: followed, it would
    // bring the entries it names into the walk.
    LdapSearchConstraints constraints = session.constraints;
    constraints.dereference = LdapSearchConstraints::DerefNever;
    try {
        LdapSearchResults results = connection.search(dn, LdapConnection::ScopeOneLevel,
                                                      StaticText::defaultsearchFilter, StaticText::attrs, false,
                                                      constraints);
        std::exception_ptr ended;
        QList<LdapEntry> entries = collectEntries(results, ended);
        if (cut)
            *cut = ended;
        return entries;
    } catch (const LdapException &e) {
        if (session.reportError)
            session.reportError(e, operation);
        // No value means that the search itself failed; an empty list means that it ran but gave
        // no entries, with cut telling whether it broke off.
        return std::nullopt;
    }
}
