#include "transfer/CopyEntryAsLdifTask.h"

#include "ldap/LdapConnection.h"
#include "shell/ConnectionSessionTab.h"
#include "session/SessionLog.h"
#include "ui/ErrorReporter.h"
#include "shell/MorrickMainApp.h"
#include "platform/UiHandoff.h"
#include "transfer/LdifWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPalette>

void CopyEntryAsLdifTask::writeEntries(LdapSearchQueue &search, QByteArray &out)
{
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    LdifWriter writer(&buffer);
    try {
        // The final result, an error code included, is not an entry and
        // writes nothing.
        while (std::optional<LdapResponse> response = search.getResponse()) {
            if (response->type == LdapResponse::Entry)
                writer.writeMessage(LdapMessage::searchResultEntry(response->entry));
        }
    } catch (...) {
        writer.finish();
        throw;
    }
    writer.finish();
}

CopyEntryAsLdifTask::CopyEntryAsLdifTask(const QString &dn, ConnectionSessionTab *session)
{
    LdapConnection *connection = session ? session->ldapConnection() : nullptr;
    if (!connection)
        return;
    auto reportFailure = [session](std::exception_ptr failure) {
        QWidget *active = QApplication::activeWindow();
        ErrorReporter::reportError(active ? active : session->shell(), session->sessionLog(), failure,
                                   UiHandoff::exceptionMessage(failure), QStringLiteral("Error Occured"));
    };
    LdapSearchQueue search;
    try {
        search = connection->searchAsync(dn, LdapConnection::ScopeBase, QStringLiteral("(objectclass=*)"), {},
                                         false, connection->constraints());
    } catch (...) {
        reportFailure(std::current_exception());
        return;
    }
    QByteArray ldif;
    std::exception_ptr failure;
    try {
        writeEntries(search, ldif);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ldif.isEmpty()) {
        MorrickMainApp::copyToClipboard(QString::fromUtf8(ldif));
    } else if (QLineEdit *status = MorrickMainApp::statusText) {
        QPalette palette = status->palette();
        palette.setColor(QPalette::Text, Qt::red);
        status->setPalette(palette);
        status->setText(failedText());
    }
    if (failure)
        reportFailure(failure);
}
