#pragma once

#include "ui/CodeDialog.h"

class ConnectionDO;
class QCheckBox;
class QLineEdit;

// "Provide Password" for a connection being opened whose bind DN has no saved
// password. OK (0, enabled while a password is typed) writes the DN, the
// password and "Save Password" into the record; "Continue without password"
// answers 0 too and leaves the record as it was; Cancel is 1.
class PasswordPromptDialog : public CodeDialog
{
    Q_OBJECT
public:
    PasswordPromptDialog(QWidget *parent, ConnectionDO &record);

    // True when the dialog was left with "Continue without password".
    bool continuedWithoutPassword() const { return m_skipped; }

    QLineEdit *userDnField() const { return m_userDn; }
    QLineEdit *passwordField() const { return m_password; }
    QCheckBox *savePasswordBox() const { return m_save; }
    QPushButton *continueButton() const { return m_continue; }

protected:
    bool accepted(int code) override;

private:
    ConnectionDO &m_record;
    QLineEdit *m_userDn;
    QLineEdit *m_password;
    QCheckBox *m_save;
    QPushButton *m_continue;
    bool m_skipped = false;
};
