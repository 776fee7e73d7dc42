#include "connections/TlsSessionOpener.h"

#include "connections/OpenConnectionDialog.h"
#include "connections/ServerConnectDialog.h"
#include "shell/ConnectionSessionTab.h"
#include "ui/DialogCode.h"
#include "shell/MorrickMainApp.h"
#include "platform/UiHandoff.h"

#include <QPointer>

void TlsSessionOpener::queue(QDialog *dialog)
{
    if (!dialog)
        return;
    QPointer<QDialog> target(dialog);
    UiHandoff::async(dialog, [target] { openPendingSession(target); });
}

void TlsSessionOpener::openPendingSession(QDialog *dialog)
{
    std::unique_ptr<ConnectionAttempt> attempt;
    ConnectionPtr record;
    if (auto *open = qobject_cast<OpenConnectionDialog *>(dialog)) {
        attempt = open->takePendingTlsAttempt();
        record = open->selectedRecord();
    } else if (auto *connect = qobject_cast<ServerConnectDialog *>(dialog)) {
        attempt = connect->takePendingTlsAttempt();
    }
    if (!attempt || !attempt->connection())
        return;
    // The session keeps the saved record when it is still the one opened.
    if (!record || record->getConnectionName() != attempt->record().getConnectionName())
        record = std::make_shared<ConnectionDO>(attempt->record().clone());
    openSession(*attempt, record, MorrickMainApp::mainShell, MorrickMainApp::connectionTabFolder);
    if (qobject_cast<ServerConnectDialog *>(dialog))
        dialog->done(::DialogCode::Ok);
    else
        dialog->close();
}

ConnectionSessionTab *TlsSessionOpener::openSession(ConnectionAttempt &attempt, const ConnectionPtr &record,
                                                    QWidget *shell, QTabWidget *folder)
{
    auto *session = new ConnectionSessionTab(shell, record, folder, attempt.takeConnection());
    session->setServerCertificate(attempt.serverCertificate());
    if (MorrickMainApp::currentSession == session && MorrickMainApp::connectionTabFolder)
        MorrickMainApp::showTabStatus(MorrickMainApp::connectionTabFolder->indexOf(session));
    session->logConnected();
    return session;
}
