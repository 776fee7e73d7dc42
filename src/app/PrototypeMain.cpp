// peltar-prototype: the early single-window browser, on its own.
#include "certs/CertManager.h"
#include "connections/PasswordDefaults.h"
#include "ldap/LdapConnection.h"
#include "prototype/TestLdap.h"
#include "shell/PrototypeCommands.h"
#include "ui/JobProgressView.h"
#include "ui/ErrorReporter.h"
#include "ui/IconCursorCache.h"
#include "ui/ImageCache.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    LdapConnection::ignoreSigpipe(); // a server that hangs up must not end the program
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Peltar"));
    QApplication::setApplicationVersion(QStringLiteral(PELTAR_VERSION));
    ErrorReporter::installAsUnexpectedErrorReporter();
    JobProgressView::install();
    PasswordDefaults::load();
    PrototypeCommands::install();
    TestLdap::installSessionTabs();
    // Declared outside the block because it must outlive the window, which is destroyed at the
    // closing brace.
    int result = 0;
    {
        TestLdap window(PrototypeServer::load());
        window.show();
        result = QApplication::exec();
    }
    // Reached after the window is gone, so the window no longer needs anything from the caches,
    // and while app still exists, which Qt requires for work on pixmaps and cursors.
    IconCursorCache::instance()->disposeAll();
    ImageCache::disposeAll();
    return result;
}
