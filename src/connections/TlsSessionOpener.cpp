/*
 * Turns the bound TLS attempt that a connect dialog still holds into a session tab, then closes
 * the dialog. queue posts the step and openPendingSession does the work, drawing the same four
 * things from whichever of the two dialog classes it was given.
 */
#include "connections/TlsSessionOpener.h"

#include "connections/OpenConnectionDialog.h"
#include "connections/ServerConnectDialog.h"
#include "connections/SessionTabs.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "platform/UiHandoff.h"

#include <QPointer>

void TlsSessionOpener::queue(QDialog *dialog)
{
    if (!dialog)
        return;
    // Becomes null if the dialog is destroyed before the queued step runs; both casts then fail
    // and the step ends without an attempt.
    QPointer<QDialog> target(dialog);
    UiHandoff::async(dialog, [target] { openPendingSession(target); });
}

void TlsSessionOpener::openPendingSession(QDialog *dialog)
{
    std::unique_ptr<ConnectionAttempt> attempt;
    ConnectionPtr record;
    QWidget *shell = nullptr;
    QTabWidget *folder = nullptr;
    if (auto *open = qobject_cast<OpenConnectionDialog *>(dialog)) {
        attempt = open->takePendingTlsAttempt();
        record = open->selectedRecord();
        shell = open->mainShell();
        folder = open->folder();
    } else if (auto *connect = qobject_cast<ServerConnectDialog *>(dialog)) {
        attempt = connect->takePendingTlsAttempt();
        record = connect->record();
        shell = connect->mainShell();
        folder = connect->folder();
    }
    // A dialog of another class ends here too, and it stays open.
    if (!attempt || !attempt->connection())
        return;
    // The session shares the saved record, as a plain one does, when it is
    // still the one opened (Properties edits reach it).
    if (!record || record->getConnectionName() != attempt->record().getConnectionName())
        record = std::make_shared<ConnectionDO>(attempt->record().clone());
    try {
        SessionTabs::open(shell, record, folder, attempt->takeConnection(), attempt->tlsSession());
    } catch (const std::exception &) {
        // Shown over the dialog while it is still there; the dialog closes afterwards even though
        // no tab opened.
        ErrorReporter::showErrorDialog(dialog, QStringLiteral("Connection Error"), QStringLiteral("Connection Error"),
                                       std::current_exception());
    }
    if (qobject_cast<ServerConnectDialog *>(dialog))
        dialog->done(::DialogCode::Ok);
    else
        dialog->close();
}

