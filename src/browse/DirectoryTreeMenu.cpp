/*
 * Builds the context menu of a directory tree and shows it on request. install() hooks the tree's
 * context menu signal, and each request calls build() anew, so the enabled state follows the
 * selection of that moment. The actions look up the selected item or the session only when
 * triggered.
 */
#include "browse/DirectoryTreeMenu.h"

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "browse/DirectoryTreeModel.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "ui/ImageCache.h"
#include "transfer/CopyEntryAsLdifTask.h"
#include "transfer/LdifImportDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

namespace {

// Null when nothing is selected, which callers have to check.
DirectoryTreeItem *firstSelected(DirectoryBrowser *browser)
{
    const QModelIndexList selected = browser->tree()->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : browser->treeModel()->item(selected.first());
}

} // namespace

QMenu *DirectoryTreeMenu::build(DirectoryBrowser *browser)
{
    auto *menu = new QMenu(browser->tree());
    QPointer<DirectoryBrowser> owner(browser);
    // The actions hold a guarded pointer and give up if the browser is gone when they run.
    menu->addAction(QStringLiteral("Copy Entry as Ldif"), browser, [owner] {
        if (!owner)
            return;
        ConnectionSessionTab *session = owner->session();
        if (DirectoryTreeItem *item = firstSelected(owner))
            CopyEntryAsLdifTask(item->childDn, session ? session->session() : nullptr,
                                session ? session->shell() : nullptr, MorrickMainApp::statusText);
    });
    QMenu *import = menu->addMenu(QStringLiteral("Import"));
    QAction *ldifImport = import->addAction(ImageCache::icon(QStringLiteral("images/LdifImport_16x16.gif")),
                                            QStringLiteral("LDIF Import"), browser, [owner] {
                                                if (!owner)
                                                    return;
                                                // The dialog goes over the active window, or over
                                                // the browser's own window when the application has
                                                // none active.
                                                QWidget *active = QApplication::activeWindow();
                                                ConnectionSessionTab *session = owner->session();
                                                LdifImportDialog::openFor(active ? active : owner->window(),
                                                                          session ? session->session() : nullptr,
                                                                          MorrickMainApp::settingsStore);
                                            });
    // Without a selection the import stays enabled. Results roots are matched by prefix, so a text
    // that goes on after "Search Results" counts too.
    const DirectoryTreeItem *item = firstSelected(browser);
    const bool notAnEntry = item
                            && (item->text == QLatin1String("RootDSE")
                                || item->text.startsWith(QLatin1String("Search Results")));
    import->menuAction()->setEnabled(!notAnEntry);
    ldifImport->setEnabled(!notAnEntry);
    return menu;
}

void DirectoryTreeMenu::install(DirectoryBrowser *browser)
{
    QTreeView *tree = browser->tree();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // popup() returns at once, so the menu must outlive this call and deletes itself on closing.
    // The position is in viewport coordinates, hence the mapping through viewport().
    QObject::connect(tree, &QWidget::customContextMenuRequested, browser, [browser, tree](const QPoint &at) {
        QMenu *menu = build(browser);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(tree->viewport()->mapToGlobal(at));
    });
}
