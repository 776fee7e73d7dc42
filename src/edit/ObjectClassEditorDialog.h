#pragma once

#include "browse/AttributeRow.h"
#include "browse/BrowseContext.h"
#include "browse/EntryEditDialogBase.h"
#include "edit/ObjectClassChanges.h"

#include <QPointer>

#include <functional>
#include <memory>

class AttributeValueTable;
class DirectorySession;
class MultiEntryModifyJob;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// "Add/Remove objectClass": the classes of one existing entry, moved
// between the schema's classes and the entry's. Submit sends the class
// changes with the attributes only removed classes allowed (deleted whole);
// when new classes bring required attributes the entry lacks, "Next >>"
// asks for their values first. One modify request, through the modify job,
// which closes the dialog once the server took it.
class ObjectClassEditorDialog : public EntryEditDialogBase
{
    Q_OBJECT
public:
    // reload: reads the entry again after the change (the Table View).
    ObjectClassEditorDialog(QWidget *parent, DirectorySession *session, const BrowseContext &context,
                            const QList<AttributeRow> &entryRows, const QString &dn,
                            std::function<void(const QString &dn)> reload = {});

    // The preset form (the Table View's Delete of objectClass values): the
    // classes named leave the entry with the attributes only they allowed,
    // and extra (the other values deleted) goes in the same request. Shows
    // no window; returns the job, null when there is nothing to send.
    static MultiEntryModifyJob *removeClasses(QWidget *parent, DirectorySession *session,
                                              const BrowseContext &context, const QList<AttributeRow> &entryRows,
                                              const QString &dn, const QStringList &classNames,
                                              const QList<LdapModification> &extra,
                                              std::function<void(const QString &dn)> reload = {});

    void closeDialog() override;

    QListWidget *availableList() const { return m_available; }
    QListWidget *selectedList() const { return m_selected; }
    QPushButton *actionButton() const { return m_action; }
    AttributeValueTable *requiredTable() const { return m_requiredTable; }
    bool onRequiredPage() const { return m_requiredTable != nullptr; }
    ObjectClassChanges &changes() { return m_changes; }

    // The buttons' steps.
    void moveSelected(bool toSelected);
    void reset();
    // Submit or "Next >>" on the class page, Submit on the required page;
    // the job started, or null.
    MultiEntryModifyJob *submit();
    void backToClassPage();

private:
    void buildClassPage(bool preserved);
    void buildRequiredPage();
    void updateAction();
    void updateCounters();
    void showAttributes(QListWidget *list, QListWidget *target);
    MultiEntryModifyJob *apply(const QList<LdapModification> &modifications);
    void clearPage();

    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
    QList<AttributeRow> m_entryRows;
    QString m_dn;
    std::function<void(const QString &dn)> m_reload;
    ObjectClassChanges m_changes;
    QList<LdapModification> m_extra;
    QStringList m_availableNames;
    bool m_requiredNeeded = false;

    QLabel *m_title;
    QLabel *m_description;
    QVBoxLayout *m_pageLayout;
    QWidget *m_page = nullptr;
    QListWidget *m_available = nullptr;
    QListWidget *m_selected = nullptr;
    QListWidget *m_availableAttributes = nullptr;
    QListWidget *m_selectedAttributes = nullptr;
    QLabel *m_availableCounter = nullptr;
    QLabel *m_selectedCounter = nullptr;
    QPushButton *m_action = nullptr;
    AttributeValueTable *m_requiredTable = nullptr;
};
