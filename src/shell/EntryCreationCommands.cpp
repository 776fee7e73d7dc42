#include "shell/EntryCreationCommands.h"

#include "browse/DirectoryBrowser.h"
#include "browse/EntryReader.h"
#include "browse/EntryTableMenu.h"
#include "browse/EntryTableValueEditingSupport.h"
#include "browse/EntryTableView.h"
#include "edit/AddAttributesDialog.h"
#include "edit/GroupMembersDialog.h"
#include "edit/GroupMembershipDialog.h"
#include "edit/NewEntryWizard.h"
#include "edit/ObjectClassEditorDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryToolBar.h"
#include "shell/MorrickMainApp.h"

NewEntryWizard *EntryCreationCommands::openNewEntryWizard(ConnectionSessionTab *session, const QString &screen,
                                                          const QString &parentDn, const QString &templateDn)
{
    if (!session || !session->ldapConnection())
        return nullptr;
    DirectoryBrowser *browser = session->browser();
    QList<AttributeRow> rows;
    if (browser && browser->entryReader() && !browser->currentDn().isEmpty())
        rows = browser->entryReader()->entryRows();
    return NewEntryWizard::open(session->shell(), session->session(), browser, session->browseContext(), screen,
                                parentDn, templateDn, rows);
}

NewEntryWizard *EntryCreationCommands::openNewEntryWizard(ConnectionSessionTab *session, const QString &screen)
{
    if (!session)
        return nullptr;
    const DirectoryBrowser *view = session->currentEntryView();
    if (!view)
        view = session->browser();
    const QString shown = view ? view->currentDn() : QString();
    return openNewEntryWizard(session, screen, shown, shown);
}

namespace {

// The entry the session's shown entry view holds, as its dialogs take it.
EntryDialogRequest shownEntryRequest(ConnectionSessionTab *session)
{
    EntryDialogRequest request;
    DirectoryBrowser *view = session ? session->currentEntryView() : nullptr;
    if (!view)
        return request;
    request.parent = view->window();
    request.session = view->session();
    request.context = view->context();
    request.entryRows = view->table()->rowModel()->rows();
    request.dn = view->currentDn();
    QPointer<DirectoryBrowser> shown(view);
    request.reload = [shown](const QString &dn) {
        if (shown)
            shown->reloadEntry(dn);
    };
    return request;
}

void openAddAttributes(const EntryDialogRequest &request)
{
    if (!request.session || request.dn.isEmpty())
        return;
    auto *dialog = new AddAttributesDialog(request.parent, request.session, request.context, request.entryRows,
                                           request.dn, request.reload);
    dialog->show();
}

void openObjectClassEditor(const EntryDialogRequest &request)
{
    if (!request.session || request.dn.isEmpty())
        return;
    auto *dialog = new ObjectClassEditorDialog(request.parent, request.session, request.context, request.entryRows,
                                               request.dn, request.reload);
    dialog->show();
}

} // namespace

void EntryCreationCommands::install()
{
    using App = MorrickMainApp;
    const auto withSession = [] { return App::currentSession && App::currentSession->ldapConnection(); };
    const std::pair<const char *, const QString *> wizardCommands[] = {
        {"NewUserAction", &NewEntryWizard::userScreen()},
        {"NewGroupAction", &NewEntryWizard::groupScreen()},
        {"NewEntryWizardAction", &NewEntryWizard::selectionScreen()},
        {"NewEntryFromScratchAction", &NewEntryWizard::scratchScreen()},
    };
    for (const auto &[id, screen] : wizardCommands) {
        const QString name = *screen;
        App::setCommand(
            QLatin1String(id), [name] { openNewEntryWizard(App::currentSession, name); }, withSession);
    }
    EntryToolBar::newEntryWizardOpener = [](ConnectionSessionTab *session, const QString &screen) {
        openNewEntryWizard(session, screen);
    };
    EntryToolBar::addAttributesOpener = [](ConnectionSessionTab *session) {
        openAddAttributes(shownEntryRequest(session));
    };
    EntryToolBar::objectClassEditorOpener = [](ConnectionSessionTab *session) {
        openObjectClassEditor(shownEntryRequest(session));
    };
    EntryTableMenu::addAttributesOpener = &openAddAttributes;
    EntryTableMenu::objectClassEditorOpener = &openObjectClassEditor;
    EntryTableMenu::groupMembershipOpener = [](const EntryDialogRequest &request) {
        const auto reload = request.reload;
        const QString dn = request.dn;
        GroupMembershipDialog::openFor(request.parent, request.session, request.context, dn, [reload, dn] {
            if (reload)
                reload(dn);
        });
    };
    EntryTableMenu::groupMembersOpener = [](const EntryDialogRequest &request) {
        const auto reload = request.reload;
        const QString dn = request.dn;
        GroupMembersDialog::openFor(request.parent, request.session, request.context, dn, [reload, dn] {
            if (reload)
                reload(dn);
        });
    };
    EntryTableValueEditingSupport::objectClassRemover = [](const EntryDialogRequest &request,
                                                           const QStringList &classNames,
                                                           const QList<LdapModification> &extra) {
        return ObjectClassEditorDialog::removeClasses(request.parent, request.session, request.context,
                                                      request.entryRows, request.dn, classNames, extra,
                                                      request.reload);
    };
}
