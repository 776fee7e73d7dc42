/*
 * Opens the two search dialogs on a session and connects them back to it. Both openers refuse a
 * session that is not live, build a SearchDialogHost through hostFor and show the dialog without
 * blocking. The host is the dialogs' way back: its callbacks fetch constraints, open a results tab
 * and browse for a base DN. install registers the menu command and the opener hook for the
 * advanced search.
 */
#include "shell/SearchCommands.h"

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeBrowseDialog.h"
#include "search/AdvancedSearchDialog.h"
#include "search/SearchDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "shell/SearchTabRequest.h"
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

void showCentred(QWidget *window)
{
    // The window deletes itself when closed, so pointers returned by the openers are valid only
    // until then, and the window must be created with new.
    window->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::centreOnPrimaryScreen(window);
    window->show();
    window->activateWindow();
}

// The entry the session shows in its selected entry view, else in its
// Table View.
QString shownDn(ConnectionSessionTab *session)
{
    // An entry view with an empty DN counts as showing nothing, so the Table View is asked next;
    // with no browser either, the result is empty.
    const DirectoryBrowser *view = session->currentEntryView();
    if (view && !view->currentDn().isEmpty())
        return view->currentDn();
    return session->browser() ? session->browser()->currentDn() : QString();
}

} // namespace

SearchDialogHost SearchCommands::hostFor(ConnectionSessionTab *session, const QString &selectedDn)
{
    SearchDialogHost host;
    host.session = session->session();
    host.settings = MorrickMainApp::settingsStore;
    host.selectedDn = selectedDn;
    // The dialogs are not modal and may outlast the session's tab. The callbacks therefore hold a
    // QPointer, which turns null when the tab is destroyed, and fall back to default constraints,
    // a null tab or doing nothing. The session passed in must not be null.
    QPointer<ConnectionSessionTab> tab(session);
    host.constraints = [tab] { return tab ? tab->currentConstraints() : LdapSearchConstraints{}; };
    host.openResultsTab = [tab](const SearchRun &run) -> QWidget * {
        if (!tab)
            return nullptr;
        // Base, scope, filter and constraints come from the dialog's run; the remaining fields
        // match a quick search except for the fromQuickSearch flag.
        SearchTabRequest request;
        request.baseDn = run.base;
        request.tabTitle = QStringLiteral("  Search Results ");
        request.scope = run.scope;
        request.filter = run.filter;
        request.attributes = ConnectionSessionTab::entryReadAttributes();
        request.closable = true;
        request.fromQuickSearch = false;
        request.constraints = run.constraints;
        return tab->openSearchTab(request);
    };
    host.browseForBase = [tab](QComboBox *target, QWidget *parent) {
        if (!tab)
            return;
        DirectoryTreeBrowseDialog picker(target, parent, tab->session(), tab->browseContext());
        picker.openDialog();
    };
    return host;
}

SearchDialog *SearchCommands::openSearchDialog(ConnectionSessionTab *session, const QString &baseDn)
{
    if (!MorrickMainApp::isLiveSession(session))
        return nullptr;
    // With baseDn "ou=people,dc=example" that DN is handed over and fromTree is true; with an
    // empty one the dialog gets the DN the session shows, and fromTree is false.
    const bool fromTree = !baseDn.isEmpty();
    auto *dialog = new SearchDialog(session->shell(), hostFor(session, fromTree ? baseDn : shownDn(session)), fromTree);
    showCentred(dialog);
    return dialog;
}

AdvancedSearchDialog *SearchCommands::openAdvancedSearchDialog(QWidget *parent, ConnectionSessionTab *session)
{
    if (!MorrickMainApp::isLiveSession(session))
        return nullptr;
    // Parented to the caller's widget, whereas the plain search dialog belongs to the session's
    // own shell.
    auto *dialog = new AdvancedSearchDialog(parent, hostFor(session, shownDn(session)));
    showCentred(dialog);
    return dialog;
}

void SearchCommands::install()
{
    using App = MorrickMainApp;
    App::setCommand(
        QStringLiteral("MenuSearchAction"), [] { openSearchDialog(App::currentSession); },
        [] { return MorrickMainApp::isLiveSession(App::currentSession); });
    // The wrapper drops the returned dialog pointer, which needs no owner here because the dialog
    // deletes itself on closing.
    App::advancedSearchDialogOpener = [](QWidget *parent, ConnectionSessionTab *session) {
        openAdvancedSearchDialog(parent, session);
    };
}
