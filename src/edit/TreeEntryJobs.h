#pragma once

#include "edit/TreeJobPrompts.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>

class CopyEntriesJob;
class DeleteSubtreeJob;
class DirectoryBrowser;
class DirectorySession;
struct DirectoryTreeItem;
class LineLog;
class RenameEntryJob;

// Starts the tree's entry jobs on a directory view and keeps the view's tree
// in step with what they did: deleted items go (the parent of an
// interrupted delete is read again), a renamed item takes its new name and
// drops the children it had read, copies appear under an expanded target
// (selected, the last one in the table) or on the next expansion of a
// collapsed one, moved sources go.
class TreeEntryJobs
{
public:
    // The program's dialogs for the jobs' questions, over parent (all go
    // through the prompt seam).
    static TreeJobPrompts standardPrompts(QWidget *parent, LineLog *log);

    // Deletes the entries of the items (with their subtrees) on the view's
    // session.
    static DeleteSubtreeJob *startDelete(DirectoryBrowser *view, const QList<DirectoryTreeItem *> &items);

    // Opens the in-place editor over item: Enter renames (deleteOldRdn: the
    // setting, as it stands), Escape and a click elsewhere do nothing.
    static void startInPlaceRename(DirectoryBrowser *view, DirectoryTreeItem *item, bool deleteOldRdn);
    static RenameEntryJob *startRename(DirectoryBrowser *view, DirectoryTreeItem *item, const QString &newRdn,
                                       bool deleteOldRdn);

    // The entries a question is about: the first few DNs and how many.
    static QString selectionText(const QStringList &dns);

    // Copies (or moves) the source entries under target, an item of
    // targetView. sourceView, when given, is the view they were picked in
    // (a move removes their items there).
    static CopyEntriesJob *startTransfer(DirectorySession *source, const QStringList &sourceDns,
                                         DirectoryBrowser *sourceView, DirectoryBrowser *targetView,
                                         DirectoryTreeItem *target, bool move);
};

// The in-place rename editor: a line over the item that commits on Enter
// only; Escape and losing the focus close it without a change.
class TreeInPlaceRenameEditor : public QLineEdit
{
    Q_OBJECT
public:
    TreeInPlaceRenameEditor(QWidget *viewport, const QRect &itemRect, const QString &text,
                            std::function<void(const QString &)> commit);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void closeEditor();
    std::function<void(const QString &)> m_commit;
    bool m_closed = false;
};
