#include "shell/MainWindowWiring.h"

#include "connections/ConnectionPropertiesDialog.h"
#include "connections/NewConnectionWizard.h"
#include "connections/OpenConnectionDialog.h"
#include "shell/CertificateCommands.h"
#include "shell/ConnectWindowTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryCreationCommands.h"
#include "shell/ExportCommands.h"
#include "shell/LdifImportCommand.h"
#include "shell/LinkNotice.h"
#include "shell/MorrickMainApp.h"
#include "shell/PreferencesDialog.h"
#include "shell/PrintCommands.h"
#include "shell/SearchCommands.h"
#include "shell/SqlWindowCommands.h"
#include "shell/WelcomeTab.h"

void MainWindowWiring::install()
{
    // The connect windows open their sessions in the main window's tabs.
    ConnectWindowTabs::install();
    MorrickMainApp::openConnectionWindowFactory = [](QWidget *parent) -> QWidget * {
        auto *window = new OpenConnectionDialog(parent, *MorrickMainApp::settingsStore,
                                                MorrickMainApp::connectionTabFolder, MorrickMainApp::mainShell);
        QObject::connect(window, &QDialog::finished, window, [] { MorrickMainApp::openConnectionDialogShowing = false; });
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
    // The connection editors of the main window.
    MorrickMainApp::newConnectionWizardOpener = [](QWidget *parent) {
        return NewConnectionWizard::openWizard(parent, *MorrickMainApp::settingsStore,
                                               MorrickMainApp::connectionTabFolder, MorrickMainApp::mainShell);
    };
    MorrickMainApp::connectionPropertiesEditor = [](QWidget *parent, const ConnectionPtr &record) {
        return ConnectionPropertiesDialog::openDialog(parent, *MorrickMainApp::settingsStore, record);
    };
    // Find Now and the search commands open their results in the session.
    ConnectionSessionTab::installSearchTabOpener();
    ConnectionPropertiesDialog::setRecordEditedReceiver([](const ConnectionDO &record) {
        // A new count limit for the connection on show takes effect at once.
        if (MorrickMainApp::currentSession
            && MorrickMainApp::currentSession->connectionName() == record.getConnectionName())
            MorrickMainApp::setMaxResults(record.getEntryCountLimit());
    });
    SqlWindowCommands::install();
    // The start screen and the Preferences window.
    WelcomeTab::install();
    PreferencesDialog::install();
    SearchCommands::install();
    LdifImportCommand::install();
    ExportCommands::install();
    PrintCommands::install();
    EntryCreationCommands::install();
    CertificateCommands::install();
    // Help and product pages that no browser opens are named in a message box.
    LinkNotice::install();
}
