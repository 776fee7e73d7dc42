#pragma once

#include "certs/KeystoreFormDialog.h"

class QCheckBox;
class QComboBox;

// "Create New Keystore": a new, empty keystore file of a chosen type and
// password at a chosen folder. OK makes it (asking before it creates the
// folder or replaces a file); the folder is remembered for the next time.
class CreateKeystoreDialog : public KeystoreFormDialog
{
    Q_OBJECT

public:
    explicit CreateKeystoreDialog(QWidget *parent);

    QLineEdit *nameField() const { return m_name; }
    QComboBox *typeBox() const { return m_type; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *retypeField() const { return m_retype; }
    QLineEdit *locationField() const { return m_location; }
    QCheckBox *overwriteBox() const { return m_overwrite; }
    QPushButton *browseButton() const { return m_browse; }

protected:
    void validate() override;
    void accept() override;

private:
    bool ask(const QString &title, const QString &text, bool warning);

    QLineEdit *m_name;
    QComboBox *m_type;
    QLineEdit *m_password;
    QLineEdit *m_retype;
    QLineEdit *m_location;
    QCheckBox *m_overwrite;
    QPushButton *m_browse;
};
