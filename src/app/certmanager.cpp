#include "certs/CertManagerWindow.h"
#include "connections/PasswordDefaults.h"
#include "shell/CertificateCommands.h"
#include "shell/LinkNotice.h"
#include "connections/SettingsStore.h"
#include "ui/ErrorReporter.h"

#include <QApplication>

#include <cstdio>

// The Keystore and Certificates Management Utility on its own, without the
// main window.
int main(int argc, char **argv)
{
    try {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Peltar"));
        ErrorReporter::installAsUnexpectedErrorReporter();
        PasswordDefaults::load();
        LinkNotice::install();
        SettingsStore *store = SettingsStore::getInstance();
        bool passwordSaved = false;
        CertManagerWindow window(true, {[store] { return store->getServerKeyStorePassword(); },
                                        [store, &passwordSaved](const QString &p) {
                                            store->setServerKeyStorePassword(p);
                                            passwordSaved = true;
                                        },
                                        [store, &passwordSaved](const QString &p) {
                                            store->setClientKeyStorePassword(p);
                                            passwordSaved = true;
                                        },
                                        &CertificateCommands::openHelp});
        window.show();
        const int status = app.exec();
        // A password the user asked to keep is kept as the main window keeps it.
        if (passwordSaved) {
            store->saveAsync();
            store->waitForSaves();
        }
        return status;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
