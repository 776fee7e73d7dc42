#include "certs/CertManager.h"
#include "connections/OpenConnectionDialog.h"
#include "connections/TlsSocketFactory.h"
#include "ldap/LdapConnection.h"
#include "shell/MorrickMainApp.h"
#include "shell/PeltarSplashWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    LdapConnection::ignoreSigpipe();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Peltar"));
    // The settings folder and the two keystores TLS connections open.
    CertManager::ensureDefaultKeystores();
    TlsSocketFactory::install();
    MorrickMainApp::openConnectionWindowFactory = [](QWidget *parent) -> QWidget * {
        auto *window = new OpenConnectionDialog(parent, *MorrickMainApp::settingsStore,
                                                MorrickMainApp::connectionTabFolder, MorrickMainApp::mainShell);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
    return PeltarSplashWindow::main();
}
