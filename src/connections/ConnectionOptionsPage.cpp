#include "connections/ConnectionOptionsPage.h"

#include "connections/ConnectionEditorWidgets.h"
#include "connections/ConnectionHostPage.h"
#include "connections/ConnectionPropertiesDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

ConnectionOptionsPage::ConnectionOptionsPage(ConnectionHostPage *hostPage, QWidget *parent)
    : QWizardPage(parent)
    , m_hostPage(hostPage)
{
    setTitle(QStringLiteral("Connection Options"));
    setSubTitle(QStringLiteral("Please enter additional connection parameters"));

    auto *layout = new QVBoxLayout(this);
    auto *options = new QGroupBox(QStringLiteral("Connection Options"), this);
    auto *g = new QGridLayout(options);
    g->addWidget(new QLabel(QStringLiteral("Filter:"), options), 0, 0);
    m_filter = new QLineEdit(QStringLiteral("(objectclass=*)"), options);
    m_filter->setMinimumWidth(355);
    g->addWidget(m_filter, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Entry count limit:    "), options), 1, 0);
    m_entryCountLimit = new QLineEdit(QStringLiteral("1000"), options);
    g->addWidget(m_entryCountLimit, 1, 1);
    auto *timeoutLabel = new QLabel(QStringLiteral("Timeout:   "), options);
    timeoutLabel->setMinimumWidth(106);
    timeoutLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(timeoutLabel, 1, 2);
    m_timeout = new QLineEdit(QStringLiteral("0"), options);
    g->addWidget(m_timeout, 1, 3);
    ConnectionPropertiesDialog::addNumericLimiter(m_entryCountLimit, 0);
    ConnectionPropertiesDialog::addNumericLimiter(m_timeout, 0);
    layout->addWidget(options);

    auto *row = new QHBoxLayout;
    row->addWidget(ConnectionEditorWidgets::radioGroup(this, QStringLiteral("Dereference Aliases"),
                                                       {{QStringLiteral("Never"), &m_never},
                                                        {QStringLiteral("Searching"), &m_searching},
                                                        {QStringLiteral("Finding"), &m_finding},
                                                        {QStringLiteral("Always"), &m_always}}));
    row->addWidget(ConnectionEditorWidgets::radioGroup(this, QStringLiteral("Referral Handler"),
                                                       {{QStringLiteral("Anonymous"), &m_anonymousReferrals},
                                                        {QStringLiteral("Bind"), &m_bindReferrals},
                                                        {QStringLiteral("Auth"), &m_authReferrals},
                                                        {QStringLiteral("Rebind"), &m_rebindReferrals}}));
    layout->addLayout(row);
    m_never->setChecked(true);
    m_anonymousReferrals->setChecked(true);
    m_enableReferrals = new QCheckBox(QStringLiteral("Enable Referrals"), this);
    m_enableReferrals->setChecked(true);
    layout->addWidget(m_enableReferrals);
    m_connectNow = new QCheckBox(QStringLiteral("Connect now"), this);
    m_connectNow->setChecked(true);
    layout->addWidget(m_connectNow);
    layout->addStretch(1);
    connect(hostPage, &QWizardPage::completeChanged, this, &QWizardPage::completeChanged);
}

bool ConnectionOptionsPage::isComplete() const
{
    return m_hostPage->isComplete();
}
