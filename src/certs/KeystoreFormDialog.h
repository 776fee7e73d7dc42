#pragma once

#include <QDialog>

class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The form the Change Keystore Password and Create New Keystore dialogs
// share: a white band with one message line, the fields, and OK and Cancel.
// After each keystroke validate() shows the first problem (OK disabled) or
// the invitation (OK enabled).
class KeystoreFormDialog : public QDialog
{
    Q_OBJECT

public:
    // Blocks until closed: 0 for OK, 1 for Cancel.
    int openDialog();

    QLabel *messageLine() const { return m_message; }
    QPushButton *okButton() const { return m_ok; }
    bool messageIsRed() const;

protected:
    explicit KeystoreFormDialog(QWidget *parent);
    // Adds the form's own grid; call validate() once the fields exist.
    QGridLayout *form() const { return m_form; }
    QLineEdit *maskedField();
    virtual void validate() = 0;
    void showProblem(const QString &text, bool red = false);
    void showReady(const QString &text);

private:
    QLabel *m_message = nullptr;
    QPushButton *m_ok = nullptr;
    QGridLayout *m_form = nullptr;
};

// "Change Keystore Password": the old password and the new one twice.
class ChangeKeystorePasswordDialog : public KeystoreFormDialog
{
    Q_OBJECT

public:
    explicit ChangeKeystorePasswordDialog(QWidget *parent);

    const QString &newPassword() const { return m_newPassword; }
    const QString &oldPassword() const { return m_oldPassword; }
    QLineEdit *oldField() const { return m_old; }
    QLineEdit *newField() const { return m_new; }
    QLineEdit *retypeField() const { return m_retype; }

protected:
    void validate() override;
    void accept() override;

private:
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_retype;
    QString m_newPassword;
    QString m_oldPassword;
};
