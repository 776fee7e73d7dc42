#include "browse/MultiEntryModifyJob.h"

#include "browse/AttributeRowModel.h"
#include "browse/AttributeTypeLookup.h"
#include "browse/DirectoryBrowser.h"
#include "ui/JobProgressView.h"
#include "ui/JobProgressWindow.h"
#include "browse/EntryEditDialogBase.h"
#include "ldap/LdapConnection.h"
#include "ldap/LdapException.h"
#include "schema/StringComparator.h"
#include "session/DirectorySession.h"
#include "ui/ErrorReporter.h"
#include "session/SessionLog.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QProgressBar>

namespace {

const QString kMaskedValue = QStringLiteral("********");

} // namespace

BackgroundJob::Texts MultiEntryModifyJob::modifyAttributeTexts()
{
    return {QStringLiteral("Modifying Attribute"), QStringLiteral("Modifying Attribute, please wait...."),
            QStringLiteral("Error occured while modifying attribute(s)")};
}

BackgroundJob::Texts MultiEntryModifyJob::deleteAttributeTexts()
{
    return {QStringLiteral("Deleting Attribute(s)"), QStringLiteral("Deleting Attribute(s), please wait...."),
            QStringLiteral("Error occured while deleting attribute(s)")};
}

BackgroundJob::Texts MultiEntryModifyJob::objectClassTexts()
{
    return {QStringLiteral("Add/Remove objectClass(es)"),
            QStringLiteral("Modifying objectClass(es) attributes, please wait..."),
            QStringLiteral("Error occured while deleting entry(es)")};
}

MultiEntryModifyJob::MultiEntryModifyJob(QWidget *parentWindow, const QList<LdapModification> &modifications,
                                         DirectorySession *session, const QString &dn, const Texts &texts,
                                         EntryEditDialogBase *dialog, QAbstractItemView *table,
                                         std::optional<AttributeRow> row)
    // The texts' third member is this job's error title, not a message.
    : BackgroundJob(parentWindow, session ? session->sessionLog() : nullptr, {texts.title, texts.progressText, {}})
    , m_modifications(modifications)
    , m_session(session)
    , m_connection(session ? session->ldapConnection() : nullptr)
    , m_dn(dn)
    , m_errorTitle(texts.errorText)
    , m_dialog(dialog)
    , m_table(table)
    , m_row(std::move(row))
{
    setShowDelay(0);
}

MultiEntryModifyJob::MultiEntryModifyJob(QWidget *parentWindow, const QList<LdapModification> &modifications,
                                         DirectorySession *session, const QString &dn, const Texts &texts,
                                         EntryEditDialogBase *dialog)
    : MultiEntryModifyJob(parentWindow, modifications, session, dn, texts, dialog, nullptr, std::nullopt)
{
    start();
}

MultiEntryModifyJob::MultiEntryModifyJob(QWidget *parentWindow, const QList<LdapModification> &modifications,
                                         DirectorySession *session, const QString &dn, const Texts &texts,
                                         QAbstractItemView *table, const AttributeRow &row)
    : MultiEntryModifyJob(parentWindow, modifications, session, dn, texts, nullptr, table, row)
{
    start();
}

void MultiEntryModifyJob::prepare()
{
    // The user may go on working while the request runs.
    JobProgressView::windowOf(this)->setWindowModality(Qt::NonModal);
    JobProgressView::windowOf(this)->progressBar()->setRange(0, kSteps);
}

void MultiEntryModifyJob::run()
{
    postProgress(1);
    if (!m_modifications.isEmpty()) {
        try {
            if (!m_connection)
                throw LdapException(LdapResultCode::ConnectError, QStringLiteral("The session has no connection"));
            m_connection->modify(m_dn, m_modifications);
        } catch (const LdapException &) {
            const std::exception_ptr error = std::current_exception();
            if (!isWindowClosedByUser())
                post([this, error] { errorStep(error); });
            return;
        }
        // The change is made on the server: it is logged even when the user
        // closed the window meanwhile.
        QString text;
        for (const LdapModification &modification : m_modifications)
            text += SessionLog::timestampPrefix() + logText(modification, m_dn) + QLatin1Char('\n');
        postLog(text);
    }
    postProgress(kSteps);
    if (shouldContinue())
        post([this] { refreshStep(); });
    if (m_dialog && shouldContinue())
        post([this] {
            if (m_dialog)
                m_dialog->closeDialog();
        });
}

void MultiEntryModifyJob::refreshStep()
{
    Q_EMIT entryModified(m_dn);
    if (!m_table || !m_row)
        return;
    // The entry is read again on a worker: the stored value is selected in
    // the rows that read brings.
    const auto select = [table = QPointer<QAbstractItemView>(m_table), row = *m_row] {
        if (!table)
            return;
        selectRow(table, row);
        table->setFocus();
    };
    DirectoryBrowser::whenEntryShown(m_table, select);
}

void MultiEntryModifyJob::errorStep(std::exception_ptr error)
{
    if (JobProgressView::windowOf(this))
        JobProgressView::windowOf(this)->closeByJob();
    const QString message = ErrorReporter::ldapMessage(error);
    if (SessionLog *log = sessionLog())
        log->log(LineLog::errorLine(message));
    ErrorReporter::showErrorDialog(JobProgressView::ownerWidgetOf(this), m_errorTitle, message, error);
    if (m_table) {
        // The selection stays as it was; the table gets the focus back.
        if (QItemSelectionModel *selection = m_table->selectionModel()) {
            const QModelIndexList rows = selection->selectedRows();
            if (!rows.isEmpty())
                selection->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
        }
        m_table->setFocus();
    }
    Q_EMIT modifyFailed(message);
}

void MultiEntryModifyJob::released()
{
    m_dialog.clear();
    m_table.clear();
    m_row.reset();
    m_connection = nullptr;
}

QString MultiEntryModifyJob::logText(const LdapModification &modification, const QString &dn)
{
    const QString attribute = attributeLogText(modification.attribute());
    switch (modification.operation()) {
    case LdapModification::Add:
        return QStringLiteral("Added : ") + attribute + QStringLiteral(" to Entry ") + dn;
    case LdapModification::Delete:
        return QStringLiteral("Deleted : ") + attribute + QStringLiteral(" from Entry ") + dn;
    case LdapModification::Replace:
        return QStringLiteral("Replaced : ") + attribute + QStringLiteral(" of Entry ") + dn;
    }
    return {};
}

QString MultiEntryModifyJob::attributeLogText(const LdapAttribute &attribute)
{
    QString text = QStringLiteral("LDAPAttribute: {type='") + attribute.name() + QLatin1Char('\'');
    if (!attribute.isEmpty()) {
        const bool secret = AttributeTypeLookup::isPasswordName(attribute.name());
        const bool binaryName = attribute.hasOption(QStringLiteral("binary"));
        QStringList shown;
        for (const QByteArray &value : attribute.values()) {
            if (secret)
                shown << kMaskedValue;
            else if (binaryName || !LdapAttribute::isUtf8(value))
                shown << QStringLiteral("{Binary Data} (%1 bytes)").arg(value.size());
            else
                shown << QString::fromUtf8(value);
        }
        text += attribute.size() == 1 ? QStringLiteral(", value='") : QStringLiteral(", values='");
        text += shown.join(QStringLiteral("','")) + QLatin1Char('\'');
    }
    return text + QLatin1Char('}');
}

bool MultiEntryModifyJob::selectRow(QAbstractItemView *table, const AttributeRow &row)
{
    if (!table || !table->model())
        return false;
    // Walk down to the attribute rows, remembering the proxies on the way.
    QList<const QAbstractProxyModel *> proxies;
    const QAbstractItemModel *model = table->model();
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        proxies.prepend(proxy);
        model = proxy->sourceModel();
    }
    const auto *rows = qobject_cast<const AttributeRowModel *>(model);
    if (!rows)
        return false;
    for (int i = 0; i < rows->rowCount(); ++i) {
        if (!(rows->row(i) == row))
            continue;
        QModelIndex index = rows->index(i, 0);
        for (const QAbstractProxyModel *proxy : std::as_const(proxies))
            index = proxy->mapFromSource(index);
        if (!index.isValid())
            return false;
        const QAbstractItemModel *shown = table->model();
        const QItemSelection wholeRow(shown->index(index.row(), 0),
                                      shown->index(index.row(), shown->columnCount() - 1));
        table->selectionModel()->select(wholeRow, QItemSelectionModel::ClearAndSelect);
        table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        table->scrollTo(index);
        return true;
    }
    return false;
}
