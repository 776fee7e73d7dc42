#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

class MorrickMainApp;
class QAction;
class QMenu;

// The main window's commands: every action (by the name of its command,
// e.g. "OpenConnectionAction"), the menu bar and the cool bar's tool bars
// "0", "2", "5", "3", "4", "7", "10", "6" (in that order) and the SQL editing
// tool bar "8", which is built but left off the window until an SQL tab
// shows it. An action runs its command; a command whose piece of the
// program is not there yet leaves its action disabled.
class MainWindowActions
{
public:
    struct Spec
    {
        const char *id;
        const char *label;   // the accelerator text after a tab, as shown
        const char *key;     // the shortcut, or empty
        const char *toolTip;
        const char *image;
    };
    static const QList<Spec> &specs();
    // The shortcut an action is given: the key column of its row.
    static QKeySequence shortcutOf(const Spec &spec);

    // Creates the actions and builds the menu bar and the tool bars.
    static void create(MorrickMainApp *window);

    // The tool bar ids in the cool bar's order, and the ToolBars menu's
    // check boxes by tool bar id.
    static const QStringList &coolBarOrder();
    static QString toolBarToggleId(const QString &toolBarId);

private:
    static void createActions(MorrickMainApp *window);
    static void createMenuBar(MorrickMainApp *window);
    static void createCoolBar(MorrickMainApp *window);
    static QMenu *historyMenu(QAction *owner, bool back);
};
