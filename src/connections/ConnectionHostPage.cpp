#include "connections/ConnectionHostPage.h"

#include "connections/ConnectionEditorWidgets.h"
#include "connections/ResultMark.h"
#include "connections/SettingsStore.h"
#include "connections/SslPortTipDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

ConnectionHostPage::ConnectionHostPage(SettingsStore &settings, QWidget *parent)
    : QWizardPage(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("New Connection"));
    setTitle(QStringLiteral("New Connection"));
    setSubTitle(descriptionText());

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Connection Name"), this), 0, 0);
    m_name = new QLineEdit(this);
    m_name->setMinimumWidth(355);
    grid->addWidget(m_name, 0, 1);

    ConnectionEditorWidgets::HostControls c;
    QGroupBox *group = ConnectionEditorWidgets::hostGroup(this, 113, 0, &c);
    m_host = c.host;
    m_port = c.port;
    m_protocol = c.protocol;
    m_baseDn = c.baseDn;
    m_fetchBaseDns = c.fetchBaseDns;
    m_testConnection = c.testConnection;
    m_host->addItems(m_settings.getRecentHostNames());
    m_host->setEditText(QString());
    grid->addWidget(group, 1, 0, 1, 2);

    m_ssl = new QCheckBox(QStringLiteral("Use SSL/TLS"), this);
    grid->addWidget(m_ssl, 2, 0, 1, 2);
    // Where the test tasks say what they are doing and how they ended.
    m_progressLabel = new QLabel(this);
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setWordWrap(true);
    grid->addWidget(m_progressLabel, 3, 0, 1, 2);
    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);
    grid->addWidget(m_progress, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);

    initDefaults();

    m_actions = std::make_unique<ConnectionEditorActions>(fields(), ConnectionEditorActions::Form::Wizard, m_progress,
                                                          m_progressLabel, m_settings);
    connect(m_fetchBaseDns, &QPushButton::clicked, this, [this] { m_actions->fetchBaseDns(m_fetchBaseDns); });
    connect(m_testConnection, &QPushButton::clicked, this, [this] { m_actions->testConnection(m_testConnection); });
    connect(m_name, &QLineEdit::textChanged, this, &ConnectionHostPage::checkPage);
    connect(m_host, &QComboBox::currentTextChanged, this, [this] {
        ResultMark::plain(m_testConnection, QStringLiteral("Test Connection"));
        m_progressLabel->clear(); // the last outcome was about another host
        checkPage();
    });
    for (QComboBox *combo : {m_port, m_protocol, m_baseDn})
        connect(combo, &QComboBox::currentTextChanged, this, &ConnectionHostPage::checkPage);
    // The SSL port tip waits until the user is done with the port (left the
    // field, pressed Return, or picked a port from the list), so it never
    // comes between the digits of one number.
    connect(m_port->lineEdit(), &QLineEdit::editingFinished, this, &ConnectionHostPage::offerSslTip,
            Qt::QueuedConnection);
    connect(m_port, &QComboBox::activated, this, &ConnectionHostPage::offerSslTip, Qt::QueuedConnection);
    checkPage();
}

void ConnectionHostPage::initDefaults()
{
    m_protocol->clear();
    m_protocol->addItems({QStringLiteral("LDAP v3"), QStringLiteral("LDAP v2")});
    m_protocol->setCurrentText(QStringLiteral("LDAP v3"));
    int n = 1;
    while (m_settings.connectionExists(QStringLiteral("New Connection %1").arg(n)))
        ++n;
    m_name->setText(QStringLiteral("New Connection %1").arg(n));
    m_port->clear();
    m_port->addItems({QStringLiteral("389"), QStringLiteral("636")});
    m_port->setEditText(QStringLiteral("389"));
}

ConnectionEditorFields ConnectionHostPage::fields() const
{
    return ConnectionEditorFields{m_name, m_host, m_port, m_protocol, m_baseDn, m_ssl, nullptr, nullptr};
}

void ConnectionHostPage::offerSslTip()
{
    const QString port = m_port->currentText();
    if (port.isEmpty() || port == QLatin1String("389") || m_ssl->isChecked() || !m_settings.isShowSslTip()
        || m_sslTipShown || !isVisible())
        return;
    m_sslTipShown = true;
    // The tip comes as the user moves on to the next field: it waits beside
    // the wizard, and the keys typed next still go to that field.
    (new SslPortTipDialog(window(), m_settings.preferences()))->showAside();
}

void ConnectionHostPage::checkPage()
{
    const QString port = m_port->currentText();
    const QString name = m_name->text();
    // A problem is either a message (a field to fill in) or an error (a
    // name already taken); the first problem found is the one shown.
    QString message;
    QString error;
    if (name.isEmpty())
        message = QStringLiteral("Connection Name must be specified");
    else if (m_settings.connectionExists(name))
        error = QStringLiteral("Connection Name \"%1\" already exists").arg(name);
    else if (m_host->currentText().isEmpty())
        message = QStringLiteral("Hostname must be specified");
    else if (port.isEmpty())
        message = QStringLiteral("Port must be specified");
    else if (m_protocol->currentText().isEmpty())
        message = QStringLiteral("Protocol must be specified.");
    setMessages(message, error);
    const bool complete = message.isEmpty() && error.isEmpty();
    if (complete != m_complete) {
        m_complete = complete;
        Q_EMIT completeChanged();
    }
}

void ConnectionHostPage::setMessages(const QString &message, const QString &error)
{
    m_message = message;
    m_errorMessage = error;
    setSubTitle(!error.isEmpty() ? error : !message.isEmpty() ? message : descriptionText());
}

bool ConnectionHostPage::isComplete() const
{
    return m_complete;
}
