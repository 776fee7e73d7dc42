#include "connections/NewConnectionWizard.h"

#include "connections/ConnectionCredentialsPage.h"
#include "connections/ConnectionHostPage.h"
#include "connections/ConnectionOptionsPage.h"
#include "connections/CreateConnectionTask.h"
#include "connections/SettingsStore.h"
#include "ui/ImageCache.h"
#include "connections/ProductLinks.h"
#include "ui/Prompts.h"
#include "ui/StatusErrorDialog.h"
#include "platform/UiHandoff.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>

NewConnectionWizard::NewConnectionWizard(QWidget *parent, SettingsStore &settings, QTabWidget *folder,
                                         QWidget *mainShell)
    : QWizard(parent)
    , m_settings(settings)
    , m_folder(folder)
    , m_mainShell(mainShell)
{
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::HaveFinishButtonOnEarlyPages, true);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    m_hostPage = new ConnectionHostPage(m_settings, this);
    m_credentialsPage = new ConnectionCredentialsPage(m_hostPage, this);
    m_optionsPage = new ConnectionOptionsPage(m_hostPage, this);
    const QPixmap banner = ImageCache::pixmap(QStringLiteral("images/NewConnectionWizard_64x64.bmp"));
    for (QWizardPage *page : std::initializer_list<QWizardPage *>{m_hostPage, m_credentialsPage, m_optionsPage}) {
        page->setPixmap(QWizard::LogoPixmap, banner);
        // Finish is offered on every page once the host page is complete.
        page->setFinalPage(true);
        addPage(page);
    }
    // Room for the longest page, so the window does not jump between pages.
    setMinimumSize(560, 470);
    connect(this, &QWizard::helpRequested, this,
            [] { ProductLinks::open(ProductLinks::Link::ConnectionPropertiesHelp); });
}

bool NewConnectionWizard::openWizard(QWidget *parent, SettingsStore &settings, QTabWidget *folder, QWidget *mainShell,
                                     ConnectionAdded added)
{
    NewConnectionWizard wizard(parent, settings, folder, mainShell);
    wizard.setWindowTitle(titleText());
    wizard.setConnectionAddedReceiver(std::move(added));
    wizard.exec();
    return wizard.connectedNow();
}

void NewConnectionWizard::setConnectionAddedReceiver(ConnectionAdded receiver)
{
    m_connectionAdded = std::move(receiver);
}

ConnectionPtr NewConnectionWizard::buildRecord() const
{
    auto r = std::make_shared<ConnectionDO>();
    const ConnectionHostPage &h = *m_hostPage;
    const ConnectionCredentialsPage &c = *m_credentialsPage;
    const ConnectionOptionsPage &o = *m_optionsPage;
    r->setBaseDn(h.baseDnCombo()->currentText());
    r->setProtocol(h.protocolCombo()->currentText());
    r->setPort(h.portCombo()->currentText());
    r->setHostName(h.hostNameCombo()->currentText());
    r->setConnectionName(h.connectionNameText()->text());
    r->setSsl(h.sslCheck()->isChecked());
    r->setBindDN(c.bindDnText()->text());
    r->setEntryCountLimit(o.entryCountLimitText()->text());
    r->setTimeout(o.timeoutText()->text());
    r->setFilter(o.filterText()->text());
    r->setSavePassword(c.savePasswordCheck()->isChecked());
    r->setNever(o.neverRadio()->isChecked());
    r->setSearching(o.searchingRadio()->isChecked());
    r->setFinding(o.findingRadio()->isChecked());
    r->setAlways(o.alwaysRadio()->isChecked());
    r->setEnableReferals(o.enableReferralsCheck()->isChecked());
    r->setConnectNow(o.connectNowCheck()->isChecked());
    r->setAnonymousAuthentication(c.anonymousAuthenticationRadio()->isChecked());
    r->setSimpleAuthentication(c.simpleAuthenticationRadio()->isChecked());
    r->setAnonymousReferrals(o.anonymousReferralsRadio()->isChecked());
    r->setAuthReferrals(o.authReferralsRadio()->isChecked());
    r->setBindReferrals(o.bindReferralsRadio()->isChecked());
    r->setRebingReferrals(o.rebindReferralsRadio()->isChecked());
    r->setPassword(c.passwordText()->text());
    return r;
}

bool NewConnectionWizard::performFinish()
{
    // The host page may have changed since its last check (another window
    // saved a connection of the same name): a taken name never gets saved.
    m_hostPage->checkPage();
    if (!m_hostPage->isComplete())
        return false;
    ConnectionPtr record;
    try {
        record = buildRecord();
        m_settings.saveConnectionAsync(record);
        m_settings.addRecentHostName(record->getHostName());
        m_created = record;
        if (m_connectionAdded)
            m_connectionAdded(record);
        if (record->isConnectNow()) {
            m_settings.setCurrentConnectionName(record->getConnectionName());
            if (m_folder) {
                QProgressDialog monitor(this);
                monitor.setWindowTitle(titleText());
                monitor.setWindowModality(Qt::WindowModal);
                monitor.setMinimumDuration(0); // its Cancel is there from the start
                CreateConnectionTask(record, m_mainShell ? m_mainShell.data() : this, m_folder).run(monitor);
            }
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qWarning().noquote() << "New connection:" << UiHandoff::exceptionText(error);
        // One dialog per failure: when the connect reported it, that was it.
        if (!InterruptedException::wasReported(error)) {
            const ErrorStatus status = ErrorStatus::error(UiHandoff::exceptionMessage(error), UiHandoff::exceptionText(error));
            const QString title = QStringLiteral("Connection Error");
            Prompts::ask(PromptRequest{QStringLiteral("StatusErrorDialog"), title, title, status.message},
                         [&] { return StatusErrorDialog::openError(this, title, title, status); });
        }
    }
    m_connectedNow = record && record->isConnectNow();
    return true;
}

void NewConnectionWizard::accept()
{
    if (performFinish())
        QWizard::accept();
}
