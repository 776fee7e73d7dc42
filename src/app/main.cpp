#include "certs/CertManager.h"
#include "connections/ConnectionPropertiesDialog.h"
#include "connections/NewConnectionWizard.h"
#include "connections/OpenConnectionDialog.h"
#include "connections/PasswordDefaults.h"
#include "connections/TlsPromptDialogs.h"
#include "connections/TlsSocketFactory.h"
#include "ldap/LdapConnection.h"
#include "shell/CertificateCommands.h"
#include "shell/ConnectWindowTabs.h"
#include "shell/ConnectionSessionTab.h"
#include "shell/EntryCreationCommands.h"
#include "shell/ExportCommands.h"
#include "shell/LdifImportCommand.h"
#include "shell/LinkNotice.h"
#include "shell/MorrickMainApp.h"
#include "shell/PeltarSplashWindow.h"
#include "shell/PreferencesDialog.h"
#include "shell/PrintCommands.h"
#include "shell/SearchCommands.h"
#include "shell/SqlWindowCommands.h"
#include "shell/WelcomeTab.h"
#include "session/JobProgressView.h"
#include "ui/ErrorReporter.h"

#include <QApplication>

int main(int argc, char **argv)
{
    LdapConnection::ignoreSigpipe();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Peltar"));
    // Error dialogs for what workers let out, progress windows for jobs.
    ErrorReporter::installAsUnexpectedErrorReporter();
    JobProgressView::install();
    // The password settings first: the keystores below are made with them.
    PasswordDefaults::load();
    // The settings folder and the two keystores TLS connections open.
    CertManager::ensureDefaultKeystores();
    // The main window makes the settings store once the splash shows (it
    // reads the settings file); the TLS road reads the store from there.
    const auto settings = [] { return MorrickMainApp::settingsStore; };
    TlsSocketFactory::install(std::make_shared<TlsPromptDialogs>(settings), settings);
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
    const auto openWizard = [](QWidget *parent) {
        return NewConnectionWizard::openWizard(parent, *MorrickMainApp::settingsStore,
                                               MorrickMainApp::connectionTabFolder, MorrickMainApp::mainShell);
    };
    MorrickMainApp::newConnectionWizardOpener = openWizard;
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
    return PeltarSplashWindow::main();
}
