#pragma once

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeModel.h"
#include "edit/CopyEntriesJob.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ui/JobProgressWindow.h"

#include "FixtureSession.h"
#include "RequestWaits.h"
#include "TestServer.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// What the tests of the tree's entry jobs ask of a directory view and the
// server.
namespace TreeTestHelpers {

// The item of dn (the server may write it with other escapes).
inline DirectoryTreeItem *findItem(DirectoryTreeModel *model, const QString &dn)
{
    if (DirectoryTreeItem *item = model->findTreeItem(dn))
        return item;
    if (DirectoryTreeItem *parent = model->findTreeItem(CopyEntriesJob::parentOf(dn)))
        for (const auto &child : parent->children())
            if (!child->isDummy && LdapDn::equals(child->childDn, dn))
                return child.get();
    return nullptr;
}

// The item of dn, its ancestors expanded (read) on the way.
inline DirectoryTreeItem *shownItem(DirectoryBrowser *view, const QString &dn)
{
    DirectoryTreeModel *model = view->treeModel();
    QStringList chain;
    for (QString at = dn; !at.isEmpty() && !findItem(model, at); at = CopyEntriesJob::parentOf(at))
        chain.prepend(at);
    for (const QString &at : std::as_const(chain)) {
        DirectoryTreeItem *parent = findItem(model, CopyEntriesJob::parentOf(at));
        if (!parent)
            return nullptr;
        view->tree()->expand(model->indexOf(parent));
        if (!QTest::qWaitFor([&] { return findItem(model, at) != nullptr; }, 5000))
            return nullptr;
    }
    return findItem(model, dn);
}

inline void select(DirectoryBrowser *view, const QList<DirectoryTreeItem *> &items)
{
    QItemSelection selection;
    for (DirectoryTreeItem *item : items) {
        const QModelIndex index = view->treeModel()->indexOf(item);
        selection.select(index, index);
    }
    view->tree()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The selection's entry is read on a worker.
    (void)requestDone(view->entryRequest());
}

// A real modal dialog of the given class, closed by a timer (of owner's)
// once it shows; its title goes to shownTitle.
template <typename Dialog> void closeNextDialog(QObject *owner, QString *shownTitle)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, shownTitle] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        *shownTitle = dialog->windowTitle();
        dialog->close();
    });
    timer->start();
}

inline bool jobWindowOpen()
{
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<JobProgressWindow *>(w) && w->isVisible())
            return true;
    return false;
}

// The entries at and below base; none when base is missing.
inline int countSubtree(LdapConnection &connection, const QString &base)
{
    int n = 0;
    try {
        LdapSearchResults r = connection.search(base, LdapConnection::ScopeSubtree, {}, {"1.1"}, false);
        while (r.hasMore()) {
            r.next();
            ++n;
        }
    } catch (const LdapException &) {
    }
    return n;
}

// Binds other to the second server as its root and gives that empty
// server the fixture's base entry.
inline void openWithBase(LdapConnection &other, const TestServer &second)
{
    other.connect(second.host, second.port, 5000);
    other.bind(3, second.rootDn, second.rootPassword.toUtf8());
    LdapEntry root(TestServer::shared().baseDn);
    root.attributes().insert(LdapAttribute("objectClass", QStringList{"top", "dcObject", "organization"}));
    root.attributes().insert(LdapAttribute("dc", QStringLiteral("example")));
    root.attributes().insert(LdapAttribute("o", QStringLiteral("Second")));
    other.add(root);
}

// A connection record for the second server at the fixture's base, bound as
// its root.
inline ConnectionPtr secondServerRecord(const QString &name, const TestServer &second)
{
    ConnectionPtr record = fixtureRecord(name, TestServer::shared().baseDn);
    record->setPort(QString::number(second.port));
    record->setBindDN(second.rootDn);
    record->setPassword(second.rootPassword);
    return record;
}

} // namespace TreeTestHelpers
