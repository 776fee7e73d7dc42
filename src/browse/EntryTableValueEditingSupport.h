#pragma once

#include "browse/AttributeValueEditingSupport.h"
#include "browse/EntryDialogRequest.h"
#include "ldap/LdapModification.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class DirectoryBrowser;
class EntryTableView;
class MultiEntryModifyJob;

// The Value column of the entry Table View: an edited value is written to
// the shown entry in one modify request (MultiEntryModifyJob): a value typed
// into an empty or new row is one ADD, a changed value a DELETE of the old
// value then an ADD of the new one. A cleared cell or the same text sends
// nothing (values go only through Delete). The table then shows the entry
// as the server holds it; after an error it keeps the old value.
class EntryTableValueEditingSupport : public AttributeValueEditingSupport
{
    Q_OBJECT
public:
    explicit EntryTableValueEditingSupport(DirectoryBrowser *browser);
    // Any view with an entry table: its session and context, owner (the
    // parent, whose window the jobs open over), the DN the table shows, and
    // how the view reads that entry again after a change.
    EntryTableValueEditingSupport(DirectorySession *session, const BrowseContext &context, QWidget *owner,
                                  EntryTableView *table, std::function<QString()> shownDn,
                                  std::function<void(const QString &)> reload);

    // One ADD of the new row's value.
    MultiEntryModifyJob *replaceAttributeValue(const AttributeRow &newRow);
    // The DELETE of the old row's value (of the whole attribute when it is
    // single-valued), then the ADD of the new row's value.
    MultiEntryModifyJob *changeAttributeValue(const AttributeRow &oldRow, const AttributeRow &newRow);
    // One request with a DELETE per stored row (the value of a multi-valued
    // attribute, else the whole attribute); rows not stored yet are skipped.
    // objectClass values among them go through the object class remover,
    // which also deletes the attributes no remaining class allows; the
    // other DELETEs travel in its request.
    MultiEntryModifyJob *deleteValues(const QList<AttributeRow> &rows);

    // Removes classes from the entry of the request with the attributes only
    // they allowed, extra in the same request (the objectClass dialog's
    // preset form; the program installs it at start-up).
    using ObjectClassRemover = std::function<MultiEntryModifyJob *(
        const EntryDialogRequest &request, const QStringList &classNames, const QList<LdapModification> &extra)>;
    static inline ObjectClassRemover objectClassRemover;
    // The request for a dialog on the entry the table shows.
    EntryDialogRequest dialogRequest() const;

protected:
    QVariant getValue(const AttributeRow &row) override;
    void storeValue(const AttributeRow &row, const QVariant &value) override;

private:
    // With a row: the edited value's texts, and the row selected afterwards.
    MultiEntryModifyJob *startModify(const QList<LdapModification> &modifications,
                                     const std::optional<AttributeRow> &newRow);

    QPointer<QWidget> m_owner;
    QPointer<EntryTableView> m_table;
    std::function<QString()> m_shownDn;
    std::function<void(const QString &)> m_reload;
    // The row as it was when its edit started; one store uses it up.
    std::optional<AttributeRow> m_editCopy;
};
