#pragma once

#include "ldap/LdapSearchConstraints.h"

#include <QPointer>
#include <QString>

#include <functional>

class DirectorySession;
class QComboBox;
class QWidget;
class SettingsStore;

// One search a filter dialog asks its session to run into a new results tab.
struct SearchRun
{
    QString base;
    int scope = 2; // the LDAP scope number: 0 base, 1 one level, 2 subtree
    QString filter;
    LdapSearchConstraints constraints;
};

// What a search dialog takes from the session window it was opened for. The
// main window makes one per opening; the dialogs need nothing else of it.
// User-interface thread only.
struct SearchDialogHost
{
    // The session searched in: its connection name keys the remembered
    // lists, its schema fills the filter rows, its record gives the limits.
    // The dialogs close when it goes.
    QPointer<DirectorySession> session;
    // Where the bases, filters, filter rows and text filter are remembered;
    // null: nothing is kept.
    SettingsStore *settings = nullptr;
    // The entry the session showed last; empty when none.
    QString selectedDn;
    // The constraints of a search started now (the session's, bounded by
    // the main window's "Max Results:").
    std::function<LdapSearchConstraints()> constraints;
    // Opens a closable "  Search Results " tab for the run and selects it;
    // answers the tab, or null when none was made.
    std::function<QWidget *(const SearchRun &run)> openResultsTab;
    // The base picker: puts the chosen DN into target and the connection's
    // search bases.
    std::function<void(QComboBox *target, QWidget *parent)> browseForBase;
};
