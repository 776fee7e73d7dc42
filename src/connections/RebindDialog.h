#pragma once

#include "ui/CodeDialog.h"

#include <exception>
#include <functional>
#include <optional>

class ConnectionDO;
class LdapConnection;
class QCheckBox;
class QLineEdit;

// "Rebind": binds the session's open connection again with other
// credentials. OK (0, enabled while a password is typed) binds; a refused
// bind is shown under "Error occured during rebind operation" and the dialog
// still closes with 0. Credentials reach the record only after a successful
// bind and only with "Save userDN and Password". Cancel is 1.
class RebindDialog : public CodeDialog
{
    Q_OBJECT
public:
    RebindDialog(QWidget *parent, ConnectionDO &record, LdapConnection &connection,
                 const std::optional<QString> &bindDn = std::nullopt,
                 const std::optional<QString> &password = std::nullopt);

    QLineEdit *userDnField() const { return m_userDn; }
    QLineEdit *passwordField() const { return m_password; }
    QCheckBox *saveBox() const { return m_save; }

    static QString errorTitle() { return QStringLiteral("Error occured during rebind operation"); }

    // How OK binds. With a binder (the session's, on a worker) the dialog
    // stays open, OK disabled, until done is told what failed (null: bound);
    // Cancel meanwhile closes it and abandons the bind. Without one it binds
    // in place.
    using Binder = std::function<void(QObject *dialog, int version, const QString &dn, const QByteArray &password,
                                      std::function<void(std::exception_ptr failure)> done)>;
    void setBinder(Binder binder) { m_binder = std::move(binder); }

Q_SIGNALS:
    // A bind was sent: the connection's identity may have changed (to the
    // new DN, or to anonymous after a refusal).
    void bindAttempted();

protected:
    bool accepted(int code) override;

private:
    // After the bind: the record, the signal and the error dialog.
    void bindEnded(const QString &dn, const QString &password, std::exception_ptr failure);

    ConnectionDO &m_record;
    LdapConnection &m_connection;
    QLineEdit *m_userDn;
    QLineEdit *m_password;
    QCheckBox *m_save;
    Binder m_binder;
};
