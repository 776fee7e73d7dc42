#pragma once

class ConnectionSessionTab;
class DirectoryBrowser;
class QMenu;

// The context menu of a session's directory tree: "Copy Entry as Ldif" (the
// first selected entry on the clipboard) and "Import" > "LDIF Import" (the
// LDIF import dialog of the tree's session). Import is disabled on
// "RootDSE" and on a search results root; Copy Entry as Ldif never is. The
// session tab installs it on each tree it makes (the Table View's and each
// search results tab's).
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
};
