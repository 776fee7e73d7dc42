#pragma once

#include "search/SearchDialogHost.h"

#include <QDialog>

class FilterBuildPane;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
struct LdapSearchConstraints;

// The main window's "Search" with every option: a base with the
// connection's recent bases and the picker, the scope Base, One Level or
// Subtree, a filter built from rows or typed, and this one search's own
// referral following, count and time limits, alias dereferencing and
// referral handler. "Search" opens a "  Search Results " tab in the session
// and closes the window; the rows searched with are remembered for the
// connection, shared with the Search dialog. Not modal.
class AdvancedSearchDialog : public QDialog
{
    Q_OBJECT
public:
    AdvancedSearchDialog(QWidget *parent, const SearchDialogHost &host);

    int scope() const { return m_scope; }
    QComboBox *baseCombo() const { return m_base; }
    QToolButton *browseButton() const { return m_browse; }
    QCheckBox *referralsBox() const { return m_referrals; }
    QRadioButton *scopeButton(int scope) const { return m_scopes[scope]; }
    QLineEdit *countLimitField() const { return m_countLimit; }
    QLineEdit *timeLimitField() const { return m_timeLimit; }
    // "Never", "Searching", "Finding", "Always" (the dereference numbers).
    QRadioButton *aliasButton(int dereference) const { return m_aliases[dereference]; }
    // "Default", "Bind", "Auth", "Rebind".
    QRadioButton *referralHandlerButton(int index) const { return m_handlers[index]; }
    QTabWidget *filterTabs() const { return m_tabs; }
    FilterBuildPane *buildPane() const { return m_pane; }
    QLineEdit *textFilter() const { return m_textFilter; }
    QPushButton *helpButton() const { return m_help; }
    QPushButton *restoreDefaultsButton() const { return m_restore; }
    QPushButton *searchButton() const { return m_search; }
    QPushButton *cancelButton() const { return m_cancel; }

    // The constraints the options give this search: the session's record
    // with the dialog's referral, limit and dereferencing choices. An empty
    // or 0 count limit is no choice: the session's "Max Results:" caps the
    // search as it caps every other.
    LdapSearchConstraints searchConstraints() const;
    // "Search": the row filter (or, from the "Text Filter" tab, the typed
    // one) under the dialog's options; an empty row filter starts nothing.
    void search();
    // "Restore Defaults": the options, scope and rows as at opening, no
    // bases, and the connection's remembered lists emptied.
    void restoreDefaults();

private:
    QString connectionName() const;

    SearchDialogHost m_host;
    int m_scope = 2;
    QComboBox *m_base;
    QToolButton *m_browse;
    QCheckBox *m_referrals;
    QRadioButton *m_scopes[3];
    QLineEdit *m_countLimit;
    QLineEdit *m_timeLimit;
    QRadioButton *m_aliases[4];
    QRadioButton *m_handlers[4];
    QTabWidget *m_tabs;
    FilterBuildPane *m_pane;
    QLineEdit *m_textFilter;
    QPushButton *m_help;
    QPushButton *m_restore;
    QPushButton *m_search;
    QPushButton *m_cancel;
};
