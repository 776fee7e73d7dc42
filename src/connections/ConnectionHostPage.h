#pragma once

#include "connections/ConnectionEditorActions.h"

#include <QWizardPage>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class SettingsStore;

// The New Connection wizard's first page: name, host, port, protocol, base
// DN and TLS, with the Fetch Base DNs and Test Connection buttons. It is
// complete only while its checks pass, and Finish needs it complete.
class ConnectionHostPage : public QWizardPage
{
    Q_OBJECT
public:
    // settings: the saved connections a new name must not take, and the
    // recent host names offered.
    explicit ConnectionHostPage(SettingsStore &settings, QWidget *parent = nullptr);

    SettingsStore &settings() const { return m_settings; }

    // The first "New Connection n" not yet saved, protocol and port defaults.
    void initDefaults();
    // The checks, run on every change of the name and host fields.
    void checkPage();
    // The SSL port tip, once per page, when the port the user has finished
    // typing or picked is not 389 and SSL/TLS is not ticked.
    void offerSslTip();
    bool isComplete() const override;

    // The page's message (a missing field) and error (a taken name); the
    // header shows the error, else the message, else the description.
    const QString &message() const { return m_message; }
    const QString &errorMessage() const { return m_errorMessage; }
    static QString descriptionText() { return QStringLiteral("Click Next to continue.."); }

    ConnectionEditorFields fields() const;

    QLineEdit *connectionNameText() const { return m_name; }
    QComboBox *hostNameCombo() const { return m_host; }
    QComboBox *portCombo() const { return m_port; }
    QComboBox *protocolCombo() const { return m_protocol; }
    QComboBox *baseDnCombo() const { return m_baseDn; }
    QCheckBox *sslCheck() const { return m_ssl; }
    QPushButton *fetchBaseDnsButton() const { return m_fetchBaseDns; }
    QPushButton *testConnectionButton() const { return m_testConnection; }
    QLabel *progressLabel() const { return m_progressLabel; }
    bool sslTipShown() const { return m_sslTipShown; }

private:
    void setMessages(const QString &message, const QString &error);

    SettingsStore &m_settings;

    QLineEdit *m_name = nullptr;
    QComboBox *m_host = nullptr;
    QComboBox *m_port = nullptr;
    QComboBox *m_protocol = nullptr;
    QComboBox *m_baseDn = nullptr;
    QCheckBox *m_ssl = nullptr;
    QPushButton *m_fetchBaseDns = nullptr;
    QPushButton *m_testConnection = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressLabel = nullptr;
    std::unique_ptr<ConnectionEditorActions> m_actions;
    QString m_message;
    QString m_errorMessage;
    bool m_complete = false;
    bool m_sslTipShown = false;
};
