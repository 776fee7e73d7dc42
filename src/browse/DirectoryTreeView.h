#pragma once

#include "browse/EntryTreeDrag.h"

#include <QTreeView>

#include <functional>

class DirectoryBrowser;
class DirectoryTreeModel;
struct DirectoryTreeItem;

// The tree of a directory view. Once entry drag and drop is on (the
// session's own Table View tree, as the settings say), it drags its selected
// entries, and takes onto one of its items, as a copy (Ctrl) or a move,
// entries dragged in an entry tree of this program; whatever else is dropped
// does nothing.
class DirectoryTreeView : public QTreeView
{
    Q_OBJECT
public:
    // A drop the tree took: the dragged entries onto its item targetId.
    struct Drop
    {
        EntryTreeDrag::Record drag;
        quint64 targetId = 0;
        bool move = false;
    };
    using DropHandler = std::function<void(const Drop &)>;

    DirectoryTreeView(DirectoryBrowser *browser, QWidget *parent);

    // Makes the tree a drag source and a drop target of entries; a drop
    // taken goes to handler once the drag has ended (its questions and jobs
    // do not run inside the platform's drag).
    void enableEntryDragDrop(DropHandler handler);
    bool entryDragDropEnabled() const { return bool(m_dropHandler); }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    DirectoryTreeModel *treeModel() const;
    // The drag the event belongs to, if it is ours to take here.
    const EntryTreeDrag::Record *acceptedDrag(const QDropEvent *event) const;
    // Accepts the event with the action a drop at its position takes, and
    // gives the item there; refuses it (null) where no drop is possible.
    DirectoryTreeItem *answer(QDropEvent *event) const;

    DirectoryBrowser *m_browser;
    DropHandler m_dropHandler;
};
