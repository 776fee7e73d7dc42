#include "shell/EntryCreationCommands.h"

#include "browse/DirectoryBrowser.h"
#include "browse/EntryReader.h"
#include "edit/NewEntryWizard.h"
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
}
