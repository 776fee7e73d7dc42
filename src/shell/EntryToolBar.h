#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ConnectionSessionTab;
class DirectoryBrowser;
class EntryTableView;
class Preferences;
class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// The tool bar in the top-right corner of the connection tab folder, one for
// the whole window. For the SQL tab it holds the SQL editor's items; for the
// entry views: Refresh, the connections-list and log
// toggles, the Add drop-down and the view menu (row filters, the optional
// columns, grid lines, the preference pages). It acts on the entry view
// shown: the current session's Table View or search results tab. Column and
// grid-line choices reach every entry table of that session; a row filter
// the shown one.
class EntryToolBar : public QWidget
{
    Q_OBJECT
public:
    // What the Add drop-down and the view menu's last two items open; an
    // item whose window is not given stays disabled. screen: the New Entry
    // wizard's start screen ("USERSCREEN", "GROUPSCREEN", "EXISTINGSCREEN",
    // "SCRATCHSCREEN", "SELECTIONSCREEN").
    static inline std::function<void(ConnectionSessionTab *session, const QString &screen)> newEntryWizardOpener;
    static inline std::function<void(ConnectionSessionTab *session)> addAttributesOpener;
    static inline std::function<void(ConnectionSessionTab *session)> objectClassEditorOpener;
    // page: "Value Editors", or empty for the page shown last.
    static inline std::function<void(ConnectionSessionTab *session, const QString &page)> preferencesOpener;

    // The window's tool bar, built on first use in the main window's
    // connection tab folder; null without that folder.
    static EntryToolBar *instance();

    explicit EntryToolBar(QWidget *parent = nullptr);

    // Gives a newly built entry view the view menu's column and grid-line
    // choices and the stored row filter, whose item is then checked.
    void applyTo(DirectoryBrowser *view);
    // Shown for an entry view, with the check mark on its row filter;
    // hidden without one (the Schema View, the Welcome tab).
    void showFor(DirectoryBrowser *view);
    // Shown for the SQL tab, with its items in place of the entry views':
    // Undo and Redo Typing, Open, Save, and Run SQL.
    void showSqlTools();
    // Undo, Redo and Run SQL as the current session's editor allows: Run
    // needs a statement to run.
    void updateSqlTools();
    // The window's tool bar if it was built; never builds one.
    static EntryToolBar *existing() { return s_instance; }
    // Column and grid-line choices to every entry table of the session.
    void applyViewChoices(ConnectionSessionTab *session);
    // The view menu's column and grid-line choices from the settings, for
    // the entry views from now on (applyViewChoices takes them to open ones).
    void takeSettings(const Preferences &preferences);

    QToolBar *sessionToolBar() const { return m_left; }
    QToolBar *viewMenuToolBar() const { return m_right; }
    QToolBar *sqlToolBar() const { return m_sqlLeft; }
    QToolBar *sqlRunToolBar() const { return m_sqlRight; }
    QToolButton *addButton() const { return m_add; }
    QMenu *addMenu() const { return m_addMenu; }
    QMenu *viewMenu() const { return m_viewMenu; }
    QAction *viewItem(const QString &text) const;

private:
    void buildViewMenu();
    void buildAddMenu();
    void buildSqlTools();
    void refit(bool shown);
    void enableAddItems();
    void chooseRowFilter(QAction *item);
    void showChoices(EntryTableView *table) const;
    static DirectoryBrowser *shownView();

    QToolBar *m_left;
    QToolBar *m_right;
    QToolBar *m_sqlLeft;
    QToolBar *m_sqlRight;
    QAction *m_sqlUndo = nullptr;
    QAction *m_sqlRedo = nullptr;
    QAction *m_sqlOpen = nullptr;
    QAction *m_sqlSave = nullptr;
    QAction *m_sqlRun = nullptr;
    QToolButton *m_add;
    QMenu *m_addMenu;
    QMenu *m_viewMenu;
    QAction *m_showAll = nullptr;
    QAction *m_showRequired = nullptr;
    QAction *m_showWithValues = nullptr;
    QAction *m_sizeColumn = nullptr;
    QAction *m_typeColumn = nullptr;
    QAction *m_requiredColumn = nullptr;
    QAction *m_gridLines = nullptr;
    QAction *m_newLikeThis = nullptr;
    QAction *m_addAttribute = nullptr;
    QAction *m_objectClasses = nullptr;
    QList<QPair<QAction *, QString>> m_wizardItems;

    static inline QPointer<EntryToolBar> s_instance;
};
