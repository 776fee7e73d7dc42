#pragma once

#include <QWizardPage>

class ConnectionHostPage;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The New Connection wizard's last page: search defaults, alias
// dereferencing, the referral handler, and whether to connect at once.
class ConnectionOptionsPage : public QWizardPage
{
    Q_OBJECT
public:
    ConnectionOptionsPage(ConnectionHostPage *hostPage, QWidget *parent = nullptr);

    bool isComplete() const override;

    QLineEdit *filterText() const { return m_filter; }
    QLineEdit *entryCountLimitText() const { return m_entryCountLimit; }
    QLineEdit *timeoutText() const { return m_timeout; }
    QRadioButton *neverRadio() const { return m_never; }
    QRadioButton *searchingRadio() const { return m_searching; }
    QRadioButton *findingRadio() const { return m_finding; }
    QRadioButton *alwaysRadio() const { return m_always; }
    QRadioButton *anonymousReferralsRadio() const { return m_anonymousReferrals; }
    QRadioButton *bindReferralsRadio() const { return m_bindReferrals; }
    QRadioButton *authReferralsRadio() const { return m_authReferrals; }
    QRadioButton *rebindReferralsRadio() const { return m_rebindReferrals; }
    QCheckBox *enableReferralsCheck() const { return m_enableReferrals; }
    QCheckBox *connectNowCheck() const { return m_connectNow; }

private:
    ConnectionHostPage *m_hostPage;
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
