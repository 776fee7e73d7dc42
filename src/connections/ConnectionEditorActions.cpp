#include "connections/ConnectionEditorActions.h"

#include "connections/FetchBaseDnsTask.h"
#include "connections/LdapConnectionOpener.h"
#include "connections/ResultMark.h"
#include "connections/SettingsStore.h"
#include "connections/TestConnectionTask.h"
#include "ui/Prompts.h"
#include "platform/UiHandoff.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace {

void showMissing(QWidget *parent, const QString &title, const QString &text)
{
    Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, text, QString()}, [&] {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return 0;
    });
}

// A refused bind, whether raised or recorded by the opener's test bind
// (which keeps the failure's message: the result code's name).
bool isRefusedBind(int resultCode)
{
    return resultCode == LdapResultCode::InvalidCredentials || resultCode == LdapResultCode::NoSuchObject;
}

bool isRefusedBind(const QString &recordedMessage)
{
    return recordedMessage == LdapResultCode::name(LdapResultCode::InvalidCredentials)
           || recordedMessage == LdapResultCode::name(LdapResultCode::NoSuchObject);
}

// Looks at the attempt's result once it has come (a TLS bind finishes after
// the handshake's own queued calls), then closes the attempt's connection.
// Polls by timer, so the user-interface thread never waits.
void collectCredentialsResult(QPointer<QAbstractButton> button, std::shared_ptr<ConnectionAttempt> attempt,
                              int pollsLeft)
{
    if (!button)
        return; // the attempt closes its connection as the last holder lets go
    const std::optional<QString> &result = attempt->credentialsCheckResult();
    if (!result && pollsLeft > 0) {
        QTimer::singleShot(ConnectionEditorActions::CredentialsPollMs, button.data(),
                           [button, attempt, pollsLeft] { collectCredentialsResult(button, attempt, pollsLeft - 1); });
        return;
    }
    if (!result)
        ResultMark::failure(button, ConnectionEditorActions::noResultText());
    else if (*result == LdapConnectionOpener::validCredentialsText())
        ResultMark::success(button, *result);
    else
        ResultMark::failure(button, isRefusedBind(*result) ? ConnectionEditorActions::invalidCredentialsText() : *result);
    attempt->close();
}

} // namespace

ConnectionEditorActions::ConnectionEditorActions(const ConnectionEditorFields &fields, Form form, QProgressBar *bar,
                                                 QLabel *label, SettingsStore &settings)
    : m_fields(fields)
    , m_form(form)
    , m_bar(bar)
    , m_label(label)
    , m_settings(settings)
{
}

void ConnectionEditorActions::testConnection(QAbstractButton *button)
{
    try {
        const ConnectionDO record = m_fields.temporaryRecord(QStringLiteral("1"), false);
        ResultMark::plain(button, ResultMark::waitText());
        const QString host = record.getHostName();
        if (host.isEmpty())
            return;
        TestConnectionTask task(record, button, m_bar, m_label);
        if (m_form == Form::Dialog)
            task.start();
        else
            task.run();
        if (m_fields.hostName && m_fields.hostName->findText(host, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            m_fields.hostName->addItem(host);
            m_settings.addRecentHostName(host);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "Test Connection:" << e.what();
    }
}

void ConnectionEditorActions::fetchBaseDns(QAbstractButton *button)
{
    try {
        const ConnectionDO record = m_fields.temporaryRecord(QStringLiteral("100"), false);
        if (m_fields.baseDn)
            m_fields.baseDn->clear();
        FetchBaseDnsTask task(record, button, m_bar, m_label);
        if (m_form == Form::Dialog)
            task.start();
        else
            task.run();
        if (!task.namingContexts() || !m_fields.baseDn)
            return;
        for (const SortableNameRow &row : *task.namingContexts())
            m_fields.baseDn->addItem(row.dn);
        if (m_fields.baseDn->count() > 0)
            m_fields.baseDn->setCurrentIndex(0);
    } catch (const std::exception &e) {
        qWarning().noquote() << "Fetch Base DNs:" << e.what();
    }
}

void ConnectionEditorActions::checkCredentials(QAbstractButton *button, QWidget *parent)
{
    if (!m_fields.bindDn || m_fields.bindDn->text().isEmpty()) {
        showMissing(parent, QStringLiteral("Please enter BindDN"), QStringLiteral("BindDN (userDN) must be specified"));
        return;
    }
    if (!m_fields.password || m_fields.password->text().isEmpty()) {
        showMissing(parent, QStringLiteral("Please enter Password"), QStringLiteral("Password must be specified"));
        return;
    }
    const ConnectionDO record = m_fields.temporaryRecord(QStringLiteral("10"), true);
    ResultMark::plain(button, ResultMark::waitText());
    if (record.getHostName().isEmpty())
        return;
    auto attempt = std::make_shared<ConnectionAttempt>(record);
    try {
        {
            const ButtonOff off(button);
            LdapConnectionOpener().openConnectionAside(*attempt, true, true);
        }
        if (button)
            button->setText(bindingText());
        // Queued behind whatever the opener queued itself (a TLS handshake's hand-over).
        UiHandoff::async(button, [button = QPointer<QAbstractButton>(button), attempt] {
            collectCredentialsResult(button, attempt, CredentialsPolls);
        });
    } catch (const LdapException &e) {
        qWarning().noquote() << "Check Credentials:" << e.description();
        ResultMark::failure(button, isRefusedBind(e.resultCode()) ? invalidCredentialsText() : e.message());
        attempt->close();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Check Credentials:" << e.what();
        ResultMark::failure(button, QString::fromUtf8(e.what()));
        attempt->close();
    }
}
