/*
 * Shows one entry's timestamps, size, attribute counts and URL on a form, with a second tab for
 * its group membership. openFor starts the read and returns; when the read ends, its callback
 * turns the fetch into attribute rows and, only if that succeeds, builds the dialog and runs it
 * modally. The constructor fills the form from those rows alone, without another read. The
 * membership tab is given the session and the DN instead, because it gets its list from the
 * directory itself.
 */
#include "edit/EntryPropertiesDialog.h"

#include "browse/AttributeTypeLookup.h"
#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "edit/GroupMembersTab.h"
#include "edit/MemberOfTab.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "ldap/LdapUrl.h"
#include "session/DirectorySession.h"
#include "session/LatestRequest.h"
#include "session/SessionLog.h"
#include "ui/ErrorReporter.h"

#include <QFormLayout>
#include <QTabWidget>

namespace {

// Compares names ignoring case, as LDAP attribute names are case-insensitive. The first matching
// row wins; with no match the result is an empty string, so the form shows a blank field rather
// than leaving the line out.
QString valueOf(const QList<AttributeRow> &rows, const QString &name)
{
    for (const AttributeRow &row : rows) {
        if (QString::compare(row.attributeName, name, Qt::CaseInsensitive) == 0)
            return row.valueText;
    }
    return {};
}

} // namespace

EntryPropertiesDialog::EntryPropertiesDialog(QWidget *parent, const QString &dn, const QList<AttributeRow> &rows,
                                             DirectorySession *session, const BrowseContext &context, int subentries,
                                             std::function<void()> refresh)
    : PropertiesDialogFrame(parent, QStringLiteral("Entry Properties"), QSize(531, 591))
{
    QFormLayout *form = addGeneralTab(QStringLiteral("images/Entry_Properties_32x32.gif"));
    addField(form, QStringLiteral("Create Timestamp:"), valueOf(rows, QStringLiteral("createTimeStamp")));
    // The names are DNs: shown as the tree shows them.
    const auto nameOf = [&rows](const QString &attribute) { return LdapDn::displayForm(valueOf(rows, attribute)); };
    addField(form, QStringLiteral("Creator's Name:"), nameOf(QStringLiteral("creatorsName")));
    addField(form, QStringLiteral("Modify Timestamp:"), valueOf(rows, QStringLiteral("modifyTimeStamp")));
    addField(form, QStringLiteral("Modifier's Name"), nameOf(QStringLiteral("modifiersName")));
    qint64 size = 0;
    int required = 0;
    // One pass gathers both sums. Optional is not counted but derived below as total minus
    // required: 12 rows with 4 required show 4, 8 and 12.
    for (const AttributeRow &row : rows) {
        size += row.size;
        required += row.required ? 1 : 0;
    }
    addField(form, QStringLiteral("Entry Size:"), QString::number(size) + QStringLiteral(" bytes"));
    // Zero is a real count and shows as "0"; only a negative value, such as the default -1, shows
    // "Not Checked".
    addField(form, QStringLiteral("Subentries:"),
             subentries < 0 ? QStringLiteral("Not Checked") : QString::number(subentries));
    addField(form, QStringLiteral("No. of Req. Attributes:"), QString::number(required));
    addField(form, QStringLiteral("No. of Opt. Attributes:"), QString::number(rows.size() - required));
    addField(form, QStringLiteral("Total No. of Attributes:"), QString::number(rows.size()));
    addField(form, QStringLiteral("URL:  "), entryUrl(session, dn));

    // One tab, so that one worker at a time reads on the connection.
    if (isGroup(rows))
        tabs()->addTab(new GroupMembersTab(session, context, dn, refresh, tabs()), QStringLiteral("Add/Remove Members"));
    else
        tabs()->addTab(new MemberOfTab(session, context, dn, refresh, tabs()), QStringLiteral("Member of"));
}

// Looks on past objectClass rows that name no group class, so a group class in a later row still
// counts. An empty list gives false, which selects the "Member of" tab.
bool EntryPropertiesDialog::isGroup(const QList<AttributeRow> &rows)
{
    for (const AttributeRow &row : rows) {
        if (QString::compare(row.attributeName, QLatin1String("objectClass"), Qt::CaseInsensitive) == 0
            && EntryEditHelper::isGroupClass(row.valueText))
            return true;
    }
    return false;
}

QString EntryPropertiesDialog::entryUrl(const DirectorySession *session, const QString &dn)
{
    const ConnectionDO *record = session ? session->connection().get() : nullptr;
    // Without a session or a connection record the URL still carries the DN, with an empty host
    // and port 0.
    if (!record)
        return LdapUrl(QString(), 0, dn).toString();
    return LdapUrl(record->getHostName(), record->getPort().toInt(), dn, record->isSsl()).toString();
}

void EntryPropertiesDialog::openFor(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                                    const QString &dn, int subentries, std::function<void()> refresh)
{
    if (!session || !session->ldapConnection())
        return;
    // One read at a time for the window: a newer Properties abandons the one before.
    const QString slotName = QStringLiteral("entryPropertiesRead");
    // The slot is kept as a named direct child of the window, so the next call finds the same
    // LatestRequest. A fresh slot for each call would know nothing of the earlier read and could
    // not abandon it.
    auto *slot = parent ? parent->findChild<LatestRequest *>(slotName, Qt::FindDirectChildrenOnly) : nullptr;
    if (!slot) {
        slot = new LatestRequest(parent);
        slot->setObjectName(slotName);
    }
    // The window and the session can both be destroyed while the read runs, so the callback holds
    // guarded pointers. A lost session ends it quietly; a lost window only leaves the dialog
    // without a parent.
    QPointer<QWidget> owner(parent);
    QPointer<DirectorySession> readFor(session);
    EntryReader::startRead(
        slot, session, dn, session->readConstraints(context.maxResults()),
        [owner, readFor, context, dn, subentries, refresh = std::move(refresh)](const EntryFetch &fetch) {
            if (!readFor)
                return;
            EntryReader reader(*readFor->ldapConnection(), AttributeTypeLookup(readFor->schemaCache(), context.settings));
            QList<AttributeRow> rows;
            try {
                rows = reader.rowsOf(fetch);
                // rowsOf can return normally while the reader keeps a refusal aside. Rethrowing it
                // here sends it to the same handler as a thrown failure, so the dialog does not
                // open on those rows.
                if (std::exception_ptr refusal = reader.lastRefusal())
                    std::rethrow_exception(refusal);
            } catch (const LdapException &) {
                ErrorReporter::reportError(owner, readFor->sessionLog(), std::current_exception(),
                                           QStringLiteral("Error occured while reading the entry"),
                                           QStringLiteral("Error"));
                return;
            }
            EntryPropertiesDialog dialog(owner, dn, rows, readFor, context, subentries, refresh);
            // exec runs its own event loop, so the callback stays here, and the stack dialog
            // lives, until the user closes it.
            dialog.exec();
        });
}
