#pragma once

class QMenu;
class QPlainTextEdit;
class SessionLog;

// The console pane's context menu (Cut, Copy, Paste, Select All, Copy Log
// Filename), enabled by the pane's state each time it opens, and Ctrl+A.
class LogViewerMenu
{
public:
    static QMenu *install(QPlainTextEdit *viewer, SessionLog *log);
    // Sets each item's enabled state as the menu does before it shows.
    static void updateEnabled(QMenu *menu, QPlainTextEdit *viewer);
};
