#pragma once

#include <QAbstractItemView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

class ConnectionSessionTab;

// One place of the Back and Forward history: an entry shown from a tree, or
// a tab brought forward. Everything it points at is held weakly (guarded
// pointers, a persistent index), so a place whose tab was closed or whose
// tree row was removed is recognised and skipped, never dereferenced.
struct NavigationPlace
{
    // "Entry: " + the tree row's text, or "Tab: " + the tab's title. Two
    // places are the same place when their keys are equal.
    QString key;
    bool isEntry = false;
    // For an entry place the session's inner tab that was selected; for a
    // tab place the tab itself (an inner tab or the connection tab).
    QPointer<QWidget> tab;
    // The tab as it was when recorded, compared by identity when its places
    // are purged (the guarded pointer is already empty once it is gone).
    const void *tabIdentity = nullptr;
    QPersistentModelIndex treeItem;
    QPointer<QAbstractItemView> tree;
    QPointer<QAbstractItemView> tableViewer;
    QPointer<ConnectionSessionTab> session;
    // The session as it was when recorded: two sessions of one connection
    // name keep their places apart.
    const void *sessionIdentity = nullptr;
    // The session's connection name, kept for purging after it is gone.
    QString connectionName;
    int outerIndex = 100;

    static NavigationPlace probe(const QString &key)
    {
        NavigationPlace place;
        place.key = key;
        return place;
    }
    bool operator==(const NavigationPlace &other) const { return key == other.key; }
};
