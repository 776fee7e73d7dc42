#pragma once

#include "connections/ConnectCancel.h"
#include "connections/ConnectionAttempt.h"
#include "connections/ConnectionDO.h"
#include "ui/CodeDialog.h"

#include <QPointer>
#include <QTabWidget>

#include <memory>

class QLabel;
class QProgressBar;

// "Ldap Server Connection - <name>": opens a saved connection behind a
// progress bar once the dialog is painted, then gives it a session tab and
// writes "Connected to host:port" to its log. The open runs aside, so Cancel
// before it has finished ends it at once (a TCP connect, a TLS handshake or
// a bind the server keeps waiting included) and drops what it opened;
// after it, Cancel only closes. A failure is shown as "Connection Error" and
// closes the dialog.
class ServerConnectDialog : public CodeDialog
{
    Q_OBJECT
public:
    ServerConnectDialog(QWidget *parent, const ConnectionPtr &record, QTabWidget *folder,
                        QWidget *mainShell = nullptr);
    ~ServerConnectDialog() override;

    bool isFinished() const { return m_finished; }
    bool isCancelled() const { return m_cancelled; }
    // The session tab the dialog opened, once it did.
    QWidget *session() const { return m_session; }
    // Where the dialog's session opens, and the parent of its dialogs.
    QTabWidget *folder() const { return m_folder; }
    QWidget *mainShell() const { return m_mainShell; }
    std::unique_ptr<ConnectionAttempt> takePendingTlsAttempt() { return std::move(m_attempt); }
    // The record the dialog opens: the saved one itself, so its session
    // sees later edits of it.
    const ConnectionPtr &record() const { return m_record; }
    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_progress; }

    void reject() override;

protected:
    // The Cancel button, as the close box: ends an open under way.
    bool accepted(int code) override;
    ServerConnectDialog(QWidget *parent, QTabWidget *folder, QWidget *mainShell, const QString &promptKind,
                        int widthHint);
    void showEvent(QShowEvent *event) override;
    // Runs once on the user-interface thread after the dialog is shown.
    virtual void runWorker();
    // Opens record in an attempt of the dialog's own; false when cancelled
    // or when a TLS attempt waits for its certificate step.
    bool openAttempt(const ConnectionPtr &record);
    void openSession(const ConnectionPtr &record, bool logConnected);
    void reportFailure(bool closeFirst);

    QPointer<QTabWidget> m_folder;
    QPointer<QWidget> m_mainShell;
    ConnectionPtr m_record;

private:
    void buildArea(int widthHint);
    void cancelOpen();

    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_started = false;
    bool m_finished = false;
    bool m_cancelled = false;
    bool m_opening = false;
    std::unique_ptr<ConnectionAttempt> m_attempt;
    std::shared_ptr<ConnectCancel> m_cancel;
    QPointer<QWidget> m_session;
};
