#include "certs/CertManager.h"
#include "connections/PasswordDefaults.h"
#include "connections/TlsPromptDialogs.h"
#include "connections/TlsSocketFactory.h"
#include "ldap/LdapConnection.h"
#include "shell/MainWindowWiring.h"
#include "shell/MorrickMainApp.h"
#include "shell/PeltarSplashWindow.h"
#include "ui/JobProgressView.h"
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
    // What the main window's menus, tool bars and links open.
    MainWindowWiring::install();
    return PeltarSplashWindow::main();
}
