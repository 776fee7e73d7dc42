/*
 * Connects the three certificate commands of the main window to the keystore dialogs. Two of them
 * go through manage, which prepares the default keystores and opens the dialog of the trusted or
 * the client one, and the third opens the manager window in its own event loop. All three fix the
 * preferred keystore type first, and passwords supplies the functions that read and save keystore
 * passwords.
 */
#include "shell/CertificateCommands.h"

#include "certs/CertManager.h"
#include "certs/CertManagerWindow.h"
#include "connections/ProductLinks.h"
#include "connections/SettingsStore.h"
#include "shell/MorrickMainApp.h"

#include <QApplication>
#include <QEventLoop>

namespace {

// The first certificate command of the process fixes the keystore type new
// default keystores get.
void choosePreferredType()
{
    // A function-local static is initialised once, so later calls skip the lambda and leave the
    // default type alone.
    static const bool chosen = [] {
        CertManager::setDefaultKeystoreType(CertManager::preferredKeystoreType());
        return true;
    }();
    Q_UNUSED(chosen);
}

QWidget *shell()
{
    // The cast gives both branches the same type. Without a main window the active window becomes
    // the parent, which may be null.
    return MorrickMainApp::mainShell ? static_cast<QWidget *>(MorrickMainApp::mainShell.data())
                                     : QApplication::activeWindow();
}

SettingsStore *store()
{
    return MorrickMainApp::settingsStore ? MorrickMainApp::settingsStore : SettingsStore::getInstance();
}

// Each keystore's prompt keeps a saved password as that keystore's own.
CertManagerWindow::Services passwords()
{
    // Each function looks the store up when it is called, not when this structure is built.
    return {[] { return store()->getServerKeyStorePassword(); },
            [](const QString &p) { store()->setServerKeyStorePassword(p); },
            [](const QString &p) { store()->setClientKeyStorePassword(p); }, &CertificateCommands::openHelp};
}

void manage(bool trusted)
{
    // The type has to be set before ensureDefaultKeystores, or keystores created there would not
    // get the preferred type.
    choosePreferredType();
    CertManager::ensureDefaultKeystores();
    const CertManager::KeystoreSettings s = CertManager::loadKeystoreSettings();
    const CertManagerWindow::Services p = passwords();
    if (trusted)
        CertManagerWindow::manageCertificates(shell(), s.trustedKeystorePath.value_or(QString()),
                                              s.trustedKeystoreType.value_or(CertManager::defaultKeystoreType()), true,
                                              p.trusted(), p.saveTrusted);
    else
        CertManagerWindow::manageCertificates(shell(), s.clientKeystorePath.value_or(QString()),
                                              s.clientKeystoreType.value_or(CertManager::defaultKeystoreType()), false,
                                              CertManager::defaultClientKeystorePassword(), p.saveClient);
}

} // namespace

void CertificateCommands::openHelp()
{
    ProductLinks::openAddress(ProductLinks::address(ProductLinks::Link::OnlineHelp)
                              + QStringLiteral("index.jsp?topic=/QuenbyHelp/html/certificatemanagementutility.html"));
}

void CertificateCommands::install()
{
    MorrickMainApp::setCommand(QStringLiteral("ManageServerCertificatesAction"), [] { manage(true); });
    MorrickMainApp::setCommand(QStringLiteral("ManageClientCertificatesAction"), [] { manage(false); });
    MorrickMainApp::setCommand(QStringLiteral("ManageKeystoresAction"), [] {
        choosePreferredType();
        // Blocks until the window closes, as the menu's other dialogs do.
        CertManagerWindow window(false, passwords());
        window.setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        // Connected before the window shows; this signal is what ends the loop below. The window
        // lives on the stack, so it is destroyed when the command returns.
        QObject::connect(&window, &CertManagerWindow::closed, &loop, &QEventLoop::quit);
        window.show();
        loop.exec();
    });
}
