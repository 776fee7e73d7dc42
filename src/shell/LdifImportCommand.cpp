#include "shell/LdifImportCommand.h"

#include "shell/ConnectionSessionTab.h"
#include "shell/MorrickMainApp.h"
#include "transfer/LdifImportDialog.h"

#include <QApplication>

void LdifImportCommand::install()
{
    MorrickMainApp::setCommand(QStringLiteral("LdifImportAction"), [] {
        QWidget *active = QApplication::activeWindow();
        ConnectionSessionTab *session = MorrickMainApp::currentSession;
        LdifImportDialog::openFor(active ? active : MorrickMainApp::mainShell.data(),
                                  session ? session->session() : nullptr, MorrickMainApp::settingsStore);
    });
}
