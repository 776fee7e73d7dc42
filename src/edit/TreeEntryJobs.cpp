/*
 * Starts the delete, rename, copy and move jobs for tree entries and updates the trees and tables
 * when they report back. Each start function checks its input, builds the job with
 * standardPrompts(), connects the job's signals and only then starts it. Tree items can be removed
 * or read again while a job runs, so the handlers keep item ids or DNs and look the items up when
 * a signal arrives. The in-place editor at the end supplies the text for a rename and deletes
 * itself once closed.
 */
#include "edit/TreeEntryJobs.h"

#include "browse/ChildEntriesReader.h"
#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryChildTests.h"
#include "browse/EntryEditHelper.h"
#include "browse/EntryReader.h"
#include "edit/CopyEntriesJob.h"
#include "edit/DeleteSubtreeJob.h"
#include "edit/RenameEntryJob.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "schema/SortableNameRow.h"
#include "session/DirectorySession.h"
#include "session/LatestRequest.h"
#include "session/SessionRequest.h"
#include "ui/DnConflictDialog.h"
#include "ui/DnStrings.h"
#include "ui/ErrorReporter.h"
#include "ui/OverwriteConfirmDialog.h"
#include "ui/Prompts.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QHash>
#include <QTreeView>

namespace {

// The kind of a new entry under parent as the child reader's attributes
// tell it; an entry that could not be read is shown plainly, its kind coming
// with the next read of the level.
SortableNameRow rowFor(const QString &parentDn, const QString &dn, const EntryFetch &fetch)
{
    SortableNameRow row(parentDn, dn);
    if (fetch.entries.isEmpty())
        return row;
    // A base read of one DN yields one entry at most, so the first is the one asked for.
    const LdapEntry &entry = fetch.entries.first();
    // Without child information from the server the hint stays unset, which is different from
    // "false".
    if (EntryChildTests::hasChildInfo(entry))
        row.childHint = EntryChildTests::hasChildren(entry) ? QStringLiteral("true") : QStringLiteral("false");
    if (const LdapAttribute *classes = entry.attribute(QStringLiteral("objectclass"))) {
        for (const QString &c : classes->stringValues()) {
            if (EntryEditHelper::isGroupClass(c)) {
                row.isGroup = true;
                break;
            }
        }
        // Group wins over person: an entry with classes of both kinds is marked as a group only.
        if (!row.isGroup) {
            for (const QString &c : classes->stringValues()) {
                if (SortableNameRow::isPersonClass(c)) {
                    row.isPerson = true;
                    break;
                }
            }
        }
    }
    return row;
}

// The copies under the target item (by its id: the tree may have changed
// while their kinds were read), selected, the last one shown.
void showCopies(DirectoryBrowser *shown, quint64 targetId, const QList<SortableNameRow> &rows)
{
    DirectoryTreeModel *model = shown->treeModel();
    DirectoryTreeItem *parent = model->itemById(targetId);
    // A level not read yet will bring the copies itself when it is expanded; adding them here
    // would leave it half filled.
    if (!parent || !parent->alreadyExpanded)
        return;
    QList<DirectoryTreeItem *> made;
    for (const SortableNameRow &row : rows) {
        // The level may have been read again while the kinds were fetched, and then already holds
        // the copy.
        if (DirectoryTreeModel::findChildByDn(parent, row.dn))
            continue;
        made << model->appendEntryItem(parent, row, false);
    }
    if (made.isEmpty())
        return;
    shown->tree()->expand(model->indexOf(parent));
    // Collected into one selection, so the view sees a single change instead of one per copy.
    QItemSelection selection;
    for (DirectoryTreeItem *item : std::as_const(made))
        selection.select(model->indexOf(item), model->indexOf(item));
    shown->tree()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    shown->tree()->scrollTo(model->indexOf(made.last()));
    shown->showTreeItemInTable(made.last(), int(made.size()));
}

// The view's table showed dn or an entry below it: it shows the entry at
// its new place (newDn), or nothing once it is gone.
void followEntry(DirectoryBrowser *view, const QString &dn, const QString &newDn)
{
    const QString shown = view ? view->currentDn() : QString();
    if (shown.isEmpty())
        return;
    // The leading comma makes the match start at an RDN boundary, so only real descendants count
    // as below.
    const bool below = shown.endsWith(QLatin1Char(',') + dn, Qt::CaseInsensitive);
    if (!below && !LdapDn::equals(shown, dn))
        return;
    if (newDn.isEmpty())
        view->clearShownEntry();
    else
        view->showEntry(below ? shown.left(shown.size() - dn.size()) + newDn : newDn);
}

// An item that was read (or holds the dummy) goes back to unread, so its
// next expansion reads what the server has now.
void dropLoadedChildren(DirectoryTreeModel *model, DirectoryTreeItem *item)
{
    // An item with no children, no dummy and no read behind it has nothing stale and is left
    // alone.
    if (item->alreadyExpanded || item->hasEmptyChilds || !item->children().empty())
        model->markUnread(item);
}

} // namespace

TreeJobPrompts TreeEntryJobs::standardPrompts(QWidget *parent, LineLog *log)
{
    // The prompts are stored in jobs and may outlive the window or the log. Guarded pointers turn
    // null then, and a dialog simply opens without a parent.
    QPointer<QWidget> window(parent);
    QPointer<LineLog> sessionLog(log);
    TreeJobPrompts prompts;
    prompts.askOverwrite = [window](const QString &message) {
        OverwriteConfirmDialog dialog(window);
        dialog.setMessage(message);
        return dialog.openDialog();
    };
    prompts.askNewName = [window](const QString &dn, const QString &third, QString &newDn) {
        DnConflictDialog dialog(window, third);
        dialog.setConflict(LdapDn::displayForm(dn));
        const int answer = dialog.openDialog();
        // Filled in whatever the answer was, so the caller must look at the answer before using
        // the name.
        newDn = dialog.newDn();
        return answer;
    };
    // The stop function lets the report end the job directly, besides the answer it returns.
    prompts.reportEntryError = [window, sessionLog](std::exception_ptr error, const std::function<void()> &stop) {
        return ErrorReporter::reportEntryCreateError(window, sessionLog, error, stop);
    };
    prompts.showError = [window](const QString &title, const QString &message, std::exception_ptr error) {
        ErrorReporter::showErrorDialog(window, title, message, error);
    };
    prompts.showMessage = [window](const QString &title, const QString &text) {
        // The inner function borrows title and text by reference, so it may only run during this
        // call.
        Prompts::ask({QStringLiteral("MessageBox"), title, text, {}}, [&] {
            QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, window);
            // Messages can contain DNs and server text; as plain text, anything in them that looks
            // like markup is shown literally.
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return 0;
        });
    };
    prompts.askYesNo = [window](const QString &title, const QString &text) {
        return Prompts::ask({QStringLiteral("QuestionBox"), title, text, {}}, [&] {
            QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, window);
            box.setTextFormat(Qt::PlainText);
            // Pressing Enter without reading must not agree, and any result other than Yes becomes
            // Cancel.
            box.setDefaultButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? int(TreeJobPrompts::Ok) : int(TreeJobPrompts::Cancel);
        });
    };
    return prompts;
}

QString TreeEntryJobs::selectionText(const QStringList &dns)
{
    // One entry gives "1 selected entry:", three give "3 selected entries:", followed by the list
    // of DNs.
    return (dns.size() == 1 ? QStringLiteral("1 selected entry:\n")
                            : QStringLiteral("%1 selected entries:\n").arg(dns.size()))
           + CopyEntriesJob::listed(dns);
}

DeleteSubtreeJob *TreeEntryJobs::startDelete(DirectoryBrowser *view, const QList<DirectoryTreeItem *> &items)
{
    if (!view || !view->session() || items.isEmpty())
        return nullptr;
    QStringList dns;
    // Maps each DN to its item's id, since the job reports DNs and the item pointers may no longer
    // be valid by then.
    QHash<QString, quint64> ids;
    for (DirectoryTreeItem *item : items) {
        dns << item->childDn;
        ids.insert(item->childDn, item->id());
    }
    DirectorySession *session = view->session();
    auto *job = new DeleteSubtreeJob(view->window(), session, dns, DeleteSubtreeJob::menuTexts(),
                                     standardPrompts(view->window(), session->sessionLog()));
    QPointer<DirectoryBrowser> shown(view);
    // The view is also the connection's context object, so the handler is dropped with it and
    // needs no test of shown.
    QObject::connect(job, &DeleteSubtreeJob::entriesDeleted, view, [shown, ids](const QStringList &gone) {
        QItemSelection selection;
        for (const QString &dn : gone) {
            if (DirectoryTreeItem *item = shown->treeModel()->itemById(ids.value(dn))) {
                const QModelIndex index = shown->treeModel()->indexOf(item);
                selection.select(index, index);
            }
        }
        // Deselected in one step first: removing them one by one would show
        // each next selected entry, which is gone too.
        shown->tree()->selectionModel()->select(selection, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        // Looked up afresh for each DN, so an item that is no longer in the model is skipped.
        for (const QString &dn : gone)
            if (DirectoryTreeItem *item = shown->treeModel()->itemById(ids.value(dn)))
                shown->treeModel()->removeItem(item);
        // Comes after the removals; the empty new DN makes followEntry clear a table that shows a
        // deleted entry or one below it.
        for (const QString &dn : gone)
            followEntry(shown, dn, QString());
    });
    // After an interrupted delete the tree can't tell which entries are left, so the parent's
    // level is given up and read again at its next expansion.
    QObject::connect(job, &DeleteSubtreeJob::interrupted, view, [shown, ids](const QString &dn) {
        DirectoryTreeItem *item = shown->treeModel()->itemById(ids.value(dn));
        DirectoryTreeItem *parent = item ? item->parent() : nullptr;
        // A top-level item has only the model's root above it.
        if (!parent || !shown->treeModel()->indexOf(parent).isValid())
            return;
        // Collapsed first, so that the user has to expand it again and thereby triggers the new
        // read.
        shown->tree()->collapse(shown->treeModel()->indexOf(parent));
        shown->treeModel()->markUnread(parent);
    });
    // Started after the connections are made, so no signal can be missed.
    job->start();
    return job;
}

void TreeEntryJobs::startInPlaceRename(DirectoryBrowser *view, DirectoryTreeItem *item, bool deleteOldRdn)
{
    if (!view || !item)
        return;
    const QModelIndex index = view->treeModel()->indexOf(item);
    if (!index.isValid())
        return;
    // Must come before visualRect() below, which gives the item's place at the current scroll
    // position.
    view->tree()->scrollTo(index);
    QPointer<DirectoryBrowser> shown(view);
    const quint64 id = item->id();
    // The editor starts from the first RDN as the tree spells it, which the
    // rename takes back as typed (a results row may show more than its RDN).
    auto *editor = new TreeInPlaceRenameEditor(view->tree()->viewport(), view->tree()->visualRect(index),
                                               DnStrings::firstRdn(item->childDn),
                                               [shown, id, deleteOldRdn](const QString &text) {
                                                   if (!shown)
                                                       return;
                                                   // The item may have gone while the user was typing;
                                                   // the text is then dropped.
                                                   if (DirectoryTreeItem *renamed = shown->treeModel()->itemById(id))
                                                       startRename(shown, renamed, text, deleteOldRdn);
                                               });
    editor->setObjectName(QStringLiteral("inPlaceRename"));
}

RenameEntryJob *TreeEntryJobs::startRename(DirectoryBrowser *view, DirectoryTreeItem *item, const QString &newRdn,
                                           bool deleteOldRdn)
{
    if (!view || !item || !view->session())
        return nullptr;
    DirectorySession *session = view->session();
    // The parent of the entry as its DN says: a naming context has none.
    auto *job = new RenameEntryJob(view->window(), session, item->childDn, newRdn,
                                   CopyEntriesJob::parentOf(item->childDn), deleteOldRdn, RenameEntryJob::menuTexts(),
                                   standardPrompts(view->window(), session->sessionLog()));
    QPointer<DirectoryBrowser> shown(view);
    const quint64 id = item->id();
    QObject::connect(job, &RenameEntryJob::renamed, view, [shown, id](const QString &oldDn, const QString &newDn) {
        DirectoryTreeModel *model = shown->treeModel();
        DirectoryTreeItem *renamed = model->itemById(id);
        if (!renamed)
            return;
        const QModelIndex index = model->indexOf(renamed);
        // Noted before the children are dropped, since marking the item unread may change its
        // state in the tree.
        const bool wasExpanded = shown->tree()->isExpanded(index);
        // The new DN has to be in place before loadChildren() below, so that the level is read
        // under the new name.
        renamed->childDn = newDn;
        renamed->text = DnStrings::firstRdn(newDn);
        // The children read under the old name carry old DNs.
        dropLoadedChildren(model, renamed);
        model->itemChanged(renamed);
        // Reads an open level again at once, so the user does not find it closed by the rename. An
        // item without the dummy has nothing to load.
        if (wasExpanded && renamed->hasEmptyChilds) {
            shown->loadChildren(renamed);
            shown->tree()->expand(model->indexOf(renamed));
        }
        if (shown->currentDn() == oldDn)
            shown->showEntry(newDn);
    });
    job->start();
    return job;
}

CopyEntriesJob *TreeEntryJobs::startTransfer(DirectorySession *source, const QStringList &sourceDns,
                                             DirectoryBrowser *sourceView, DirectoryBrowser *targetView,
                                             DirectoryTreeItem *target, bool move)
{
    if (!source || sourceDns.isEmpty() || !targetView || !target || !targetView->session())
        return nullptr;
    DirectorySession *session = targetView->session();
    const TreeJobPrompts prompts = standardPrompts(targetView->window(), session->sessionLog());
    // Both kinds of job are handled as a CopyEntriesJob, so the connections for replaced and
    // copied entries serve a move too. Prompts and messages belong to the target's window, even
    // when the entries come from another view.
    CopyEntriesJob *job = move ? new MoveEntriesJob(targetView->window(), source, sourceDns, session, target->childDn,
                                                    MoveEntriesJob::menuTexts(), prompts)
                               : new CopyEntriesJob(targetView->window(), source, sourceDns, session,
                                                    target->childDn, CopyEntriesJob::menuTexts(), prompts);
    QPointer<DirectoryBrowser> shown(targetView);
    const quint64 targetId = target->id();
    // The state at the start of the job decides later whether the copies are added to the open
    // level or left to its next read.
    const bool targetExpanded = targetView->tree()->isExpanded(targetView->treeModel()->indexOf(target));
    QPointer<DirectorySession> targetSession(session);
    // The item of an overwritten entry has to go first; otherwise showCopies would find its DN
    // under the parent and skip the new copy.
    QObject::connect(job, &CopyEntriesJob::entryReplaced, targetView, [shown, targetId](const QString &dn) {
        DirectoryTreeItem *parent = shown->treeModel()->itemById(targetId);
        if (DirectoryTreeItem *old = parent ? DirectoryTreeModel::findChildByDn(parent, dn) : nullptr)
            shown->treeModel()->removeItem(old);
    });
    QObject::connect(job, &CopyEntriesJob::copiesMade, targetView,
                     [shown, targetId, targetExpanded, targetSession](const QStringList &newDns) {
                         DirectoryTreeModel *model = shown->treeModel();
                         DirectoryTreeItem *parent = model->itemById(targetId);
                         if (!parent || newDns.isEmpty() || !targetSession)
                             return;
                         if (!targetExpanded || !parent->alreadyExpanded) {
                             // The copies come with the next expansion.
                             model->markUnread(parent);
                             return;
                         }
                         // The copies' kinds are read on a worker; the items come when they are.
                         auto *rowsRead = new LatestRequest(shown);
                         // Copied here on the user-interface thread, because the worker must not
                         // touch tree items.
                         const QString parentDn = parent->childDn;
                         const LdapSearchConstraints constraints = targetSession->readConstraints(QString());
                         SessionRequest *request = SessionRequest::startFor(
                             rowsRead, targetSession, {QStringLiteral("Reading Child Records"), QString(), QString()},
                             [shown, targetId, newDns, parentDn, constraints](SessionRequest &request,
                                                                               LdapConnection &connection) {
                                 QList<SortableNameRow> rows;
                                 for (const QString &dn : newDns) {
                                     // Tested before each read, so a stopped request does not go
                                     // through the rest of a long list.
                                     if (!request.shouldContinue())
                                         break;
                                     // Asks for the child reader's attributes, which are what
                                     // rowFor takes the child hint and the object classes from.
                                     rows << rowFor(parentDn, dn,
                                                    EntryReader::fetchEntry(connection, dn, QString(),
                                                                            ChildEntriesReader::childAttributes(),
                                                                            constraints, &request));
                                 }
                                 // The worker hands this step back instead of calling it, as it
                                 // changes widgets. The view may have closed during the reads,
                                 // hence the test.
                                 return std::function<void()>([shown, targetId, rows] {
                                     if (shown)
                                         showCopies(shown, targetId, rows);
                                 });
                             });
                         // Without a request there is no finished signal to clean up after, so the
                         // holder is deleted at once; otherwise it lives until the request ends.
                         if (!request)
                             delete rowsRead;
                         else
                             QObject::connect(request, &BackgroundJob::finished, rowsRead, &QObject::deleteLater);
                     });
    // Null for a plain copy, which leaves its sources in place and so needs no following.
    if (auto *moveJob = qobject_cast<MoveEntriesJob *>(job)) {
        // A table that showed a moved entry follows it; one that can no
        // longer reach it (another server) shows nothing.
        QPointer<DirectoryBrowser> picked(sourceView);
        // Compares the sessions themselves: two sessions on the same server still count as
        // different, and the source table is then cleared.
        const bool oneSession = source == session;
        QObject::connect(moveJob, &MoveEntriesJob::entriesMoved, targetView,
                         [picked, shown, oneSession](const QStringList &from, const QStringList &to) {
                             // The lists run in parallel: from.at(i) became to.at(i), so both must
                             // have the same length.
                             for (qsizetype i = 0; i < from.size(); ++i) {
                                 if (picked)
                                     followEntry(picked, from.at(i), oneSession ? to.at(i) : QString());
                                 // Within a single view the first call has done the work; a second
                                 // would start from the DN already changed.
                                 if (shown && shown != picked && oneSession)
                                     followEntry(shown, from.at(i), to.at(i));
                             }
                         });
    }
    if (auto *moveJob = qobject_cast<MoveEntriesJob *>(job); moveJob && sourceView) {
        QPointer<DirectoryBrowser> picked(sourceView);
        QObject::connect(moveJob, &MoveEntriesJob::sourcesRemoved, sourceView, [picked](const QStringList &dns) {
            // All ids are collected before the first removal, because the item pointers found here
            // may not survive it.
            QList<quint64> ids;
            QItemSelection selection;
            for (const QString &dn : dns) {
                // Searched by DN over the whole tree, since the sources arrive as DNs without item
                // ids; entries the tree does not hold are passed over.
                if (DirectoryTreeItem *item = picked->treeModel()->findTreeItem(dn)) {
                    ids << item->id();
                    const QModelIndex index = picked->treeModel()->indexOf(item);
                    selection.select(index, index);
                }
            }
            // As after a delete: no selected entry that is gone is shown.
            picked->tree()->selectionModel()->select(selection,
                                                     QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            // Each id is resolved again, so an item that went along with an earlier one is not
            // removed twice.
            for (quint64 id : std::as_const(ids))
                if (DirectoryTreeItem *item = picked->treeModel()->itemById(id))
                    picked->treeModel()->removeItem(item);
        });
    }
    job->start();
    return job;
}

TreeInPlaceRenameEditor::TreeInPlaceRenameEditor(QWidget *viewport, const QRect &itemRect, const QString &text,
                                                 std::function<void(const QString &)> commit)
    : QLineEdit(viewport), m_commit(std::move(commit))
{
    setText(text);
    selectAll();
    // An item 100 wide with text 90 wide gives max(140, 114) = 140; at x 200 in a viewport 300
    // wide this is cut to 100.
    const int wide = qMax(itemRect.width() + 40, fontMetrics().horizontalAdvance(text) + 24);
    setGeometry(itemRect.x(), itemRect.y(), qMin(wide, viewport->width() - itemRect.x()), itemRect.height() + 4);
    // Widens with the text, never past the tree.
    connect(this, &QLineEdit::textEdited, this, [this, viewport](const QString &now) {
        // The current width is the lower bound below, so deleting text does not narrow the field.
        const int wanted = fontMetrics().horizontalAdvance(now) + 24;
        resize(qMin(qMax(wanted, width()), viewport->width() - x()), height());
    });
    show();
    // Focus is needed for typing, and also because losing it is what closes an abandoned editor.
    setFocus(Qt::OtherFocusReason);
}

void TreeInPlaceRenameEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // A closed editor exists until the event loop deletes it; a second Enter in that time must
        // not send the rename twice.
        if (m_closed)
            return;
        // The text and the callback are copied first because closeEditor() clears m_commit.
        const QString typed = text();
        // Sent as it stands, even unchanged.
        std::function<void(const QString &)> commit = m_commit;
        // Closed before the commit: whatever the callback opens may take the focus, and the focus
        // loss then finds the editor already closed.
        closeEditor();
        if (commit)
            commit(typed);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Accepted so that Escape ends only the editor and does not travel on to the widgets
        // around it.
        event->accept();
        closeEditor();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TreeInPlaceRenameEditor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Clicking elsewhere counts as cancelling: the typed text is dropped and no rename is sent.
    closeEditor();
}

void TreeInPlaceRenameEditor::closeEditor()
{
    if (m_closed)
        return;
    // Set before hide(), which can take the focus away and so lead back into this function.
    m_closed = true;
    m_commit = nullptr;
    hide();
    // Deferred, because this runs inside the editor's own event handlers, which still use the
    // object after it returns.
    deleteLater();
}
