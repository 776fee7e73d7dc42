#include "browse/EntryTableMenu.h"

#include "browse/AttributePropertiesDialog.h"
#include "browse/DeleteMoveConfirmDialog.h"
#include "browse/DirectoryBrowser.h"
#include "browse/EntryTableValueEditingSupport.h"
#include "browse/EntryTableView.h"
#include "browse/MultiEntryModifyJob.h"
#include "connections/SettingsStore.h"
#include "schema/SchemaCache.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

enum CopyWhat { CopyName, CopyValue, CopyText };

} // namespace

QString EntryTableMenu::editorImage(const QString &editorName)
{
    static const QMap<QString, QString> images{
        {QStringLiteral("Text Editor"), QStringLiteral("images/TextEditor_16x16.gif")},
        {QStringLiteral("Boolean Editor"), QStringLiteral("images/BooleanEditor_16x16.gif")},
        {QStringLiteral("DN Editor"), QStringLiteral("images/DnEditor_16x16.gif")},
        {QStringLiteral("File/Hex Dialog"), QStringLiteral("images/FileEditor_16x16.gif")},
        {QStringLiteral("Image Editor"), QStringLiteral("images/ImageEditor_16x16.gif")},
        {QStringLiteral("Integer Editor"), QStringLiteral("images/NumberEditor_16x16.gif")},
        {QStringLiteral("Password Editor"), QStringLiteral("images/PasswordEditor_16x16.gif")},
        {QStringLiteral("Generalized Time Editor"), QStringLiteral("images/GeneralizedTimeEditor_16x16.gif")},
    };
    return images.value(editorName);
}

const QList<std::pair<QString, QString>> &EntryTableMenu::editorItems()
{
    static const QList<std::pair<QString, QString>> items{
        {QStringLiteral("Text Editor"), QStringLiteral("Text")},
        {QStringLiteral("Boolean Editor"), QStringLiteral("Boolean")},
        {QStringLiteral("DN Editor"), QStringLiteral("DN")},
        {QStringLiteral("File/Hex Dialog"), QStringLiteral("Binary")},
        {QStringLiteral("Image Editor"), QStringLiteral("jpegPhoto")},
        {QStringLiteral("Integer Editor"), QStringLiteral("Integer")},
        {QStringLiteral("Password Editor"), QStringLiteral("Password")},
        {QStringLiteral("Generalized Time Editor"), QStringLiteral("Generalized Time")},
    };
    return items;
}

EntryTableMenu::EntryTableMenu(DirectoryBrowser *browser, EntryTableValueEditingSupport *editing)
    : EntryTableMenu(
          browser->table(), browser->context(), editing, [browser] { return browser->currentDn(); },
          [browser](const QString &dn) { browser->reloadEntry(dn); })
{
}

EntryTableMenu::EntryTableMenu(EntryTableView *table, const BrowseContext &context,
                               EntryTableValueEditingSupport *editing, std::function<QString()> shownDn,
                               std::function<void(const QString &dn)> reload)
    : QMenu(table)
    , m_table(table)
    , m_context(context)
    , m_shownDn(std::move(shownDn))
    , m_reload(std::move(reload))
    , m_editing(editing)
{
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this,
            [this, table](const QPoint &at) { popup(table->viewport()->mapToGlobal(at)); });

    addAction(QStringLiteral("Add New Value"), this, &EntryTableMenu::addNewValue);
    QAction *addAttribute = addAction(QStringLiteral("Add Attribute"), this, [this] {
        if (addAttributesOpener)
            addAttributesOpener(m_editing->dialogRequest());
    });
    QAction *objectClasses = addAction(QStringLiteral("Add/Remove objectClass"), this, [this] {
        if (objectClassEditorOpener)
            objectClassEditorOpener(m_editing->dialogRequest());
    });
    QAction *membership = addAction(QStringLiteral("Edit Group Membership"), this, [this] {
        if (groupMembershipOpener)
            groupMembershipOpener(m_editing->dialogRequest());
    });
    QAction *members = addAction(QStringLiteral("Add/Remove Members"), this, [this] {
        if (groupMembersOpener)
            groupMembersOpener(m_editing->dialogRequest());
    });
    const std::pair<QAction *, const std::function<void(const EntryDialogRequest &)> *> entryDialogs[] = {
        {addAttribute, &addAttributesOpener},
        {objectClasses, &objectClassEditorOpener},
        {membership, &groupMembershipOpener},
        {members, &groupMembersOpener},
    };
    connect(this, &QMenu::aboutToShow, this, [this, entryDialogs] {
        const bool entryShown = m_shownDn && !m_shownDn().isEmpty();
        for (const auto &[item, opener] : entryDialogs)
            item->setEnabled(bool(*opener) && entryShown);
    });
    for (const auto &[item, opener] : entryDialogs)
        item->setEnabled(bool(*opener));
    addSeparator();
    addAction(QStringLiteral("Edit"), table, &EntryTableView::editSelectedValues);
    addAction(ImageCache::icon(QStringLiteral("images/Delete_16x16.gif")), QStringLiteral("Delete"), this,
              &EntryTableMenu::deleteSelected);
    m_editValueWith = addMenu(QStringLiteral("Edit Value With ....."));
    for (const auto &[name, description] : editorItems()) {
        QAction *item = m_editValueWith->addAction(ImageCache::icon(editorImage(name)), name);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, name = name, description = description] {
            chooseEditor(name, description);
        });
        if (name == QLatin1String("Text Editor"))
            m_editValueWith->addSeparator();
    }
    m_editValueWith->addSeparator();
    m_editValueWith->addAction(QStringLiteral("Restore Default Editor"), this, &EntryTableMenu::restoreDefaultEditor);
    connect(m_editValueWith, &QMenu::aboutToShow, this, &EntryTableMenu::checkCurrentEditor);
    addSeparator();
    addAction(QStringLiteral("Locate Attribute in Schema Tree"), this, [this] {
        const QList<AttributeRow> rows = m_table->selectedRows();
        if (!rows.isEmpty() && m_context.schemaLocator)
            m_context.schemaLocator(rows.first().attributeName);
    })->setEnabled(bool(m_context.schemaLocator));
    addSeparator();
    const QIcon copy = ImageCache::icon(QStringLiteral("images/Copy_16x16.gif"));
    addAction(copy, QStringLiteral("Copy Attribute Name"), this, [this] { copyFirst(CopyName); });
    addAction(copy, QStringLiteral("Copy Value"), this, [this] { copyFirst(CopyValue); });
    addAction(copy, QStringLiteral("Copy Text"), this, [this] { copyFirst(CopyText); });
    addSeparator();
    addAction(ImageCache::icon(QStringLiteral("images/Referesh_16x16.gif")), QStringLiteral("Reload"), this,
              &EntryTableMenu::reload);
    addSeparator();
    addAction(QStringLiteral("Properties"), this, &EntryTableMenu::showProperties);
}

QAction *EntryTableMenu::action(const QString &text) const
{
    for (const QMenu *menu : {static_cast<const QMenu *>(this), static_cast<const QMenu *>(m_editValueWith)})
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
    return nullptr;
}

void EntryTableMenu::showProperties()
{
    const QList<AttributeRow> rows = m_table->selectedRows();
    if (rows.isEmpty())
        return;
    const DirectorySession *session = m_editing->session();
    SchemaCache *schema = session ? session->schemaCache() : nullptr;
    if (schema)
        schema->buildSchemaMaps();
    const AttributePropertiesOptions options =
        schema ? schema->getAttributeTypeDetails(rows.first().attributeName.trimmed()) : AttributePropertiesOptions();
    QWidget *parent = m_context.dialogParent ? m_context.dialogParent() : nullptr;
    AttributePropertiesDialog dialog(parent ? parent : window(), rows.first(), options);
    dialog.exec();
}

void EntryTableMenu::addNewValue()
{
    m_table->addNewValueRows();
}

void EntryTableMenu::deleteSelected()
{
    EntryTableView *table = m_table;
    const QList<AttributeRow> rows = table->selectedRows();
    if (rows.isEmpty())
        return;
    const BrowseContext &context = m_context;
    SettingsStore *settings = context.settings;
    if (settings && settings->isConfirmDeleteAttribute()) {
        QWidget *parent = context.dialogParent ? context.dialogParent() : nullptr;
        DeleteMoveConfirmDialog confirm(parent ? parent : window(), settings->preferences(),
                                        DeleteMoveConfirmDialog::deleteAttributeMessage());
        if (confirm.openDialog() != ::DialogCode::Ok)
            return;
    }
    // Unsaved new rows only leave the table.
    table->removeNewValueRows();
    m_editing->deleteValues(rows);
}

void EntryTableMenu::chooseEditor(const QString &editorName, const QString &description)
{
    EntryTableView *table = m_table;
    const QList<AttributeRow> selected = table->selectedRows();
    SettingsStore *settings = m_context.settings;
    if (selected.isEmpty() || !settings)
        return;
    const AttributeRow old = selected.first();
    QMap<QString, EditorDescription> &editors = settings->preferences().attributeEditors;
    editors.remove(old.attributeName.toLower());
    editors.insert(old.attributeName.toLower(), EditorDescription(description, old.attributeName, editorName, true));
    reloadShown();
    // The same value read again (on a worker): same name, same size.
    DirectoryBrowser::whenEntryShown(table, [shown = QPointer<EntryTableView>(table), old] {
        if (!shown)
            return;
        const QList<AttributeRow> &rows = shown->rowModel()->rows();
        const auto same = std::find_if(rows.begin(), rows.end(), [&](const AttributeRow &row) {
            return row.attributeName == old.attributeName && row.size == old.size;
        });
        MultiEntryModifyJob::selectRow(shown, same != rows.end() ? *same : old);
        shown->editSelectedValues();
    });
}

void EntryTableMenu::restoreDefaultEditor()
{
    const QList<AttributeRow> selected = m_table->selectedRows();
    SettingsStore *settings = m_context.settings;
    if (selected.isEmpty() || !settings)
        return;
    settings->preferences().attributeEditors.remove(selected.first().attributeName.toLower());
    settings->putDefaultAttributeEditors();
    reloadShown();
}

void EntryTableMenu::reload()
{
    reloadShown();
}

void EntryTableMenu::reloadShown() const
{
    if (m_reload && m_shownDn)
        m_reload(m_shownDn());
}

void EntryTableMenu::copyFirst(int what)
{
    const QList<AttributeRow> rows = m_table->selectedRows();
    if (rows.isEmpty())
        return;
    const AttributeRow &row = rows.first();
    // A password is copied as the table shows it.
    const QString value = row.shownValueText();
    QGuiApplication::clipboard()->setText(what == CopyName    ? row.attributeName
                                          : what == CopyValue ? value
                                                              : row.attributeName + QLatin1Char('\t') + value);
}

void EntryTableMenu::checkCurrentEditor()
{
    const QList<AttributeRow> rows = m_table->selectedRows();
    const QString current = rows.isEmpty() ? QString() : m_editing->editorName(rows.first().attributeName);
    for (QAction *item : m_editValueWith->actions())
        if (item->isCheckable())
            item->setChecked(item->text() == current);
}
