#include "transfer/ExportWizard.h"

#include "connections/SettingsStore.h"
#include "connections/StaticText.h"
#include "platform/UiHandoff.h"
#include "session/DirectorySession.h"
#include "transfer/CsvExportJob.h"
#include "transfer/ExcelExportJob.h"
#include "transfer/LdifExportJob.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <stdexcept>

ExportWizard::ExportWizard(ExportFormat format, QWidget *shell, DirectorySession *session, SettingsStore *settings,
                           const BrowseContext &browse, const QString &entryDn, bool fromTree)
    : QWizard(shell), m_format(format), m_shell(shell), m_session(session), m_settings(settings)
{
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setSubTitleFormat(Qt::PlainText);
    m_page = new ExportPage(format, shell, session, settings, browse, entryDn, fromTree, this);
    m_page->setFinalPage(true);
    addPage(m_page);
    connect(this, &QWizard::helpRequested, m_page, &ExportPage::performHelp);
    // A wizard whose session has gone has nothing left to export from.
    if (session)
        connect(session, &QObject::destroyed, this, &QWidget::close);
}

QString ExportWizard::titleFor(ExportFormat format, bool fromTree)
{
    switch (format) {
    case ExportFormat::Ldif: return QStringLiteral("Ldif Export");
    case ExportFormat::Csv: return QStringLiteral("Export Data in Csv format");
    case ExportFormat::Excel:
        return fromTree ? QStringLiteral("Export Data as Excel sheet") : QStringLiteral("Export Data in Excel format");
    }
    return QString();
}

ExportWizard *ExportWizard::open(ExportFormat format, QWidget *shell, DirectorySession *session,
                                 SettingsStore *settings, const BrowseContext &browse, const QString &entryDn,
                                 bool fromTree)
{
    if (!session || session->isConnectionClosed() || !session->ldapConnection())
        return nullptr;
    auto *wizard = new ExportWizard(format, shell, session, settings, browse, entryDn, fromTree);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    wizard->setWindowTitle(titleFor(format, fromTree));
    wizard->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    wizard->show();
    // The page's size is the window's.
    wizard->setFixedSize(wizard->size());
    wizard->activateWindow();
    return wizard;
}

bool ExportWizard::confirmOverwrite(QWidget *parent)
{
    const QString title = QStringLiteral("overwrite?");
    const QString text = QStringLiteral("File exists, do you want to overwrite?");
    const int answer = Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, text, QString()}, [&] {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes ? int(::DialogCode::Yes) : int(::DialogCode::No);
    });
    return answer == ::DialogCode::Yes;
}

void ExportWizard::setReturningAttributes(ConnectionDO &record, ExportFormat format, const QString &text)
{
    // An attribute description holds no blank: " sn" would ask the server
    // for an attribute it does not have. Empty pieces at the end go.
    QStringList names = text.split(QLatin1Char(','));
    for (QString &name : names)
        name = name.trimmed();
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    record.setSearchAttributes(names);

    const bool withDn = text == StaticText::ALL_USER_ATTRIBUTE_WITH_DN
                        || text == StaticText::ALL_USER_ATTRIBUTE_WITH_DN_AND_OPERATIONAL;
    const bool operational = text == StaticText::ALL_USER_ATTRIBUTE_WITH_DN_AND_OPERATIONAL
                             || text == StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN_WITH_OPERATIONAL;
    const bool mode = withDn || operational || text == StaticText::ALL_USER_ATTRIBUTE_WITHOUT_DN;
    if (!mode)
        return;
    if (format == ExportFormat::Ldif) {
        // An LDIF record always names its entry, and the LDIF export reads
        // the user attributes only.
        record.setSearchAttributes(DirectorySession::userAttributesOnly());
        return;
    }
    record.setSearchAttributes(operational ? DirectorySession::entryReadAttributes()
                                           : DirectorySession::userAttributesOnly());
    record.setAllUserAttributes(true);
    record.setExportDN(withDn);
}

bool ExportWizard::performFinish()
{
    const ExportPage &p = *m_page;
    const ConnectionDO session = m_session && m_session->connection() ? *m_session->connection() : ConnectionDO();
    ConnectionDO r;
    r.setBaseDn(p.searchBaseCombo()->currentText());
    r.setProtocol(session.getProtocol());
    r.setPort(session.getPort());
    r.setHostName(session.getHostName());
    r.setConnectionName(session.getConnectionName());
    r.setPassword(session.getPassword());
    r.setBindDN(session.getBindDN());
    r.setEntryCountLimit(p.countLimitField()->text());
    r.setTimeout(p.timeLimitField()->text());
    r.setFilter(p.filterCombo()->currentText());
    r.setSsl(session.isSsl());
    r.setSavePassword(session.isSavePassword());
    r.setNever(p.neverAliases()->isChecked());
    r.setSearching(p.searchingAliases()->isChecked());
    r.setFinding(p.findingAliases()->isChecked());
    r.setAlways(p.alwaysAliases()->isChecked());
    r.setEnableReferals(p.referralsCheck()->isChecked());
    r.setConnectNow(session.isConnectNow());
    r.setAnonymousAuthentication(session.isAnonymousAuthentication());
    r.setSimpleAuthentication(session.isSimpleAuthentication());
    r.setAnonymousReferrals(p.defaultReferrals()->isChecked());
    r.setAuthReferrals(p.authReferrals()->isChecked());
    r.setBindReferrals(p.bindReferrals()->isChecked());
    r.setRebingReferrals(p.rebindReferrals()->isChecked());
    r.setBaseSearch(p.baseScope()->isChecked());
    r.setOnelevelSearch(p.oneLevelScope()->isChecked());
    r.setSubTreeSearch(p.subtreeScope()->isChecked());

    const QString attributes = p.attributesCombo()->currentText();
    const QString fileName = p.fileNameCombo()->currentText();
    setReturningAttributes(r, m_format, attributes);
    r.setExportFileName(fileName);
    m_connection = r;

    // Remembered even when the user then keeps the file.
    if (m_settings) {
        const QString conn = r.getConnectionName();
        m_settings->addSearchBase(conn, r.getBaseDn());
        (m_settings->*p.texts().addRecentFile)(conn, fileName);
        m_settings->addReturningAttributes(conn, attributes);
    }

    if (!p.replaceCheck()->isChecked() && QFileInfo::exists(fileName)) {
        QWidget *active = QApplication::activeWindow();
        if (!confirmOverwrite(active ? active : this))
            return false;
    }

    // The job's window comes up after this one has gone.
    const ExportFormat format = m_format;
    QPointer<DirectorySession> target = m_session;
    QPointer<QWidget> shell = m_shell;
    UiHandoff::async(qApp, [format, target, r, shell] { startJob(format, target, r, shell); });
    return true;
}

void ExportWizard::accept()
{
    if (performFinish())
        QWizard::accept();
}

void ExportWizard::startJob(ExportFormat format, DirectorySession *session, const ConnectionDO &record,
                            QWidget *shell)
{
    SessionLog *log = session ? session->sessionLog() : nullptr;
    try {
        if (!session || session->isConnectionClosed() || !session->ldapConnection())
            throw std::runtime_error("The connection of this export is closed.");
        // The session halts the jobs that log to it, and waits for their
        // workers, before its connection goes.
        switch (format) {
        case ExportFormat::Ldif: LdifExportJob::start(session, record, shell); break;
        case ExportFormat::Csv: CsvExportJob::start(session, record, shell); break;
        case ExportFormat::Excel: ExcelExportJob::start(session, record, shell); break;
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        ErrorReporter::reportError(shell, log, error, UiHandoff::exceptionMessage(error),
                                   QStringLiteral("Error Occured"));
    }
}
