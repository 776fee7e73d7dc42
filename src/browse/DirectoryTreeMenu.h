#pragma once

class DirectoryBrowser;
class QMenu;

// The context menu of a directory tree: "Copy Entry as Ldif" (the first
// selected entry on the clipboard) and "Import" > "LDIF Import" (the LDIF
// import dialog of the tree's session). Import is disabled on "RootDSE" and
// on a search results root; Copy Entry as Ldif never is.
class DirectoryTreeMenu
{
public:
    static void install(DirectoryBrowser *browser);
    // The menu as it shows for the tree's current selection.
    static QMenu *build(DirectoryBrowser *browser);
};
