/*
 * Connects to a server while showing progress, then opens a session tab for it. showEvent() posts
 * runWorker() once; this calls openAttempt(), which may ask for a password and opens the
 * connection, and then openSession(), which hands the connection to the tab. Cancel can arrive in
 * the middle of the open, so m_cancelled, m_opening and m_finished tell each side how far the
 * other has got. Exceptions from the posted work end in reportFailure().
 */
#include "connections/ServerConnectDialog.h"

#include "connections/ConnectProgressBar.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/PasswordPromptDialog.h"
#include "connections/SessionTabs.h"
#include "connections/TlsSessionOpener.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "platform/UiHandoff.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ServerConnectDialog::ServerConnectDialog(QWidget *parent, const ConnectionPtr &record, QTabWidget *folder,
                                         QWidget *mainShell)
    : ServerConnectDialog(parent, folder, mainShell, QStringLiteral("ServerConnectDialog"), 405)
{
    m_record = record;
    setWindowTitle(QStringLiteral("Ldap Server Connection - ") + (record ? record->getConnectionName() : QString()));
}

ServerConnectDialog::ServerConnectDialog(QWidget *parent, QTabWidget *folder, QWidget *mainShell,
                                         const QString &promptKind, int widthHint)
    : CodeDialog(parent, promptKind), m_folder(folder), m_mainShell(mainShell ? mainShell : parent)
{
    buildArea(widthHint);
}

ServerConnectDialog::~ServerConnectDialog() = default;

void ServerConnectDialog::buildArea(int widthHint)
{
    auto *layout = new QVBoxLayout(this);
    m_status = wrappedLabel(QStringLiteral("Connecting, please wait.."), widthHint);
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setFixedWidth(widthHint + 1);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    layout->addWidget(buttonBox());
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
}

void ServerConnectDialog::showEvent(QShowEvent *event)
{
    CodeDialog::showEvent(event);
    // A dialog that is hidden and shown again gets another show event; the flag keeps it from
    // connecting twice.
    if (m_started)
        return;
    m_started = true;
    // Posted, so the dialog is painted before the connect blocks.
    UiHandoff::async(this, [this] {
        try {
            runWorker();
        } catch (const std::exception &) {
            reportFailure(false);
        }
    });
}

bool ServerConnectDialog::openAttempt(const ConnectionPtr &record)
{
    bool anonymous = false;
    // A record without a DN is not asked about, since an anonymous bind needs no password.
    if (!m_cancelled && !record->getBindDN().isEmpty() && record->getPassword().isEmpty()) {
        // No password remembered (none saved, or no secret store to keep
        // it): the user is asked, as the Open Connection window does.
        PasswordPromptDialog prompt(this, *record);
        if (prompt.openDialog() == ::DialogCode::Cancel) {
            m_cancelled = true;
            // Set before done(), so a cancelOpen() that follows finds nothing left to end.
            m_finished = true;
            done(::DialogCode::Cancel);
            return false;
        }
        // Going on without a password binds anonymously; the record keeps its DN.
        anonymous = prompt.continuedWithoutPassword() || record->getPassword().isEmpty();
    }
    if (!m_cancelled) {
        m_attempt = std::make_unique<ConnectionAttempt>(*record);
        if (anonymous)
            m_attempt->record().setBindDN(QString());
        m_cancel = std::make_shared<ConnectCancel>();
        LdapConnectionOpener opener(ConnectProgressBar::view(m_progress, m_status),
                                    [this] { TlsSessionOpener::queue(this); });
        opener.setCancel(m_cancel);
        // Aside, so the dialog's Cancel works while the server keeps it waiting.
        m_opening = true;
        try {
            opener.openConnectionAside(*m_attempt, false, true);
        } catch (const std::exception &) {
            // Lowered on the failing path too. After a Cancel the exception is just the open
            // coming to its end, so it is dropped; otherwise it goes on to reportFailure().
            m_opening = false;
            if (!m_cancelled)
                throw;
        }
        m_opening = false;
    }
    m_finished = true;
    // cancelOpen() leaves the attempt alone while m_opening is set, so after a Cancel during the
    // open it is freed here, once the opener has returned.
    if (m_cancelled)
        m_attempt.reset(); // what the attempt opened before Cancel
    // Also false for an SSL record, so runWorker() opens no session for it; the opener was given a
    // callback that queues TlsSessionOpener instead.
    return !m_cancelled && !record->isSsl();
}

void ServerConnectDialog::openSession(const ConnectionPtr &record, bool logConnected)
{
    // The connection is taken out before the attempt is reset, so the session goes on owning it.
    m_session = SessionTabs::open(m_mainShell, record, m_folder, m_attempt->takeConnection(), nullptr, logConnected);
    m_attempt.reset();
    done(::DialogCode::Ok);
}

void ServerConnectDialog::runWorker()
{
    if (openAttempt(m_record))
        openSession(m_record, true);
}

void ServerConnectDialog::reportFailure(bool closeFirst)
{
    // Must be called from inside a catch block, as showEvent() does; elsewhere current_exception()
    // is null and there is nothing valid to rethrow.
    const std::exception_ptr error = std::current_exception();
    m_attempt.reset();
    try {
        std::rethrow_exception(error);
    } catch (const ConnectAbandoned &) {
        done(::DialogCode::Cancel); // already reported, or ended by the user
        return;
    } catch (...) {
    }
    if (closeFirst)
        done(::DialogCode::Cancel);
    // The dialog may be destroyed before the posted call runs or while the error is shown, so the
    // pointer is checked both times. Posting to the application object lets the message appear
    // even without the dialog, and the captured error keeps the exception alive until then.
    QPointer<ServerConnectDialog> self(this);
    UiHandoff::async(QCoreApplication::instance(), [self, error] {
        ErrorReporter::showErrorDialog(self ? self->parentWidget() : nullptr, QStringLiteral("Connection Error"),
                                       QStringLiteral("Connection Error"), error);
        if (self)
            self->done(::DialogCode::Cancel);
    });
}

void ServerConnectDialog::cancelOpen()
{
    // Once the open has finished, closing the dialog must not mark it as cancelled.
    if (m_finished)
        return;
    m_cancelled = true;
    // Ends the step under way; the open's worker still owns the attempt.
    if (m_cancel)
        m_cancel->cancel();
    if (!m_opening)
        m_attempt.reset();
}

bool ServerConnectDialog::accepted(int code)
{
    // Needed before the base class handles the code, so the open is already ending when the dialog
    // closes.
    if (code == ::DialogCode::Cancel)
        cancelOpen();
    return CodeDialog::accepted(code);
}

// In a Qt dialog, Escape and the window's close box arrive here and not through a button, so the
// open has to be cancelled on this path as well.
void ServerConnectDialog::reject()
{
    cancelOpen();
    CodeDialog::reject();
}
