#pragma once

#include "search/SearchDialogHost.h"

#include <QDialog>
#include <QPointer>

class FilterBuildPane;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "Search": one session's search window. A base (typed, picked from the
// connection's recent bases or browsed), one level or subtree, and a filter
// built from rows ("Build Filter") or typed ("Text Filter"); "   Search   "
// opens a "  Search Results " tab in the session and closes the window.
// The connection's bases, filters with their rows and typed filter are
// remembered in the settings and offered at the next opening. Not modal:
// several may be open, each on its own.
class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    // useSelectedDn: the base shows the session's selected entry even when
    // older bases exist (the tree's Search item).
    SearchDialog(QWidget *parent, const SearchDialogHost &host, bool useSelectedDn);

    int scope() const { return m_scope; }
    QComboBox *baseCombo() const { return m_base; }
    QToolButton *browseButton() const { return m_browse; }
    QRadioButton *oneLevelButton() const { return m_oneLevel; }
    QRadioButton *subtreeButton() const { return m_subtree; }
    QTabWidget *filterTabs() const { return m_tabs; }
    FilterBuildPane *buildPane() const { return m_pane; }
    QLineEdit *textFilter() const { return m_textFilter; }
    QLabel *helpLink() const { return m_help; }
    QPushButton *restoreDefaultsButton() const { return m_restore; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *cancelButton() const { return m_cancel; }

    // "   Search   ": remembers the filter and starts its search (an empty
    // row filter starts none), then closes.
    void search();
    // "Restore Defaults": a fresh first row, no bases, subtree, and the
    // connection's remembered lists emptied.
    void restoreDefaults();
    // The name Save proposes: the base, else "searchFilter.txt".
    QString proposedFileName() const;

private:
    QString connectionName() const;

    SearchDialogHost m_host;
    int m_scope = 2;
    QComboBox *m_base;
    QToolButton *m_browse;
    QRadioButton *m_oneLevel;
    QRadioButton *m_subtree;
    QTabWidget *m_tabs;
    FilterBuildPane *m_pane;
    QLineEdit *m_textFilter;
    QLabel *m_help;
    QPushButton *m_restore;
    QPushButton *m_search;
    QPushButton *m_cancel;
};
