#include "connections/CreateConnectionTask.h"

#include "connections/ConnectionAttempt.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/SessionTabs.h"
#include "platform/UiHandoff.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>

CreateConnectionTask::CreateConnectionTask(const ConnectionPtr &record, QWidget *shell, QTabWidget *folder)
    : m_record(record), m_shell(shell), m_folder(folder)
{
}

void CreateConnectionTask::run(QProgressDialog &monitor)
{
    ConnectionAttempt attempt(*m_record);
    try {
        monitor.setLabelText(QStringLiteral("Connecting, please wait.."));
        monitor.setRange(0, 400);
        monitor.setValue(0);
        for (int step = 1; step <= 3 && !monitor.wasCanceled(); ++step) {
            QThread::msleep(100);
            QCoreApplication::processEvents();
            monitor.setValue(step * 100);
        }
        // Aside, with the monitor's Cancel ending it (the TLS handshake and
        // the bind included); what it opened is closed below.
        auto cancel = std::make_shared<ConnectCancel>();
        const QMetaObject::Connection cancelling =
            QObject::connect(&monitor, &QProgressDialog::canceled, &monitor, [cancel] { cancel->cancel(); });
        LdapConnectionOpener opener;
        opener.setCancel(cancel);
        try {
            opener.openConnectionAside(attempt, false, false);
        } catch (...) {
            QObject::disconnect(cancelling);
            if (!monitor.wasCanceled())
                throw;
        }
        QObject::disconnect(cancelling);
        // Reaching the maximum resets the monitor, and its cancel flag with it.
        const bool cancelled = monitor.wasCanceled();
        // A TLS connection's session (none for plain TCP) shows the lock of its server certificate.
        if (!cancelled)
            SessionTabs::open(m_shell, m_record, m_folder, attempt.takeConnection(), attempt.tlsSession());
        monitor.setValue(400);
        if (cancelled) // the user's own Cancel: nothing to report
            throw InterruptedException(cancelledText().toStdString(), true);
    } catch (const InterruptedException &) {
        attempt.close();
        throw;
    } catch (const ConnectAbandoned &) {
        attempt.close();
        throw InterruptedException(UiHandoff::exceptionMessage(std::current_exception()).toStdString(), true);
    } catch (const std::exception &) {
        attempt.close();
        throw InterruptedException(UiHandoff::exceptionMessage(std::current_exception()).toStdString());
    }
}

bool InterruptedException::wasReported(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const InterruptedException &e) {
        return e.alreadyReported();
    } catch (...) {
    }
    return false;
}
