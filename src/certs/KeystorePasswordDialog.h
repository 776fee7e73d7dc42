#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Keystore Password": asks for the password of a keystore that did not open
// with the password tried first. retry says the previous one was wrong. OK
// is possible only with a password typed; with "Save Password" ticked, OK
// also hands it to savePassword, which keeps it as the trusted keystore's
// password in the settings.
class KeystorePasswordDialog : public QDialog
{
    Q_OBJECT

public:
    KeystorePasswordDialog(QWidget *parent, bool retry, std::function<void(const QString &password)> savePassword);

    // Blocks until closed: 0 for OK, 1 for Cancel.
    int openDialog();
    const QString &password() const { return m_password; }

    QLineEdit *passwordField() const { return m_field; }
    QCheckBox *savePasswordBox() const { return m_save; }
    QPushButton *okButton() const { return m_ok; }

private:
    void accept() override;

    QLineEdit *m_field = nullptr;
    QCheckBox *m_save = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_password;
    std::function<void(const QString &)> m_savePassword;
};
