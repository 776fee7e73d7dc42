#pragma once

class QDialog;

// The last step of a TLS open from a connect dialog. The dialog keeps the
// bound attempt pending once the handshake and the bind are through; this
// step, queued by the TLS road, takes it, opens its session tab in the
// dialog's folder with the server's certificate (the status line shows the
// lock for it), logs "Connected to host:port" and closes the dialog.
class TlsSessionOpener
{
public:
    TlsSessionOpener() = delete;

    // Queues the step for the dialog (nothing without one).
    static void queue(QDialog *dialog);
    // Runs it now; nothing when the dialog holds no bound attempt.
    static void openPendingSession(QDialog *dialog);
};
