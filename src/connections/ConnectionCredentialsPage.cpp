#include "connections/ConnectionCredentialsPage.h"

#include "connections/ConnectionEditorWidgets.h"
#include "connections/ConnectionHostPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ConnectionCredentialsPage::ConnectionCredentialsPage(ConnectionHostPage *hostPage, QWidget *parent)
    : QWizardPage(parent)
    , m_hostPage(hostPage)
{
    setTitle(QStringLiteral("Credentials"));
    setSubTitle(QStringLiteral("Please select authentification method and enter authentification data"));

    auto *layout = new QVBoxLayout(this);
    QGroupBox *method = ConnectionEditorWidgets::radioGroup(this, QStringLiteral("Authentication Method"),
                                                            {{QStringLiteral("Anonymous Authentication"), &m_anonymous},
                                                             {QStringLiteral("Simple Authentication"), &m_simple}});
    m_anonymous->setChecked(true);
    layout->addWidget(method);

    auto *parameters = new QGroupBox(QStringLiteral("Authentication Parameter"), this);
    auto *g = new QGridLayout(parameters);
    g->addWidget(new QLabel(QStringLiteral("Bind DN:"), parameters), 0, 0);
    m_bindDn = new QLineEdit(parameters);
    m_bindDn->setMinimumWidth(355);
    g->addWidget(m_bindDn, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Password:"), parameters), 1, 0);
    m_password = new QLineEdit(parameters);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(355);
    g->addWidget(m_password, 1, 1, 1, 2);
    m_savePassword = new QCheckBox(QStringLiteral("Save Password"), parameters);
    g->addWidget(m_savePassword, 2, 1);
    m_checkCredentials = new QPushButton(QStringLiteral("Check Credentials"), parameters);
    m_checkCredentials->setMinimumWidth(179);
    g->addWidget(m_checkCredentials, 2, 2, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    layout->addWidget(parameters);
    layout->addStretch(1);
    setCredentialsEnabled(false);

    ConnectionEditorFields fields = hostPage->fields();
    fields.bindDn = m_bindDn;
    fields.password = m_password;
    m_actions = std::make_unique<ConnectionEditorActions>(fields, ConnectionEditorActions::Form::Wizard, nullptr,
                                                          nullptr, hostPage->settings());
    connect(m_anonymous, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setCredentialsEnabled(false);
    });
    connect(m_simple, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setCredentialsEnabled(true);
    });
    connect(m_checkCredentials, &QPushButton::clicked, this,
            [this] { m_actions->checkCredentials(m_checkCredentials, window()); });
    connect(hostPage, &QWizardPage::completeChanged, this, &QWizardPage::completeChanged);
}

bool ConnectionCredentialsPage::isComplete() const
{
    return m_hostPage->isComplete();
}

void ConnectionCredentialsPage::setCredentialsEnabled(bool enabled)
{
    ConnectionEditorWidgets::setEnabled({m_bindDn, m_password, m_savePassword, m_checkCredentials}, enabled);
}
