#pragma once

class QMenu;
class QPlainTextEdit;

// The context menu of a dialog's message pane: Cut, Copy, Paste, a
// separator and Select All, each enabled by the pane's state (a selection,
// text on the clipboard, any text at all) each time the menu opens.
class TextPaneMenu
{
public:
    static void install(QPlainTextEdit *pane);
    // Cut, Copy and Paste for pane added to menu, enabled as the pane is
    // now (for a menu of its own that also holds other actions).
    static void addClipboardActions(QMenu *menu, QPlainTextEdit *pane);
};
