#include "connections/ConnectionPropertiesDialog.h"

#include "connections/ConnectionEditorWidgets.h"
#include "connections/SettingsStore.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

std::function<void(const ConnectionDO &)> &recordEditedReceiver()
{
    static std::function<void(const ConnectionDO &)> receiver;
    return receiver;
}

void setIfSet(QLineEdit *text, const QString &value)
{
    if (!value.isNull())
        text->setText(value);
}

// A combo without an edit field (Protocol) takes only a value among its items.
void setIfSet(QComboBox *combo, const QString &value)
{
    if (!value.isNull())
        combo->setCurrentText(value);
}

} // namespace

ConnectionPropertiesDialog::ConnectionPropertiesDialog(QWidget *parent, SettingsStore &settings, ConnectionPtr record)
    : QDialog(parent)
    , m_settings(settings)
    , m_record(std::move(record))
{
    setWindowTitle(m_record->getConnectionName());
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Configuration_16x16.gif")));
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    m_header = new QLabel(this);
    m_header->setTextFormat(Qt::PlainText);
    m_header->setMinimumWidth(353);
    m_header->setFixedHeight(26);
    headerRow->addWidget(m_header, 1);
    auto *toolBar = new QToolBar(this);
    toolBar->setFixedHeight(26);
    headerRow->addWidget(toolBar);
    layout->addLayout(headerRow);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildHostTab(), QStringLiteral("Host Parameter"));
    m_tabs->addTab(buildCredentialsTab(), QStringLiteral("Credentials"));
    m_tabs->addTab(buildOptionsTab(), QStringLiteral("Connection Options"));
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        okPressed();
        done(::DialogCode::Ok);
    });
    connect(cancel, &QPushButton::clicked, this, &ConnectionPropertiesDialog::reject);
    layout->addWidget(buttons);

    ConnectionEditorFields fields{m_name, m_host, m_port, m_protocol, m_baseDn, m_ssl, m_bindDn, m_password};
    m_actions = std::make_unique<ConnectionEditorActions>(fields, ConnectionEditorActions::Form::Dialog, m_progress,
                                                          m_status, m_settings);

    loadRecord();

    connect(m_anonymousAuth, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setCredentialsEnabled(false);
    });
    connect(m_simpleAuth, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setCredentialsEnabled(true);
    });
    connect(m_name, &QLineEdit::textChanged, this, &ConnectionPropertiesDialog::validate);
    for (QComboBox *combo : {m_host, m_port, m_protocol})
        connect(combo, &QComboBox::currentTextChanged, this, &ConnectionPropertiesDialog::validate);
    connect(m_testConnection, &QPushButton::clicked, this, [this] { m_actions->testConnection(m_testConnection); });
    connect(m_fetchBaseDns, &QPushButton::clicked, this, [this] { m_actions->fetchBaseDns(m_fetchBaseDns); });
    connect(m_checkCredentials, &QPushButton::clicked, this,
            [this] { m_actions->checkCredentials(m_checkCredentials, this); });

    resize(485, 429);
    m_name->setFocus();
}

bool ConnectionPropertiesDialog::openDialog(QWidget *parent, SettingsStore &settings, const ConnectionPtr &record)
{
    ConnectionPropertiesDialog dialog(parent, settings, record);
    return dialog.exec() == ::DialogCode::Ok;
}

QWidget *ConnectionPropertiesDialog::buildHostTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(QStringLiteral("Connection Name:"), tab), 0, 0);
    m_name = new QLineEdit(tab);
    grid->addWidget(m_name, 0, 1);

    ConnectionEditorWidgets::HostControls c;
    QGroupBox *group = ConnectionEditorWidgets::hostGroup(tab, 70, 148, &c);
    m_host = c.host;
    m_port = c.port;
    m_protocol = c.protocol;
    m_baseDn = c.baseDn;
    m_fetchBaseDns = c.fetchBaseDns;
    m_testConnection = c.testConnection;
    grid->addWidget(group, 1, 0, 1, 2);

    m_ssl = new QCheckBox(QStringLiteral("Use SSL/TLS"), tab);
    grid->addWidget(m_ssl, 2, 0, 1, 2);
    m_status = new QLabel(tab);
    m_status->setTextFormat(Qt::PlainText);
    grid->addWidget(m_status, 3, 0, 1, 2);
    m_progress = new QProgressBar(tab);
    m_progress->setVisible(false);
    grid->addWidget(m_progress, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    return tab;
}

QWidget *ConnectionPropertiesDialog::buildCredentialsTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    QGroupBox *method = ConnectionEditorWidgets::radioGroup(tab, QStringLiteral("Authentication Method"),
                                                            {{QStringLiteral("Anonymous Authentication"), &m_anonymousAuth},
                                                             {QStringLiteral("Simple Authentication"), &m_simpleAuth}});
    layout->addWidget(method);

    auto *parameters = new QGroupBox(QStringLiteral("Authentication Parameter"), tab);
    auto *g = new QGridLayout(parameters);
    g->addWidget(new QLabel(QStringLiteral("Bind DN:"), parameters), 0, 0);
    m_bindDn = new QLineEdit(parameters);
    g->addWidget(m_bindDn, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Password:"), parameters), 1, 0);
    m_password = new QLineEdit(parameters);
    m_password->setEchoMode(QLineEdit::Password);
    g->addWidget(m_password, 1, 1, 1, 2);
    m_savePassword = new QCheckBox(QStringLiteral("Save Password"), parameters);
    g->addWidget(m_savePassword, 2, 1);
    m_checkCredentials = new QPushButton(QStringLiteral("Check Credentials"), parameters);
    m_checkCredentials->setMinimumWidth(213);
    g->addWidget(m_checkCredentials, 2, 2, Qt::AlignRight);
    g->setColumnStretch(1, 1);
    layout->addWidget(parameters);
    layout->addStretch(1);
    return tab;
}

QWidget *ConnectionPropertiesDialog::buildOptionsTab()
{
    auto *tab = new QWidget;
    auto *grid = new QGridLayout(tab);
    auto *options = new QGroupBox(QStringLiteral("Connection Options"), tab);
    auto *g = new QGridLayout(options);
    g->addWidget(new QLabel(QStringLiteral("Filter:"), options), 0, 0);
    m_filter = new QLineEdit(options);
    g->addWidget(m_filter, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Entry count limit:    "), options), 1, 0);
    m_entryCountLimit = new QLineEdit(options);
    m_entryCountLimit->setFixedWidth(93);
    g->addWidget(m_entryCountLimit, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Timeout:   "), options), 1, 2, Qt::AlignRight);
    m_timeout = new QLineEdit(options);
    g->addWidget(m_timeout, 1, 3);
    grid->addWidget(options, 0, 0, 1, 2);

    grid->addWidget(ConnectionEditorWidgets::radioGroup(tab, QStringLiteral("Dereference Aliases"),
                                                        {{QStringLiteral("Never"), &m_never},
                                                         {QStringLiteral("Searching"), &m_searching},
                                                         {QStringLiteral("Finding"), &m_finding},
                                                         {QStringLiteral("Always"), &m_always}}),
                    1, 0);
    grid->addWidget(ConnectionEditorWidgets::radioGroup(tab, QStringLiteral("Referral Handler"),
                                                        {{QStringLiteral("Anonymous"), &m_anonymousReferrals},
                                                         {QStringLiteral("Bind"), &m_bindReferrals},
                                                         {QStringLiteral("Auth"), &m_authReferrals},
                                                         {QStringLiteral("Rebind"), &m_rebindReferrals}}),
                    1, 1);
    m_enableReferrals = new QCheckBox(QStringLiteral("Enable Referrals"), tab);
    grid->addWidget(m_enableReferrals, 2, 0, 1, 2);
    m_connectNow = new QCheckBox(QStringLiteral("Connect now"), tab);
    grid->addWidget(m_connectNow, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    addNumericLimiter(m_entryCountLimit, 0);
    addNumericLimiter(m_timeout, 0);
    return tab;
}

void ConnectionPropertiesDialog::addNumericLimiter(QLineEdit *text, int defaultValue)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    text->setValidator(new QRegularExpressionValidator(digits, text));
    QObject::connect(text, &QLineEdit::textChanged, text, [text, defaultValue](const QString &value) {
        if (value.isEmpty())
            text->setText(QString::number(defaultValue));
    });
}

void ConnectionPropertiesDialog::setRecordEditedReceiver(std::function<void(const ConnectionDO &)> receiver)
{
    recordEditedReceiver() = std::move(receiver);
}

void ConnectionPropertiesDialog::loadRecord()
{
    const ConnectionDO &r = *m_record;
    m_protocol->addItems({QStringLiteral("LDAP v3"), QStringLiteral("LDAP v2")});
    m_protocol->setCurrentText(QStringLiteral("LDAP v3"));
    m_port->addItems({QStringLiteral("389"), QStringLiteral("636")});
    m_port->setEditText(QStringLiteral("389"));

    setIfSet(m_entryCountLimit, r.getEntryCountLimit());
    setIfSet(m_timeout, r.getTimeout());
    setIfSet(m_filter, r.getFilter());
    // The box comes first: the password field shows what the record keeps.
    m_savePassword->setChecked(r.isSavePassword());
    setIfSet(m_password, r.getPassword());
    setIfSet(m_bindDn, r.getBindDN());
    setIfSet(m_baseDn, r.getBaseDn());
    setIfSet(m_protocol, r.getProtocol());
    setIfSet(m_port, r.getPort());
    setIfSet(m_host, r.getHostName());
    setIfSet(m_name, r.getConnectionName());
    m_header->setText(headerText());

    m_anonymousAuth->setChecked(r.isAnonymousAuthentication());
    m_simpleAuth->setChecked(r.isSimpleAuthentication());
    m_ssl->setChecked(r.isSsl());
    m_never->setChecked(r.isNever());
    m_searching->setChecked(r.isSearching());
    m_finding->setChecked(r.isFinding());
    m_always->setChecked(r.isAlways());
    m_enableReferrals->setChecked(r.isEnableReferals());
    m_connectNow->setChecked(r.isConnectNow());
    m_anonymousReferrals->setChecked(r.isAnonymousReferrals());
    m_bindReferrals->setChecked(r.isBindReferrals());
    m_authReferrals->setChecked(r.isAuthReferrals());
    m_rebindReferrals->setChecked(r.isRebingReferrals());

    if (!r.getBindDN().isEmpty()) {
        if (m_simpleAuth->isChecked()) {
            setCredentialsEnabled(true);
        } else {
            m_anonymousAuth->setChecked(true);
            setCredentialsEnabled(false);
        }
    }
}

QString ConnectionPropertiesDialog::headerText() const
{
    return QStringLiteral("Connection Properties for ") + m_record->getConnectionName();
}

void ConnectionPropertiesDialog::setCredentialsEnabled(bool enabled)
{
    ConnectionEditorWidgets::setEnabled({m_bindDn, m_password, m_savePassword, m_checkCredentials}, enabled);
}

bool ConnectionPropertiesDialog::validate()
{
    const QString name = m_name->text();
    QString problem;
    if (name.isEmpty())
        problem = QStringLiteral("Connection Name must be specified");
    else if (name != m_record->getConnectionName() && m_settings.connectionExists(name))
        problem = QStringLiteral("Connection Name \"%1\" already exists").arg(name);
    else if (m_host->currentText().isEmpty())
        problem = QStringLiteral("Hostname must be specified");
    else if (m_port->currentText().isEmpty())
        problem = QStringLiteral("Port must be specified");
    else if (m_protocol->currentText().isEmpty())
        problem = QStringLiteral("Protocol must be specified.");
    showStatus(problem);
    return problem.isEmpty();
}

void ConnectionPropertiesDialog::showStatus(const QString &problem)
{
    QPalette palette = m_header->palette();
    if (problem.isEmpty()) {
        m_header->setText(headerText());
        palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    } else {
        m_header->setText(problem);
        palette.setColor(QPalette::WindowText, Qt::red);
    }
    m_header->setPalette(palette);
    m_ok->setEnabled(problem.isEmpty());
}

void ConnectionPropertiesDialog::okPressed()
{
    ConnectionDO &r = *m_record;
    r.setEntryCountLimit(m_entryCountLimit->text());
    r.setTimeout(m_timeout->text());
    r.setFilter(m_filter->text());
    // Before the password, so that an unticked box keeps no stored form and
    // the settings store drops the remembered password at its next save.
    r.setSavePassword(m_savePassword->isChecked());
    r.setPassword(m_password->text());
    r.setBindDN(m_bindDn->text());
    r.setBaseDn(m_baseDn->currentText());
    r.setProtocol(m_protocol->currentText());
    r.setPort(m_port->currentText());
    r.setHostName(m_host->currentText());
    r.setConnectionName(m_name->text());
    r.setAnonymousAuthentication(m_anonymousAuth->isChecked());
    r.setSimpleAuthentication(m_simpleAuth->isChecked());
    r.setSsl(m_ssl->isChecked());
    r.setNever(m_never->isChecked());
    r.setSearching(m_searching->isChecked());
    r.setFinding(m_finding->isChecked());
    r.setAlways(m_always->isChecked());
    r.setEnableReferals(m_enableReferrals->isChecked());
    r.setConnectNow(m_connectNow->isChecked());
    r.setAnonymousReferrals(m_anonymousReferrals->isChecked());
    r.setBindReferrals(m_bindReferrals->isChecked());
    r.setAuthReferrals(m_authReferrals->isChecked());
    r.setRebingReferrals(m_rebindReferrals->isChecked());
    if (recordEditedReceiver())
        recordEditedReceiver()(r);
}

void ConnectionPropertiesDialog::reject()
{
    done(::DialogCode::Cancel);
}
