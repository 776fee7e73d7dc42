#pragma once

#include "connections/ConnectionDO.h"

#include <QPointer>
#include <QTabWidget>

#include <stdexcept>

class QProgressDialog;

// The end of a run cut short: cancelled, or failed (with the failure's message).
class InterruptedException : public std::runtime_error
{
public:
    explicit InterruptedException(const std::string &message, bool reported = false)
        : std::runtime_error(message), m_reported(reported)
    {
    }
    // The user has already been told why (the connect's own report), or
    // ended it himself (a refused certificate): nothing more is shown.
    bool alreadyReported() const { return m_reported; }
    static bool wasReported(std::exception_ptr error);

private:
    bool m_reported;
};

// Opens a connection the New Connection wizard has just created, inside the
// wizard's progress dialog: a short wait that Cancel ends early, the connect
// and bind (aside: the dialog keeps running, and its Cancel ends them at
// once), and the session tab. Cancel or a failure closes what was opened and
// ends in an InterruptedException ("Create Connection Operation is
// cancelled" after Cancel).
class CreateConnectionTask
{
public:
    CreateConnectionTask(const ConnectionPtr &record, QWidget *shell, QTabWidget *folder);

    void run(QProgressDialog &monitor);

    static QString cancelledText() { return QStringLiteral("Create Connection Operation is cancelled"); }

private:
    ConnectionPtr m_record;
    QPointer<QWidget> m_shell;
    QPointer<QTabWidget> m_folder;
};
