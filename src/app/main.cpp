#include "ldap/LdapConnection.h"
#include "shell/PeltarSplashWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    LdapConnection::ignoreSigpipe();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Peltar"));
    return PeltarSplashWindow::main();
}
