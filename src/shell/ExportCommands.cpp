#include "shell/ExportCommands.h"

#include "browse/DirectoryBrowser.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "transfer/ExportWizard.h"

ExportWizard *ExportCommands::openExportWizard(ExportFormat format, ConnectionSessionTab *session, bool fromTree,
                                               const QString &selectedDn)
{
    if (!MorrickMainApp::isLiveSession(session))
        return nullptr;
    // The main window's commands propose the entry last shown in the
    // session's entry table.
    const QString entryDn = fromTree ? selectedDn
                                     : (session->browser() ? session->browser()->currentDn() : QString());
    QWidget *shell = fromTree ? session->shell() : MorrickMainApp::mainShell.data();
    return ExportWizard::open(format, shell ? shell : session->window(), session->session(),
                              MorrickMainApp::settingsStore, session->browseContext(), entryDn, fromTree);
}

void ExportCommands::install()
{
    using App = MorrickMainApp;
    const auto available = [] { return MorrickMainApp::isLiveSession(App::currentSession); };
    App::setCommand(
        QStringLiteral("LdifExportAction"),
        [] { openExportWizard(ExportFormat::Ldif, App::currentSession, false); }, available);
    App::setCommand(
        QStringLiteral("CsvExportAction"),
        [] { openExportWizard(ExportFormat::Csv, App::currentSession, false); }, available);
    App::setCommand(
        QStringLiteral("ExcelExportAction"),
        [] { openExportWizard(ExportFormat::Excel, App::currentSession, false); }, available);
}
