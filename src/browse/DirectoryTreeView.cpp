#include "browse/DirectoryTreeView.h"

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMimeData>

DirectoryTreeView::DirectoryTreeView(DirectoryBrowser *browser, QWidget *parent)
    : QTreeView(parent), m_browser(browser)
{
}

void DirectoryTreeView::enableEntryDragDrop(DropHandler handler)
{
    m_dropHandler = std::move(handler);
    const bool on = bool(m_dropHandler);
    setDragEnabled(on);
    setAcceptDrops(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // A drop lands on the item under the pointer, never between two.
    setDragDropOverwriteMode(true);
    setDropIndicatorShown(true);
    setAutoScroll(true);
    // A collapsed item opens when the pointer rests on it.
    setAutoExpandDelay(on ? 700 : -1);
}

DirectoryTreeModel *DirectoryTreeView::treeModel() const
{
    return qobject_cast<DirectoryTreeModel *>(model());
}

void DirectoryTreeView::startDrag(Qt::DropActions)
{
    DirectoryTreeModel *entries = treeModel();
    if (!m_dropHandler || !entries)
        return;
    const QModelIndexList selected = selectionModel()->selectedRows();
    QList<DirectoryTreeItem *> items;
    for (const QModelIndex &index : selected)
        items << entries->item(index);
    QMimeData *data = EntryTreeDrag::begin(m_browser, items);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (const QIcon icon = entries->data(selected.first(), Qt::DecorationRole).value<QIcon>(); !icon.isNull())
        drag->setPixmap(icon.pixmap(16, 16));
    // The trees follow what the jobs of a drop did, not what the drag
    // returns: a move that is declined or fails leaves its source shown.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    EntryTreeDrag::end();
}

const EntryTreeDrag::Record *DirectoryTreeView::acceptedDrag(const QDropEvent *event) const
{
    if (!m_dropHandler)
        return nullptr;
    return EntryTreeDrag::matching(event->mimeData(), event->source());
}

DirectoryTreeItem *DirectoryTreeView::answer(QDropEvent *event) const
{
    const EntryTreeDrag::Record *drag = acceptedDrag(event);
    DirectoryTreeModel *entries = treeModel();
    DirectoryTreeItem *target = entries ? entries->item(indexAt(event->position().toPoint())) : nullptr;
    const Qt::DropAction action =
        drag ? EntryTreeDrag::dropAction(drag->dns, target, event->modifiers()) : Qt::IgnoreAction;
    if (action == Qt::IgnoreAction || !(event->possibleActions() & action)) {
        event->ignore();
        return nullptr;
    }
    event->setDropAction(action);
    event->accept();
    return target;
}

void DirectoryTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptedDrag(event)) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
    // Taken whatever the item under the pointer: the moves that follow decide.
    event->accept();
}

void DirectoryTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptedDrag(event)) {
        event->ignore();
        return;
    }
    // Scrolling near the edges, opening a resting item and the highlight.
    QTreeView::dragMoveEvent(event);
    answer(event);
}

void DirectoryTreeView::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    DirectoryTreeItem *target = answer(event);
    if (!target)
        return;
    Drop drop{*acceptedDrag(event), target->id(), event->dropAction() == Qt::MoveAction};
    QMetaObject::invokeMethod(
        this, [this, drop] {
            if (m_dropHandler)
                m_dropHandler(drop);
        },
        Qt::QueuedConnection);
}
