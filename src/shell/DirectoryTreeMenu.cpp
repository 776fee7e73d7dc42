#include "shell/DirectoryTreeMenu.h"

#include "browse/DeleteMoveConfirmDialog.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "browse/EntryTreeDrag.h"
#include "connections/RebindDialog.h"
#include "connections/SettingsStore.h"
#include "edit/CopyEntriesJob.h"
#include "edit/TreeEntryJobs.h"
#include "ldap/LdapDn.h"
#include "edit/EntryPropertiesDialog.h"
#include "edit/GroupMembersDialog.h"
#include "edit/GroupMembershipDialog.h"
#include "edit/NewEntryWizard.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryCreationCommands.h"
#include "shell/ExportCommands.h"
#include "shell/MorrickMainApp.h"
#include "shell/SearchCommands.h"
#include "sql/workspace/SqlStatementTemplateMenu.h"
#include "transfer/CopyEntryAsLdifTask.h"
#include "transfer/LdifImportDialog.h"
#include "ui/ImageCache.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include <algorithm>

namespace {

QList<DirectoryTreeItem *> selectedItems(DirectoryBrowser *browser)
{
    QList<DirectoryTreeItem *> items;
    for (const QModelIndex &index : browser->tree()->selectionModel()->selectedRows())
        if (DirectoryTreeItem *item = browser->treeModel()->item(index); item && !item->isDummy)
            items << item;
    return items;
}

DirectoryTreeItem *firstSelected(DirectoryBrowser *browser)
{
    const QList<DirectoryTreeItem *> items = selectedItems(browser);
    return items.isEmpty() ? nullptr : items.first();
}

QAction *addItem(QMenu *menu, const QString &objectName, const QString &text, const QString &image = {})
{
    QAction *action = image.isEmpty() ? menu->addAction(text) : menu->addAction(ImageCache::icon(image), text);
    action->setObjectName(objectName);
    return action;
}

QMenu *addCascade(QMenu *menu, const QString &objectName, const QString &text, const QString &image = {})
{
    QMenu *cascade = image.isEmpty() ? menu->addMenu(text) : menu->addMenu(ImageCache::icon(image), text);
    cascade->menuAction()->setObjectName(objectName);
    return cascade;
}

// The parent for the menu's dialogs.
QWidget *dialogParent(DirectoryBrowser *browser)
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : browser->window();
}

void remember(DirectoryBrowser *browser, bool cut)
{
    DirectoryTreeMenu::Clipboard &clip = DirectoryTreeMenu::clipboard();
    clip.source = browser->session();
    clip.sourceView = browser;
    clip.dns.clear();
    for (const DirectoryTreeItem *item : selectedItems(browser))
        clip.dns << item->childDn;
    clip.cut = cut;
}

} // namespace

DirectoryTreeMenu::Clipboard &DirectoryTreeMenu::clipboard()
{
    static Clipboard remembered;
    return remembered;
}

const QStringList &DirectoryTreeMenu::entryOnlyItems()
{
    static const QStringList names{
        QStringLiteral("treeAddRemoveMembers"), QStringLiteral("treeDelete"),     QStringLiteral("treeRename"),
        QStringLiteral("treeExpand"),           QStringLiteral("treePaste"),      QStringLiteral("treeCopy"),
        QStringLiteral("treeCut"),              QStringLiteral("treeProperties"), QStringLiteral("treeRebind"),
        QStringLiteral("treeLdifExport"),       QStringLiteral("treeImport"),     QStringLiteral("treeExcelExport"),
        QStringLiteral("treeEditGroupMembership"), QStringLiteral("treeAdvanced"), QStringLiteral("treeCsvExport"),
        QStringLiteral("treeExport"),           QStringLiteral("treeUp"),         QStringLiteral("treeCopyDn"),
        QStringLiteral("treeLdifImport"),
    };
    return names;
}

bool DirectoryTreeMenu::canPaste(const DirectoryTreeItem *target)
{
    const Clipboard &clip = clipboard();
    if (!target || !clip.source || clip.dns.isEmpty())
        return false;
    // A copy goes where a drop of the same entries may go: not onto the one
    // entry itself nor into a direct child of one. A move's own checks
    // refuse with their message.
    return clip.cut || EntryTreeDrag::dropAction(clip.dns, target, Qt::ControlModifier) != Qt::IgnoreAction;
}

void DirectoryTreeMenu::paste(DirectoryBrowser *browser, DirectoryTreeItem *target)
{
    if (!browser || !canPaste(target))
        return;
    const Clipboard clip = clipboard();
    const quint64 targetId = target->id();
    QPointer<DirectoryBrowser> owner(browser);
    SettingsStore *settings = browser->context().settings;
    if (clip.cut && settings && settings->isConfirmMove()) {
        DeleteMoveConfirmDialog confirm(dialogParent(browser), settings->preferences(),
                                        DeleteMoveConfirmDialog::moveMessage(), TreeEntryJobs::selectionText(clip.dns));
        if (confirm.openDialog() != 0 || !owner || !clip.source)
            return;
    }
    target = owner->treeModel()->itemById(targetId);
    if (!target)
        return;
    CopyEntriesJob *job = TreeEntryJobs::startTransfer(clip.source, clip.dns, clip.sourceView, owner, target, clip.cut);
    auto *move = qobject_cast<MoveEntriesJob *>(job);
    if (!move)
        return;
    // What was moved is no longer there to paste: a completed move empties
    // what was cut.
    QObject::connect(move, &MoveEntriesJob::sourcesRemoved, owner, [](const QStringList &moved) {
        Clipboard &now = clipboard();
        if (!now.cut)
            return;
        for (const QString &dn : moved)
            now.dns.removeAll(dn);
        if (now.dns.isEmpty())
            now = {};
    });
}

QMenu *DirectoryTreeMenu::build(ConnectionSessionTab *session, DirectoryBrowser *browser)
{
    auto *menu = new QMenu(browser->tree());
    QPointer<DirectoryBrowser> owner(browser);
    QPointer<ConnectionSessionTab> tab(session);

    // The New items open the New Entry wizard under the selected entry
    // ("like this entry" takes it as the template, under its parent).
    QMenu *newEntry = addCascade(menu, QStringLiteral("treeNewEntry"), QStringLiteral("New Entry"));
    const auto openWizard = [owner, tab](const QString &screen, bool likeThis) {
        DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
        if (!item || !tab)
            return;
        EntryCreationCommands::openNewEntryWizard(tab, screen, likeThis ? item->parentDn : item->childDn,
                                                  likeThis ? item->childDn : QString());
    };
    QObject::connect(addItem(newEntry, QStringLiteral("treeNewUser"), QStringLiteral("New User"),
                             QStringLiteral("images/User_16x16.gif")),
                     &QAction::triggered, browser, [openWizard] { openWizard(NewEntryWizard::userScreen(), false); });
    QObject::connect(addItem(newEntry, QStringLiteral("treeNewGroup"), QStringLiteral("New Group"),
                             QStringLiteral("images/Group_16x16.gif")),
                     &QAction::triggered, browser, [openWizard] { openWizard(NewEntryWizard::groupScreen(), false); });
    QObject::connect(addItem(newEntry, QStringLiteral("treeNewEntryLikeThis"), QStringLiteral("New Entry like this entry")),
                     &QAction::triggered, browser,
                     [openWizard] { openWizard(NewEntryWizard::existingScreen(), true); });
    QObject::connect(addItem(newEntry, QStringLiteral("treeNewEntryFromScratch"), QStringLiteral("New Entry from scratch")),
                     &QAction::triggered, browser,
                     [openWizard] { openWizard(NewEntryWizard::scratchScreen(), false); });
    QObject::connect(addItem(newEntry, QStringLiteral("treeNewEntryWizard"), QStringLiteral("New Entry Wizard"),
                             QStringLiteral("images/New_Entry_Wizard_16x16.gif")),
                     &QAction::triggered, browser,
                     [openWizard] { openWizard(NewEntryWizard::selectionScreen(), false); });
    QAction *search =
        addItem(menu, QStringLiteral("treeSearch"), QStringLiteral("Searc&h"), QStringLiteral("images/Search_16x16.gif"));
    QObject::connect(search, &QAction::triggered, browser, [owner, tab] {
        DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
        if (tab)
            SearchCommands::openSearchDialog(tab, item ? item->childDn : QString());
    });
    menu->addSeparator();

    QAction *copyDn = addItem(menu, QStringLiteral("treeCopyDn"), QStringLiteral("Copy DN"));
    QObject::connect(copyDn, &QAction::triggered, browser, [owner] {
        if (DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr)
            MorrickMainApp::copyToClipboard(LdapDn::displayForm(item->childDn));
    });
    QAction *copyLdif = addItem(menu, QStringLiteral("treeCopyEntryAsLdif"), QStringLiteral("Copy Entry as Ldif"));
    QObject::connect(copyLdif, &QAction::triggered, browser, [owner, tab] {
        if (!owner)
            return;
        if (DirectoryTreeItem *item = firstSelected(owner))
            CopyEntryAsLdifTask(item->childDn, tab ? tab->session() : nullptr, tab ? tab->shell() : nullptr,
                                MorrickMainApp::statusText);
    });
    QAction *cut = addItem(menu, QStringLiteral("treeCut"), QStringLiteral("Cut"), QStringLiteral("images/Cut_16x16.gif"));
    QObject::connect(cut, &QAction::triggered, browser, [owner] {
        if (owner)
            remember(owner, true);
    });
    QAction *copy =
        addItem(menu, QStringLiteral("treeCopy"), QStringLiteral("&Copy"), QStringLiteral("images/Copy_16x16.gif"));
    QObject::connect(copy, &QAction::triggered, browser, [owner] {
        if (owner)
            remember(owner, false);
    });
    QAction *pasteItem =
        addItem(menu, QStringLiteral("treePaste"), QStringLiteral("Paste"), QStringLiteral("images/Paste_16x16.gif"));
    QObject::connect(pasteItem, &QAction::triggered, browser, [owner] {
        if (owner)
            paste(owner, firstSelected(owner));
    });
    menu->addSeparator();

    QAction *up = addItem(menu, QStringLiteral("treeUp"), QStringLiteral("Up"), QStringLiteral("images/Upl_16x16.gif"));
    QObject::connect(up, &QAction::triggered, browser, [owner] {
        DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
        const QModelIndex parent = item ? owner->treeModel()->indexOf(item).parent() : QModelIndex();
        if (parent.isValid()) {
            owner->tree()->selectionModel()->select(parent, QItemSelectionModel::ClearAndSelect
                                                                | QItemSelectionModel::Rows);
            owner->tree()->setCurrentIndex(parent);
        }
    });
    QAction *expand = addItem(menu, QStringLiteral("treeExpand"), QStringLiteral("Expand"));
    QObject::connect(expand, &QAction::triggered, browser, [owner] {
        DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
        if (item)
            owner->tree()->expand(owner->treeModel()->indexOf(item));
    });
    QAction *rename = addItem(menu, QStringLiteral("treeRename"), QStringLiteral("Rename"));
    QObject::connect(rename, &QAction::triggered, browser, [owner] {
        DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
        if (!item)
            return;
        const SettingsStore *settings = owner->context().settings;
        TreeEntryJobs::startInPlaceRename(owner, item,
                                          settings ? settings->preferences().renameEntryKeepOldValue : true);
    });
    QAction *remove = addItem(menu, QStringLiteral("treeDelete"), QStringLiteral("Delete"),
                              QStringLiteral("images/Delete_16x16.gif"));
    QObject::connect(remove, &QAction::triggered, browser, [owner] {
        if (!owner)
            return;
        const QList<DirectoryTreeItem *> items = selectedItems(owner);
        if (items.isEmpty())
            return;
        QList<quint64> ids;
        for (const DirectoryTreeItem *item : items)
            ids << item->id();
        SettingsStore *settings = owner->context().settings;
        if (settings && settings->isConfirmDelete()) {
            QStringList dns;
            for (const DirectoryTreeItem *item : items)
                dns << item->childDn;
            DeleteMoveConfirmDialog confirm(dialogParent(owner), settings->preferences(),
                                            DeleteMoveConfirmDialog::deleteMessage(), TreeEntryJobs::selectionText(dns));
            if (confirm.openDialog() != 0 || !owner)
                return;
        }
        // The items as they are after the question; one that stands for no
        // entry (the RootDSE, a results root) is never sent.
        QList<DirectoryTreeItem *> still;
        for (quint64 id : std::as_const(ids))
            if (DirectoryTreeItem *item = owner->treeModel()->itemById(id); item && !item->childDn.isEmpty())
                still << item;
        if (still.isEmpty())
            return;
        TreeEntryJobs::startDelete(owner, still);
    });
    QAction *refresh = addItem(menu, QStringLiteral("treeRefresh"), QStringLiteral("Refresh"),
                               QStringLiteral("images/Referesh_16x16.gif"));
    QObject::connect(refresh, &QAction::triggered, browser, [owner] {
        if (owner)
            owner->refreshSelection();
    });
    menu->addSeparator();

    QMenu *exportMenu = addCascade(menu, QStringLiteral("treeExport"), QStringLiteral("Export"));
    // The export wizards, with the selected entry as their search base.
    const auto exportItem = [&](const QString &name, const QString &text, const QString &image, ExportFormat format) {
        QObject::connect(addItem(exportMenu, name, text, image), &QAction::triggered, browser, [owner, tab, format] {
            DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
            if (tab)
                ExportCommands::openExportWizard(format, tab, true, item ? item->childDn : QString());
        });
    };
    exportItem(QStringLiteral("treeLdifExport"), QStringLiteral("LDIF Export"), QStringLiteral("images/Ldif_16x16.gif"),
               ExportFormat::Ldif);
    exportItem(QStringLiteral("treeCsvExport"), QStringLiteral("CSV Export"), QStringLiteral("images/Csv_16x16.gif"),
               ExportFormat::Csv);
    exportItem(QStringLiteral("treeExcelExport"), QStringLiteral("Excel Export"), QStringLiteral("images/Xls_16x16.gif"),
               ExportFormat::Excel);
    QMenu *import = addCascade(menu, QStringLiteral("treeImport"), QStringLiteral("Import"));
    QAction *ldifImport = addItem(import, QStringLiteral("treeLdifImport"), QStringLiteral("LDIF Import"),
                                  QStringLiteral("images/LdifImport_16x16.gif"));
    QObject::connect(ldifImport, &QAction::triggered, browser, [owner, tab] {
        if (!owner)
            return;
        LdifImportDialog::openFor(dialogParent(owner), tab ? tab->session() : nullptr, MorrickMainApp::settingsStore);
    });
    QMenu *advanced = addCascade(menu, QStringLiteral("treeAdvanced"), QStringLiteral("Advanced"));
    QAction *rebind = addItem(advanced, QStringLiteral("treeRebind"), QStringLiteral("Rebind using this Entry"),
                              QStringLiteral("images/Bind_16x16.gif"));
    QObject::connect(rebind, &QAction::triggered, browser, [owner, tab] {
        DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
        if (!item || !tab || !tab->connection() || !tab->ldapConnection())
            return;
        // The entry's DN is filled in; its password is asked for (the saved
        // one is the connection's own DN's).
        RebindDialog dialog(dialogParent(owner), *tab->connection(), *tab->ldapConnection(), item->childDn,
                            QString());
        dialog.setBinder(tab->rebinder());
        QObject::connect(&dialog, &RebindDialog::bindAttempted, tab, &ConnectionSessionTab::refreshIdentity);
        dialog.openDialog();
    });
    advanced->addSeparator();
    addCopyStatementMenu(advanced, browser);
    menu->addSeparator();

    QAction *settingsItem = addItem(menu, QStringLiteral("treeConnectionSettings"), QStringLiteral("Connection Settings..."));
    QObject::connect(settingsItem, &QAction::triggered, browser, [owner, tab] {
        if (owner && tab && MorrickMainApp::connectionPropertiesEditor)
            MorrickMainApp::connectionPropertiesEditor(dialogParent(owner), tab->connection());
    });
    settingsItem->setEnabled(bool(MorrickMainApp::connectionPropertiesEditor));
    // Properties and the group dialogs read the entry again after a change.
    const auto refreshShown = [] {
        if (const auto &place = MorrickMainApp::history.currentPlace())
            MorrickMainApp::goToHistoryPlace(*place);
    };
    QObject::connect(addItem(menu, QStringLiteral("treeProperties"), QStringLiteral("Prop&erties")), &QAction::triggered,
                     browser, [owner, refreshShown] {
                         DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
                         if (!item || !owner->session())
                             return;
                         const int subentries = item->alreadyExpanded ? int(item->children().size()) : -1;
                         EntryPropertiesDialog::openFor(dialogParent(owner), owner->session(), owner->context(),
                                                        item->childDn, subentries, refreshShown);
                     });
    QObject::connect(addItem(menu, QStringLiteral("treeEditGroupMembership"), QStringLiteral("Edit Group Membership")),
                     &QAction::triggered, browser, [owner, refreshShown] {
                         DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
                         if (item && owner->session())
                             GroupMembershipDialog::openFor(dialogParent(owner), owner->session(), owner->context(),
                                                            item->childDn, refreshShown);
                     });
    QObject::connect(addItem(menu, QStringLiteral("treeAddRemoveMembers"), QStringLiteral("Add/Remove Members")),
                     &QAction::triggered, browser, [owner, refreshShown] {
                         DirectoryTreeItem *item = owner ? firstSelected(owner) : nullptr;
                         if (item && owner->session())
                             GroupMembersDialog::openFor(dialogParent(owner), owner->session(), owner->context(),
                                                         item->childDn, refreshShown);
                     });

    // The enabling rules, for the first selected item.
    QHash<QString, QAction *> byName;
    const QList<QAction *> all = menu->findChildren<QAction *>();
    for (QAction *action : all)
        if (!action->objectName().isEmpty())
            byName.insert(action->objectName(), action);
    const DirectoryTreeItem *item = firstSelected(browser);
    const bool resultsRoot = item && item->text.startsWith(QLatin1String("Search Results"));
    const bool notAnEntry = item && (item->text == QLatin1String("RootDSE") || resultsRoot);
    for (const QString &name : entryOnlyItems())
        if (QAction *action = byName.value(name))
            action->setEnabled(!notAnEntry);
    refresh->setEnabled(!resultsRoot);
    if (!notAnEntry) {
        byName.value(QStringLiteral("treeAddRemoveMembers"))
            ->setEnabled(item && item->itemType == DirectoryTreeItem::Kind::Group);
        expand->setEnabled(!item || item->hasEmptyChilds);
    }
    // A results root stands for no entry: its empty DN would copy the root DSE.
    copyLdif->setEnabled(!(item && item->rootElement && resultsRoot));
    // Nothing to act on without a selection, nothing to paste without a Cut or Copy.
    if (!item) {
        for (QAction *action : {copyDn, cut, copy, up, rename, remove})
            action->setEnabled(false);
    }
    // The rules above read the first selected item; an item further on that
    // stands for no entry must not reach a delete, nor a move or copy.
    const QList<DirectoryTreeItem *> chosen = selectedItems(browser);
    if (std::any_of(chosen.cbegin(), chosen.cend(), [](const DirectoryTreeItem *i) { return i->childDn.isEmpty(); })) {
        for (QAction *action : {cut, copy, remove})
            action->setEnabled(false);
    }
    if (!clipboard().source || clipboard().dns.isEmpty() || (item && !canPaste(item)))
        pasteItem->setEnabled(false);
    return menu;
}

void DirectoryTreeMenu::addCopyStatementMenu(QMenu *menu, DirectoryBrowser *browser)
{
    QPointer<DirectoryBrowser> owner(browser);
    SqlStatementTemplateMenu::Source source;
    source.selectedDns = [owner] {
        QStringList dns;
        if (owner)
            for (const QModelIndex &index : owner->tree()->selectionModel()->selectedRows())
                if (const DirectoryTreeItem *item = owner->treeModel()->item(index))
                    dns << item->childDn;
        return dns;
    };
    source.entryRows = [owner] {
        EntryReader *reader = owner ? owner->entryReader() : nullptr;
        return reader ? reader->entryRows() : QList<AttributeRow>();
    };
    source.isBinary = [owner](const QString &name) {
        EntryReader *reader = owner ? owner->entryReader() : nullptr;
        return reader && EntryEditHelper::isBinaryAttribute(reader->lookup(), name);
    };
    SqlStatementTemplateMenu::addTo(menu, source);
}

void DirectoryTreeMenu::install(ConnectionSessionTab *session, DirectoryBrowser *browser)
{
    QPointer<ConnectionSessionTab> tab(session);
    browser->setTreeMenu([tab, browser] { return build(tab, browser); });
}
