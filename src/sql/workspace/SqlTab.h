#pragma once

#include "browse/AttributeRow.h"
#include "browse/DirectoryTreeModel.h"
#include "sql/workspace/SqlStatementTemplateMenu.h"

#include <QList>
#include <QPointer>
#include <QHash>
#include <QWidget>

#include <optional>
#include <vector>


class DirectorySession;
struct EntryFetch;
class LatestRequest;
class QAbstractItemView;
class QLabel;
class QMenu;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class SqlSessionHost;
class SqlWorkspace;
struct SortableNameRow;

// The "  SQL " tab of a session: the coloured SQL editor above, and below
// it the search level, "Max Results:", the statement and operator word
// lists, a directory tree of the connection with the attribute names and
// values of the entry selected there, and the Run button. Double-clicks and
// "Add to the SQL" put words, DNs, names and quoted values into the editor
// at the caret.
class SqlTab : public QWidget
{
    Q_OBJECT
public:
    // host: the session's window, which outlives the tab.
    SqlTab(SqlSessionHost *host, SqlWorkspace *workspace, QWidget *parent);

    static QString title() { return QStringLiteral("  SQL "); }

    QPlainTextEdit *editor() const { return m_editor; }
    QRadioButton *baseOnlyButton() const { return m_baseOnly; }
    QRadioButton *oneLevelButton() const { return m_oneLevel; }
    QRadioButton *subTreeButton() const { return m_subTree; }
    QLineEdit *maxResultsField() const { return m_maxResults; }
    QListWidget *statementList() const { return m_statements; }
    QListWidget *operatorList() const { return m_operators; }
    QTreeView *tree() const { return m_tree; }
    DirectoryTreeModel *treeModel() { return &m_treeModel; }
    // The read of the tree's current entry (its names and values).
    LatestRequest *entryRead() const { return m_entryRead; }
    QListWidget *attributeNameList() const { return m_names; }
    QListWidget *attributeValueList() const { return m_values; }
    QPushButton *runButton() const { return m_run; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *showHistoryButton() const { return m_showHistory; }
    // The "Show SQL Examples" link.
    QLabel *examplesLink() const { return m_examples; }
    QLabel *attributeListLink() const { return m_attributeList; }
    // The attribute picker's names, joined by commas, at the end of the SQL.
    void addFromAttributeList();

    // Puts text at the caret, replacing the selection, after one blank when
    // the editor is not empty.
    void insertIntoSql(const QString &text);
    // The search level the buttons choose: 0 base, 1 one level, 2 subtree.
    int selectedLevel() const;
    // Reads the children of a tree item (the first level: the base DN's).
    void loadChildren(DirectoryTreeItem *item);
    // "Refresh" (F5) of the tree: the selected item's children read again
    // and its entry shown again.
    void refreshSelected();

    // Drag and drop: with the drag setting on when the tab was built, the
    // four lists and the tree are drag sources of their first selected item
    // (the tree's as its DN); text dropped on the editor lands at the caret.
    bool isDragSource(const QAbstractItemView *view) const { return m_dragSources.contains(view); }
    // The text a drag from the view carries; empty: no drag starts.
    QString dragText(const QAbstractItemView *view) const;
    // The editor's context menu as it shows now: Run SQL, Font, Undo, Redo,
    // Cut, Copy, Paste, Find/Replace and Select All, each enabled by what
    // the editor can do.
    QMenu *buildEditorMenu();
    // What the tree menu's statement templates work on: the tree's
    // selection and the entry selected there last.
    SqlStatementTemplateMenu::Source templateSource();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editorDropEvent(QEvent *event);
    bool dragSourceEvent(QAbstractItemView *view, QEvent *event);
    QWidget *buildLowerPane();
    void addListMenu(QListWidget *list, bool quoted);
    void addTreeMenu();
    // Reads the item's level unless a read of it runs; again: a new read
    // all the same, whose rows replace those of the reads before it.
    void readLevel(DirectoryTreeItem *item, bool again);
    // A level read under the item of that id: its children, and the mark
    // of a level the size limit cut.
    void showChildren(quint64 id, const std::vector<SortableNameRow> &rows, std::optional<int> sizeLimitCount);
    void treeSelectionChanged();
    // The names and values of the entry read for the tree's current item.
    void showEntryValues(const EntryFetch &fetch);
    void attributeNameSelected();

    SqlSessionHost *m_host;
    // Null once the session is going: the host is then no longer asked.
    QPointer<DirectorySession> m_session;
    // The read of the tree's current entry.
    LatestRequest *m_entryRead;
    SqlWorkspace *m_workspace;
    QPlainTextEdit *m_editor = nullptr;
    QRadioButton *m_baseOnly = nullptr;
    QRadioButton *m_oneLevel = nullptr;
    QRadioButton *m_subTree = nullptr;
    QLineEdit *m_maxResults = nullptr;
    QListWidget *m_statements = nullptr;
    QListWidget *m_operators = nullptr;
    QTreeView *m_tree = nullptr;
    DirectoryTreeModel m_treeModel;
    QListWidget *m_names = nullptr;
    QListWidget *m_values = nullptr;
    QPushButton *m_run = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_showHistory = nullptr;
    QLabel *m_examples = nullptr;
    QLabel *m_attributeList = nullptr;
    // The entry selected in the tree, one per value: the text shown as the
    // Table View shows it (a password masked, a binary value as "{Binary
    // Data}"), and whether it may go into the editor (neither of those).
    struct EntryValue
    {
        QString name;
        QString shown;
        bool insertable = true;
    };
    QList<EntryValue> m_entryValues;
    QList<AttributeRow> m_entryRows;
    QList<const QAbstractItemView *> m_dragSources;
    // By tree item id: the reads of its level running, and the number of
    // the latest read started.
    QHash<quint64, int> m_reading;
    QHash<quint64, int> m_readGeneration;
    QPoint m_pressedAt;
};
