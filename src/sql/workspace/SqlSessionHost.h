#pragma once

#include "browse/BrowseContext.h"

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class DirectorySession;
class EntryTableView;
class QAbstractItemView;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
class SettingsStore;

// What a session's SQL work needs from the window it is shown in: the
// session it runs on, the session's tab and the folder its SQL tab and
// results tabs join, and the main window's settings, "Max Results:" value,
// editor font, status line, history and action enabling. The session tab
// implements it; the SQL workspace and its tabs reach the window only
// through it. User-interface thread only.
class SqlSessionHost
{
public:
    // The session the statements run on.
    virtual DirectorySession *session() const = 0;
    // The session's tab page: the SQL workspace lives as long as it does,
    // and its window parents the runs' dialogs and jobs.
    virtual QWidget *sessionPage() = 0;
    // The main window: the parent of the SQL file dialogs.
    virtual QWidget *shell() const = 0;
    // The folder the SQL tab and the results tabs are added to.
    virtual QTabWidget *innerFolder() const = 0;
    // The SQL tab's editor, for the main window's editing commands.
    virtual void setSqlTextWidget(QPlainTextEdit *text) = 0;
    // Asked before an inner tab closes; false keeps it open.
    virtual void setInnerTabCloseGuard(std::function<bool(QWidget *tab)> guard) = 0;

    // The main window's settings store (null before it has one).
    virtual SettingsStore *settingsStore() const = 0;
    // The main window's "Max Results:" value, read anew for each read.
    virtual QString maxResultsText() const = 0;
    // The font chosen for the SQL editors; none: the default font.
    virtual std::optional<QFont> sqlEditorFont() const = 0;
    // Lets a "Max Results:" field take digits only; a value typed there
    // becomes the main window's limit, as the quick search's does.
    virtual void restrictMaxResultsInput(QLineEdit *field) = 0;
    // The main window's actions follow what the SQL editor can do now.
    virtual void updateActionEnabling() = 0;
    // The item selected in a results tree becomes the current place of the
    // Back and Forward history.
    virtual void recordEntryVisit(QAbstractItemView *tree, const QModelIndex &item, QAbstractItemView *table) = 0;
    // The status line's item count ("3 Items"; empty clears it).
    virtual void showItemCount(const QString &text) = 0;
    // What the directory views of the session take from the window: its
    // readers (a results tree's child reads) work with it.
    virtual BrowseContext browseContext() = 0;
    // Gives a results tab's entry table the value editing and the context
    // menu of the Table View: owner parents the modify jobs, shownDn is the
    // entry the table shows and reload reads it again after a change.
    virtual void installValueEditing(EntryTableView *table, QWidget *owner, std::function<QString()> shownDn,
                                     std::function<void(const QString &dn)> reload) = 0;

protected:
    ~SqlSessionHost() = default;
};
