#include "certs/CertManagerWindow.h"
#include "connections/PasswordDefaults.h"
#include "shell/CertificateCommands.h"
#include "shell/LinkNotice.h"
#include "connections/SettingsStore.h"
#include "ui/ErrorReporter.h"

#include <QApplication>

#include <cstdio>
#include <optional>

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
        std::optional<QString> savedTrusted;
        std::optional<QString> savedClient;
        CertManagerWindow window(true, {[store] { return store->getServerKeyStorePassword(); },
                                        [store, &savedTrusted](const QString &p) {
                                            store->setServerKeyStorePassword(p);
                                            savedTrusted = p;
                                        },
                                        [store, &savedClient](const QString &p) {
                                            store->setClientKeyStorePassword(p);
                                            savedClient = p;
                                        },
                                        &CertificateCommands::openHelp});
        window.show();
        const int status = app.exec();
        // A password the user asked to keep is kept as the main window keeps
        // it, and only it: the main program may have saved its settings since.
        store->saveKeystorePasswordsOntoDisk(savedTrusted, savedClient);
        return status;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
