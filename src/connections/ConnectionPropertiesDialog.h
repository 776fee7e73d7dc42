#pragma once

#include "connections/ConnectionDO.h"
#include "connections/ConnectionEditorActions.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

// Edits one saved connection in place, with the three test buttons. OK
// writes the fields into the record; the settings store writes the record
// with its next save. Closes with DialogCode::Ok (0) or Cancel (1).
class ConnectionPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    // settings: the saved connections a new name must not take.
    ConnectionPropertiesDialog(QWidget *parent, SettingsStore &settings, ConnectionPtr record);

    // The entry point for the connections lists and the Open Connection
    // window: edits record over parent; true when OK wrote the fields into
    // it, so the caller refreshes its list.
    static bool openDialog(QWidget *parent, SettingsStore &settings, const ConnectionPtr &record);

    // Letters are refused; a field emptied becomes the default. Shared with
    // the wizard's options page.
    static void addNumericLimiter(QLineEdit *text, int defaultValue);

    // Told after OK with the edited record, so that the main window can give
    // its Max Results field the new entry limit when the record belongs to
    // the current session.
    static void setRecordEditedReceiver(std::function<void(const ConnectionDO &record)> receiver);

    // Runs the validation of the name and host fields; false shows the
    // problem in the header and disables OK.
    bool validate();
    void okPressed();

    QString headerText() const;
    QLabel *header() const { return m_header; }
    QPushButton *okButton() const { return m_ok; }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *connectionNameText() const { return m_name; }
    QComboBox *hostNameCombo() const { return m_host; }
    QComboBox *portCombo() const { return m_port; }
    QComboBox *protocolCombo() const { return m_protocol; }
    QComboBox *baseDnCombo() const { return m_baseDn; }
    QCheckBox *sslCheck() const { return m_ssl; }
    QLineEdit *bindDnText() const { return m_bindDn; }
    QLineEdit *passwordText() const { return m_password; }
    QCheckBox *savePasswordCheck() const { return m_savePassword; }
    QPushButton *checkCredentialsButton() const { return m_checkCredentials; }
    QPushButton *fetchBaseDnsButton() const { return m_fetchBaseDns; }
    QPushButton *testConnectionButton() const { return m_testConnection; }
    QRadioButton *anonymousAuthenticationRadio() const { return m_anonymousAuth; }
    QRadioButton *simpleAuthenticationRadio() const { return m_simpleAuth; }
    QLineEdit *filterText() const { return m_filter; }
    QLineEdit *entryCountLimitText() const { return m_entryCountLimit; }
    QLineEdit *timeoutText() const { return m_timeout; }
    QCheckBox *enableReferralsCheck() const { return m_enableReferrals; }
    QCheckBox *connectNowCheck() const { return m_connectNow; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusLabel() const { return m_status; }

    void reject() override;

private:
    QWidget *buildHostTab();
    QWidget *buildCredentialsTab();
    QWidget *buildOptionsTab();
    void loadRecord();
    void setCredentialsEnabled(bool enabled);
    void showStatus(const QString &problem);

    SettingsStore &m_settings;
    ConnectionPtr m_record;
    std::unique_ptr<ConnectionEditorActions> m_actions;

    QLabel *m_header = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_ok = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_host = nullptr;
    QComboBox *m_port = nullptr;
    QComboBox *m_protocol = nullptr;
    QComboBox *m_baseDn = nullptr;
    QCheckBox *m_ssl = nullptr;
    QPushButton *m_fetchBaseDns = nullptr;
    QPushButton *m_testConnection = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QRadioButton *m_anonymousAuth = nullptr;
    QRadioButton *m_simpleAuth = nullptr;
    QLineEdit *m_bindDn = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_savePassword = nullptr;
    QPushButton *m_checkCredentials = nullptr;
    QLineEdit *m_filter = nullptr;
    QLineEdit *m_entryCountLimit = nullptr;
    QLineEdit *m_timeout = nullptr;
    QRadioButton *m_never = nullptr;
    QRadioButton *m_searching = nullptr;
    QRadioButton *m_finding = nullptr;
    QRadioButton *m_always = nullptr;
    QRadioButton *m_anonymousReferrals = nullptr;
    QRadioButton *m_bindReferrals = nullptr;
    QRadioButton *m_authReferrals = nullptr;
    QRadioButton *m_rebindReferrals = nullptr;
    QCheckBox *m_enableReferrals = nullptr;
    QCheckBox *m_connectNow = nullptr;
};
