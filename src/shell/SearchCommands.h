#pragma once

#include "search/SearchDialogHost.h"

#include <QString>

class AdvancedSearchDialog;
class ConnectionSessionTab;
class QWidget;
class SearchDialog;

// The main window's search windows: Search > Search (Ctrl+F), the
// Advanced Search command and the directory tree's Search item open their
// dialogs on a session through here, and the dialogs' searches open that
// session's results tabs.
class SearchCommands
{
public:
    // Gives the main window its "Search" and "Advanced Search" commands.
    static void install();

    // The Search dialog of a session, centred on the primary screen and
    // shown without waiting. A non-empty baseDn is the base it shows (the
    // tree's Search item, with the tree's selected entry); empty: the
    // menu's, showing the most recent base. Null without an open session.
    static SearchDialog *openSearchDialog(ConnectionSessionTab *session, const QString &baseDn = QString());
    static AdvancedSearchDialog *openAdvancedSearchDialog(QWidget *parent, ConnectionSessionTab *session);

    // What the dialogs take of the session; selectedDn: the entry it shows.
    static SearchDialogHost hostFor(ConnectionSessionTab *session, const QString &selectedDn);
};
