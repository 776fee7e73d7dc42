#pragma once

#include "connections/ConnectionEditorActions.h"

#include <QWizardPage>

#include <memory>

class ConnectionHostPage;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The New Connection wizard's second page: how to bind, with Check
// Credentials against the host page's server.
class ConnectionCredentialsPage : public QWizardPage
{
    Q_OBJECT
public:
    ConnectionCredentialsPage(ConnectionHostPage *hostPage, QWidget *parent = nullptr);

    // Complete whenever the host page is: Finish needs the host page's checks.
    bool isComplete() const override;

    QRadioButton *anonymousAuthenticationRadio() const { return m_anonymous; }
    QRadioButton *simpleAuthenticationRadio() const { return m_simple; }
    QLineEdit *bindDnText() const { return m_bindDn; }
    QLineEdit *passwordText() const { return m_password; }
    QCheckBox *savePasswordCheck() const { return m_savePassword; }
    QPushButton *checkCredentialsButton() const { return m_checkCredentials; }

private:
    void setCredentialsEnabled(bool enabled);

    ConnectionHostPage *m_hostPage;
    QRadioButton *m_anonymous = nullptr;
    QRadioButton *m_simple = nullptr;
    QLineEdit *m_bindDn = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_savePassword = nullptr;
    QPushButton *m_checkCredentials = nullptr;
    std::unique_ptr<ConnectionEditorActions> m_actions;
};
