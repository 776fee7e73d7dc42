#pragma once

#include "browse/DirectoryTreeView.h"

class CopyEntriesJob;
class DirectoryBrowser;

// Drag and drop of entries in a session's tree: dropped onto an item, the
// dragged entries are copied (Ctrl) or moved under it, with their subtrees,
// on the session of the tree they were dropped on, after the confirmation
// the settings ask for. The jobs keep both trees in step (TreeEntryJobs).
class TreeEntryDrop
{
public:
    // Makes the view's tree a drag source and a drop target of entries.
    static void install(DirectoryBrowser *view);
    // What a drop taken by the view's tree does. Null when the user declined
    // or the item dropped on is gone.
    static CopyEntriesJob *drop(DirectoryBrowser *view, const DirectoryTreeView::Drop &drop);
};
