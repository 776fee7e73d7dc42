#pragma once

#include <QPointer>
#include <QStringList>

class ConnectionSessionTab;
class DirectoryBrowser;
class DirectorySession;
struct DirectoryTreeItem;
class QMenu;

// The context menu of a directory tree, built for each tree (the session's
// Table View and each search results tab) each time it is asked for, so an
// item always acts on the session whose tree it was opened on. It offers
// every operation on the selected entries: copying the DN or the entry as
// LDIF, going up, expanding, renaming in place, deleting subtrees,
// refreshing, LDIF import, rebinding as the entry, the connection's
// settings, and Cut, Copy and Paste, which copy or move entries, also
// between connections; its New, Search, Export, Properties and group items
// open those windows on the selected entry.
class DirectoryTreeMenu
{
public:
    static void install(ConnectionSessionTab *session, DirectoryBrowser *browser);
    // The menu as it shows for the tree's current selection.
    static QMenu *build(ConnectionSessionTab *session, DirectoryBrowser *browser);
    // The statement templates ("Copy Select Statement" ... "Copy Delete
    // Statement") of the tree's selection and the entry its view shows, at
    // the end of menu (the tree menu's "Advanced" submenu).
    static void addCopyStatementMenu(QMenu *menu, DirectoryBrowser *browser);

    // What Cut and Copy remember for Paste: the entries, the session and
    // the view they were picked in, and whether it was a Cut.
    struct Clipboard
    {
        QPointer<DirectorySession> source;
        QPointer<DirectoryBrowser> sourceView;
        QStringList dns;
        bool cut = false;
    };
    static Clipboard &clipboard();

    // The items the enabling rules turn off on "RootDSE" and on a search
    // results root.
    static const QStringList &entryOnlyItems();

    // Paste: the remembered entries under the selected item (moved after
    // Cut, once confirmed, copied after Copy).
    static void paste(DirectoryBrowser *browser, DirectoryTreeItem *target);
    // Whether Paste may put the remembered entries under target.
    static bool canPaste(const DirectoryTreeItem *target);
};
