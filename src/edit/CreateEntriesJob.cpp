#include "edit/CreateEntriesJob.h"

#include "browse/DirectoryBrowser.h"
#include "browse/DirectoryTreeItem.h"
#include "browse/DirectoryTreeModel.h"
#include "browse/EntryEditHelper.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapDn.h"
#include "ldap/LdapException.h"
#include "platform/UiHandoff.h"
#include "schema/SortableNameRow.h"
#include "session/DirectorySession.h"
#include "ui/JobProgressView.h"
#include "session/SessionLog.h"
#include "ui/ErrorReporter.h"
#include "ui/JobProgressWindow.h"

#include <QTreeView>

namespace {

// Two create runs never overlap, whichever sessions they work on.
std::mutex createRunLock;

} // namespace

BackgroundJob::Texts CreateEntriesJob::createTexts()
{
    return {QStringLiteral("Create Entry"), QStringLiteral("Creating Entry, Please wait.........."),
            ErrorReporter::entryErrorTitle()};
}

CreateEntriesJob::CreateEntriesJob(QWidget *parentWindow, const QList<LdapEntry> &entries,
                                   DirectorySession *session, DirectoryBrowser *browser, bool group, bool user,
                                   QWidget *wizard, const QString &parentDn)
    : BackgroundJob(parentWindow, session ? session->sessionLog() : nullptr, createTexts())
    , m_entries(entries)
    , m_session(session)
    , m_connection(session ? session->ldapConnection() : nullptr)
    , m_browser(browser)
    , m_group(group)
    , m_user(user)
    , m_wizard(wizard)
    , m_parentWindow(parentWindow)
    , m_parentDn(parentDn)
{
    setShowDelay(0);
    if (m_entries.isEmpty()) {
        deleteLater();
        return;
    }
    start();
}

void CreateEntriesJob::prepare()
{
    if (view())
        view()->setMaximum(int(m_entries.size()) + 1);
    if (m_browser) {
        if (DirectoryTreeItem *parent = m_browser->treeModel()->findTreeItem(m_parentDn))
            m_parentItem = parent->id();
    }
}

void CreateEntriesJob::postCaption(int counter, const QString &dn)
{
    post([this, counter, dn] {
        if (!view() || !view()->isOpen())
            return;
        view()->setProgress(counter);
        if (!dn.isNull())
            view()->setCaption(QStringLiteral("Creating Entry #: ") + QString::number(counter) + QStringLiteral(" DN:")
                               + LdapDn::displayForm(dn));
    });
}

void CreateEntriesJob::run()
{
    const std::lock_guard<std::mutex> serial(createRunLock);
    int counter = 1;
    postCaption(counter, QString());
    QString lastDn;
    try {
        if (!m_connection)
            throw LdapException(LdapResultCode::ConnectError, QStringLiteral("The session has no connection"));
        for (const LdapEntry &entry : m_entries) {
            if (!shouldContinue())
                break;
            m_connection->add(entry);
            lastDn = entry.dn();
            m_logBuffer += SessionLog::timestampPrefix() + QStringLiteral("Created Entry: ") + entry.dn() +
                           QLatin1Char('\n');
            ++counter;
            if (m_parentItem)
                m_addedSinceUpdate << entry.dn();
            if (counter % kBatch == 1) {
                postCaption(counter, entry.dn());
                postLog(std::exchange(m_logBuffer, QString()));
                updateTree();
            }
        }
    } catch (const LdapException &) {
        failed(std::current_exception(), true);
        return;
    } catch (...) {
        failed(std::current_exception(), false);
        return;
    }
    updateTree();
    postLog(std::exchange(m_logBuffer, QString()));
    if (lastDn.isNull()) {
        // Cancelled before the first entry.
        postClose();
        return;
    }
    postResults([this, lastDn] {
        if (m_browser) {
            DirectoryTreeModel *model = m_browser->treeModel();
            if (model->topLevelCount() > 0)
                m_browser->tree()->scrollTo(model->indexOf(model->topLevelItem(0)));
            m_browser->showEntry(lastDn);
        }
        if (JobProgressWindow *window = JobProgressView::windowOf(this))
            window->closeByJob();
        if (m_wizard)
            m_wizard->close();
        Q_EMIT entriesCreated(lastDn);
    });
}

void CreateEntriesJob::updateTree()
{
    if (m_addedSinceUpdate.isEmpty())
        return;
    QStringList dns = std::exchange(m_addedSinceUpdate, QStringList());
    if (!m_connection)
        return;
    // Checked here on the worker; the window's thread only adds the items.
    dns.removeIf([this](const QString &dn) { return !EntryEditHelper::entryExists(dn, *m_connection, false); });
    UiHandoff::sync(this, [this, dns] {
        if (!JobProgressView::windowOf(this) || !m_browser)
            return;
        DirectoryTreeModel *model = m_browser->treeModel();
        for (const QString &dn : dns) {
            DirectoryTreeItem *parent = model->itemById(m_parentItem);
            if (!parent)
                return;
            if (!DirectoryTreeModel::findChildByDn(parent, dn))
                model->appendEntryItem(parent, SortableNameRow(parent->childDn, dn, QStringLiteral("FALSE"), m_group,
                                                               m_user),
                                       true);
        }
    });
}

void CreateEntriesJob::failed(std::exception_ptr error, bool ldapError)
{
    // The entries added before the failure are in the log before its line.
    updateTree();
    postLog(std::exchange(m_logBuffer, QString()));
    post([this, error, ldapError] {
        if (JobProgressWindow *window = JobProgressView::windowOf(this))
            window->closeByJob();
        const QString message = ErrorReporter::ldapMessage(error);
        if (SessionLog *log = sessionLog())
            log->log(LineLog::errorLine(ldapError ? message : ErrorReporter::entryErrorTitle()));
        QWidget *over = m_wizard ? m_wizard.data() : m_parentWindow.data();
        ErrorReporter::showErrorDialog(over, ErrorReporter::entryErrorTitle(), message, error);
        Q_EMIT createFailed(message);
    });
}

void CreateEntriesJob::released()
{
    m_connection = nullptr;
}
