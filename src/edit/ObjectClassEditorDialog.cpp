/*
 * Lets the user move object classes between an available and a selected list and sends the
 * resulting change as a modify job. Two pages take turns in one window: the class page and, when
 * the new classes need values the entry lacks, a page to enter them. The moves are mirrored into
 * m_availableNames and m_changes, so the selection outlives the widgets, which are deleted at a
 * page change. Both pages submit through submit and then apply; removeClasses drives the same
 * lists and apply from code, without showing the window.
 */
#include "edit/ObjectClassEditorDialog.h"

#include "browse/MultiEntryModifyJob.h"
#include "edit/AttributeValueTable.h"
#include "edit/CreationDialogParts.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "schema/SchemaCache.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace CreationDialogParts;

namespace {

// A null session gives a lookup without a schema, so the constructor can call this in its
// initializer list without a check of its own.
AttributeTypeLookup lookupOf(DirectorySession *session, const BrowseContext &context)
{
    return AttributeTypeLookup(session ? session->schemaCache() : nullptr, context.settings);
}

} // namespace

ObjectClassEditorDialog::ObjectClassEditorDialog(QWidget *parent, DirectorySession *session,
                                                 const BrowseContext &context, const QList<AttributeRow> &entryRows,
                                                 const QString &dn, std::function<void(const QString &dn)> reload)
    : EntryEditDialogBase(parent)
    , m_session(session)
    , m_context(context)
    , m_entryRows(entryRows)
    , m_dn(dn)
    , m_reload(std::move(reload))
    , m_changes(session ? session->schemaCache() : nullptr, lookupOf(session, context), entryRows)
{
    // Closing deletes the dialog, so it has to live on the heap; removeClasses, which keeps one on
    // the stack, switches this off again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Add/Remove objectClass"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/VantrelAdminIcon_16x16.ico")));
    resize(556, 600);
    WindowPlacement::centreOnPrimaryScreen(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    const HeaderBand header = headerBand(this, QStringLiteral("images/AddRemoveObjectClass_48x48.gif"));
    m_title = header.title;
    m_description = header.description;
    layout->addWidget(header.band);
    m_pageLayout = new QVBoxLayout;
    layout->addLayout(m_pageLayout, 1);
    if (SchemaCache *schema = session ? session->schemaCache() : nullptr)
        m_availableNames = schema->getObjectClassNames();
    buildClassPage(false);
}

// Both pages are built into a fresh m_page, which owns their widgets, so deleting it removes the
// old page in one go.
void ObjectClassEditorDialog::clearPage()
{
    delete m_page;
    m_page = new QWidget(this);
    m_pageLayout->addWidget(m_page);
    // These pointed into the deleted page. Null also tells the other methods which page is up:
    // moveSelected returns when the lists are null, and submit takes the required page's route
    // when m_requiredTable is set.
    m_available = m_selected = m_availableAttributes = m_selectedAttributes = nullptr;
    m_availableCounter = m_selectedCounter = nullptr;
    m_action = nullptr;
    m_requiredTable = nullptr;
}

// With preserved true the lists are filled from m_availableNames and m_changes as the last move
// left them; with false the moves are dropped and both start again from the entry and the schema.
void ObjectClassEditorDialog::buildClassPage(bool preserved)
{
    clearPage();
    m_title->setText(QStringLiteral("ObjectClasses"));
    m_description->setText(QStringLiteral("In order to add, select and move the object classes to right. \n"
                                          "To Remove select and move them to left"));
    auto *layout = new QVBoxLayout(m_page);
    layout->addWidget(separator(m_page));
    auto *grid = new QGridLayout;
    m_availableCounter = new QLabel(m_page);
    m_selectedCounter = new QLabel(m_page);
    grid->addWidget(m_availableCounter, 0, 0);
    grid->addWidget(m_selectedCounter, 0, 2);
    m_available = new QListWidget(m_page);
    m_available->setToolTip(QStringLiteral("List of Available Classes"));
    m_selected = new QListWidget(m_page);
    m_selected->setToolTip(QStringLiteral("List of Selected Classes"));
    for (QListWidget *list : {m_available, m_selected})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *moves = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral(">>"), m_page);
    auto *remove = new QPushButton(QStringLiteral("<<"), m_page);
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch();
    grid->addWidget(m_available, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_selected, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Selection Attribute List:"), m_page), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selection Attribute List:"), m_page), 2, 2);
    m_availableAttributes = new QListWidget(m_page);
    m_availableAttributes->setToolTip(
        QStringLiteral("Displays the list of Attributes for the available classes selection, \n"
                       " if mulitple classes are seleted it will display the combine list of attributes"));
    m_selectedAttributes = new QListWidget(m_page);
    for (QListWidget *list : {m_availableAttributes, m_selectedAttributes}) {
        list->setMaximumHeight(80);
        list->setBackgroundRole(QPalette::Window);
    }
    grid->addWidget(m_availableAttributes, 3, 0);
    grid->addWidget(m_selectedAttributes, 3, 2);
    layout->addLayout(grid, 1);

    if (!preserved) {
        m_changes.setSelected(m_changes.entryClasses());
        if (SchemaCache *schema = m_session ? m_session->schemaCache() : nullptr)
            m_availableNames = schema->getObjectClassNames();
        // A class the entry has belongs on the selected side, so it is taken out of the available
        // names. With top, person and device in the schema and top and person in the entry, device
        // alone stays available.
        for (const QString &c : m_changes.entryClasses())
            m_availableNames.removeAll(c);
    }
    m_available->addItems(m_availableNames);
    m_selected->addItems(m_changes.selected());

    layout->addWidget(separator(m_page));
    // The Reset button comes first in the returned list, ahead of the two named in the braces,
    // hence the indexes below. The empty text is the action button's, which updateAction fills in.
    const QList<QPushButton *> buttons =
        addButtonRow(layout, m_page, {QString(), QStringLiteral("   Cancel   ")}, QStringLiteral("Reset"));
    QPushButton *resetButton = buttons[0];
    m_action = buttons[1];
    QPushButton *cancel = buttons[2];
    // Push buttons in a dialog are auto-default, so Enter could otherwise trigger a move of
    // classes.
    for (QPushButton *b : {add, remove})
        b->setAutoDefault(false);

    connect(add, &QPushButton::clicked, this, [this] { moveSelected(true); });
    connect(remove, &QPushButton::clicked, this, [this] { moveSelected(false); });
    connect(resetButton, &QPushButton::clicked, this, &ObjectClassEditorDialog::reset);
    connect(m_action, &QPushButton::clicked, this, [this] { submit(); });
    connect(cancel, &QPushButton::clicked, this, &ObjectClassEditorDialog::closeDialog);
    connect(m_available, &QListWidget::itemSelectionChanged, this,
            [this] { showAttributes(m_available, m_availableAttributes); });
    connect(m_selected, &QListWidget::itemSelectionChanged, this,
            [this] { showAttributes(m_selected, m_selectedAttributes); });
    // Has to come after m_action is assigned and the selection is settled, because the button's
    // text depends on both.
    updateAction();
    updateCounters();
}

void ObjectClassEditorDialog::showAttributes(QListWidget *list, QListWidget *target)
{
    target->clear();
    SchemaCache *schema = m_session ? m_session->schemaCache() : nullptr;
    if (!schema)
        return;
    // The lists of several selected classes are simply put one after another, required names
    // before optional ones for each class, so an attribute that two classes share appears twice.
    for (const QListWidgetItem *item : list->selectedItems()) {
        target->addItems(schema->getObjectClassKeyValues(item->text(), QStringLiteral("Required")));
        target->addItems(schema->getObjectClassKeyValues(item->text(), QStringLiteral("Optional")));
    }
}

void ObjectClassEditorDialog::moveSelected(bool toSelected)
{
    QListWidget *from = toSelected ? m_available : m_selected;
    QListWidget *to = toSelected ? m_selected : m_available;
    if (!from)
        return;
    // selectedItems returns a list of its own, so deleting items inside the loop does not disturb
    // the iteration. Deleting an item also takes it out of its widget.
    for (QListWidgetItem *item : from->selectedItems()) {
        to->addItem(item->text());
        delete item;
    }
    // The names are read back from the widgets before updateAction runs, because it works out the
    // required attributes from m_changes.
    m_availableNames = itemTexts(m_available);
    m_changes.setSelected(itemTexts(m_selected));
    updateAction();
    updateCounters();
}

void ObjectClassEditorDialog::updateAction()
{
    // submit relies on this flag to choose between sending and showing the required page, so it
    // must be refreshed after every change of the selection; the button's text follows the same
    // answer.
    m_requiredNeeded = !m_changes.requiredRows().isEmpty();
    if (m_action)
        m_action->setText(m_requiredNeeded ? QStringLiteral("Next >>") : QStringLiteral("   Submit   "));
}

void ObjectClassEditorDialog::updateCounters()
{
    // The labels and lists are used without a null check, so this may run only while the class
    // page is up.
    m_availableCounter->setText(QStringLiteral("Available Classes (") + QString::number(m_available->count()) +
                                QStringLiteral(") :"));
    m_selectedCounter->setText(QStringLiteral("Selected Classes (") + QString::number(m_selected->count()) +
                               QStringLiteral(") :"));
}

void ObjectClassEditorDialog::reset()
{
    buildClassPage(false);
}

void ObjectClassEditorDialog::backToClassPage()
{
    // The required page's table is deleted with its page, so values typed there are gone; the
    // moved classes stay.
    buildClassPage(true);
}

void ObjectClassEditorDialog::buildRequiredPage()
{
    clearPage();
    m_title->setText(QStringLiteral("Required Attributes"));
    m_description->setText(QStringLiteral("Please provide value for the must attributes"));
    auto *layout = new QVBoxLayout(m_page);
    layout->addWidget(separator(m_page));
    m_requiredTable = new AttributeValueTable(m_session, m_context, m_page);
    // The rows are worked out again from the current selection, so the table matches the classes
    // just chosen.
    m_requiredTable->setRows(m_changes.requiredRows());
    layout->addWidget(m_requiredTable, 1);
    layout->addWidget(separator(m_page));
    const QList<QPushButton *> buttons = addButtonRow(
        layout, m_page,
        {QStringLiteral("   << Back   "), QStringLiteral("   Submit   "), QStringLiteral("   Cancel   ")});
    QPushButton *back = buttons[0];
    m_action = buttons[1];
    QPushButton *cancel = buttons[2];
    connect(back, &QPushButton::clicked, this, &ObjectClassEditorDialog::backToClassPage);
    connect(m_action, &QPushButton::clicked, this, [this] { submit(); });
    connect(cancel, &QPushButton::clicked, this, &ObjectClassEditorDialog::closeDialog);
}

MultiEntryModifyJob *ObjectClassEditorDialog::submit()
{
    // The table is tested before m_requiredNeeded, which is still true on the required page; the
    // other way round, Submit would just build that page again.
    if (m_requiredTable) {
        QList<LdapModification> request;
        try {
            request = m_changes.requiredPageRequest(m_requiredTable->rows());
        } catch (const LdapException &e) {
            // The page stays up with its table untouched, so the user can fill in the missing
            // value and submit again.
            ErrorReporter::showErrorDialog(this, QStringLiteral("Error Adding/Removing Object Classes"),
                                           e.serverMessage(), std::current_exception());
            return nullptr;
        }
        return apply(request);
    }
    if (m_requiredNeeded) {
        buildRequiredPage();
        // Null here means that nothing has been sent yet, not that something failed.
        return nullptr;
    }
    return apply(m_changes.classPageRequest());
}

MultiEntryModifyJob *ObjectClassEditorDialog::apply(const QList<LdapModification> &modifications)
{
    const QList<LdapModification> request = ObjectClassChanges::withExtra(modifications, m_extra);
    // With no class moved and no extra modification there is nothing to send, so no job is created
    // and the window stays as it is.
    if (request.isEmpty())
        return nullptr;
    QWidget *over = QApplication::activeWindow() ? QApplication::activeWindow() : parentWidget();
    // The job is given this dialog only while it is visible. The one in removeClasses is never
    // shown and is destroyed on return, so a pointer to it would dangle.
    auto *job = new MultiEntryModifyJob(over, request, m_session, m_dn, MultiEntryModifyJob::objectClassTexts(),
                                        isVisible() ? this : nullptr);
    // The job is the connection's context, not the dialog, so the reload still runs if the dialog
    // is deleted before the job reports. The callback is copied into the connection.
    if (m_reload)
        connect(job, &MultiEntryModifyJob::entryModified, job, m_reload);
    return job;
}

MultiEntryModifyJob *ObjectClassEditorDialog::removeClasses(QWidget *parent, DirectorySession *session,
                                                            const BrowseContext &context,
                                                            const QList<AttributeRow> &entryRows, const QString &dn,
                                                            const QStringList &classNames,
                                                            const QList<LdapModification> &extra,
                                                            std::function<void(const QString &dn)> reload)
{
    // An unseen dialog is built for its lists, so that removing classes from code follows the same
    // path as moving them by hand.
    ObjectClassEditorDialog dialog(parent, session, context, entryRows, dn, std::move(reload));
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.m_extra = extra;
    for (const QString &name : classNames) {
        // Without this, items still selected would move along with the named class. The lookup
        // below ignores case, and a name that is not in the list moves nothing.
        dialog.m_selected->clearSelection();
        for (QListWidgetItem *item : dialog.m_selected->findItems(name, Qt::MatchFixedString))
            item->setSelected(true);
        dialog.moveSelected(false);
    }
    try {
        // Goes straight to the class page's request, without the required page and whatever
        // m_requiredNeeded says. The job returned outlives the local dialog.
        return dialog.apply(dialog.m_changes.classPageRequest());
    } catch (const std::exception &) {
        // The message is shown over parent, since the local dialog was never on screen.
        ErrorReporter::showErrorDialog(parent, QStringLiteral("Error"), UiHandoff::exceptionMessage(std::current_exception()),
                                       std::current_exception());
        return nullptr;
    }
}

void ObjectClassEditorDialog::closeDialog()
{
    close();
}
