/*
 * Turns a drop on a session's tree into a copy or move job. The callback that install() leaves
 * with the tree passes each drop to drop(), which checks it, asks for confirmation if the settings
 * want it, and hands the work to TreeEntryJobs. Everything that could vanish during the question
 * is looked up or tested again afterwards.
 */
#include "edit/TreeEntryDrop.h"

#include "browse/DeleteMoveConfirmDialog.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "connections/SettingsStore.h"
#include "edit/CopyEntriesJob.h"
#include "edit/TreeEntryJobs.h"

#include <QPointer>

void TreeEntryDrop::install(DirectoryBrowser *view)
{
    if (!view)
        return;
    // The tree keeps this callback, so it holds a guarded pointer instead of the bare view.
    QPointer<DirectoryBrowser> shown(view);
    view->treeView()->enableEntryDragDrop([shown](const DirectoryTreeView::Drop &taken) {
        if (shown)
            drop(shown, taken);
    });
}

CopyEntriesJob *TreeEntryDrop::drop(DirectoryBrowser *view, const DirectoryTreeView::Drop &drop)
{
    if (!view || !view->session() || !drop.drag.source || drop.drag.dns.isEmpty())
        return nullptr;
    QPointer<DirectoryBrowser> shown(view);
    SettingsStore *settings = view->context().settings;
    // Moves and copies have separate confirmation settings; with no settings store nothing is
    // asked.
    if (settings && (drop.move ? settings->isConfirmMove() : settings->isConfirmCopy())) {
        QWidget *parent = view->context().dialogParent ? view->context().dialogParent() : nullptr;
        DeleteMoveConfirmDialog confirm(parent ? parent : view->window(), settings->preferences(),
                                        drop.move ? DeleteMoveConfirmDialog::moveMessage()
                                                  : DeleteMoveConfirmDialog::copyMessage(),
                                        TreeEntryJobs::selectionText(drop.drag.dns));
        // Zero is the answer that goes ahead; any other ends the drop with nothing started.
        if (confirm.openDialog() != 0)
            return nullptr;
    }
    // The tree may have changed (or gone) while the question was open.
    if (!shown || !drop.drag.source)
        return nullptr;
    // The drop names its target by id, so an item removed in the meantime comes back as null
    // instead of a dangling pointer.
    DirectoryTreeItem *target = view->treeModel()->itemById(drop.targetId);
    if (!target)
        return nullptr;
    return TreeEntryJobs::startTransfer(drop.drag.source, drop.drag.dns, drop.drag.sourceView, view, target,
                                        drop.move);
}
