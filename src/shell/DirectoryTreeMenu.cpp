#include "shell/DirectoryTreeMenu.h"

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "sql/workspace/SqlStatementTemplateMenu.h"
#include "transfer/CopyEntryAsLdifTask.h"
#include "transfer/LdifImportDialog.h"
#include "ui/ImageCache.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

namespace {

DirectoryTreeItem *firstSelected(DirectoryBrowser *browser)
{
    const QModelIndexList selected = browser->tree()->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : browser->treeModel()->item(selected.first());
}

} // namespace

QMenu *DirectoryTreeMenu::build(ConnectionSessionTab *session, DirectoryBrowser *browser)
{
    auto *menu = new QMenu(browser->tree());
    QPointer<DirectoryBrowser> owner(browser);
    QPointer<ConnectionSessionTab> tab(session);
    QAction *copyLdif = menu->addAction(QStringLiteral("Copy Entry as Ldif"), browser, [owner, tab] {
        if (!owner)
            return;
        if (DirectoryTreeItem *item = firstSelected(owner))
            CopyEntryAsLdifTask(item->childDn, tab ? tab->session() : nullptr, tab ? tab->shell() : nullptr,
                                MorrickMainApp::statusText);
    });
    QMenu *import = menu->addMenu(QStringLiteral("Import"));
    QAction *ldifImport = import->addAction(ImageCache::icon(QStringLiteral("images/LdifImport_16x16.gif")),
                                            QStringLiteral("LDIF Import"), browser, [owner, tab] {
                                                if (!owner)
                                                    return;
                                                QWidget *active = QApplication::activeWindow();
                                                LdifImportDialog::openFor(active ? active : owner->window(),
                                                                          tab ? tab->session() : nullptr,
                                                                          MorrickMainApp::settingsStore);
                                            });
    const DirectoryTreeItem *item = firstSelected(browser);
    const bool notAnEntry = item
                            && (item->text == QLatin1String("RootDSE")
                                || item->text.startsWith(QLatin1String("Search Results")));
    // A results root stands for no entry: its empty DN would copy the root DSE.
    copyLdif->setEnabled(!(item && item->rootElement && item->text.startsWith(QLatin1String("Search Results"))));
    import->menuAction()->setEnabled(!notAnEntry);
    ldifImport->setEnabled(!notAnEntry);
    addCopyStatementMenu(menu->addMenu(QStringLiteral("Advanced")), browser);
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
