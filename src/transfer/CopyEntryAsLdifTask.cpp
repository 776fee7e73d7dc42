#include "transfer/CopyEntryAsLdifTask.h"

#include "ldap/LdapConnection.h"
#include "ldap/UiThreadWaits.h"
#include "platform/UiHandoff.h"
#include "session/DirectorySession.h"
#include "session/SessionLog.h"
#include "transfer/LdifWriter.h"
#include "ui/ErrorReporter.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>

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

CopyEntryAsLdifTask::CopyEntryAsLdifTask(const QString &dn, DirectorySession *session, QWidget *dialogParent,
                                         QLineEdit *statusLine)
{
    const UiThreadWaits::Allowed waits(UiThreadWaits::Exception::CopyEntryAsLdif);
    LdapConnection *connection = session ? session->ldapConnection() : nullptr;
    if (!connection)
        return;
    const QPointer<QWidget> shell(dialogParent);
    auto reportFailure = [session, shell](std::exception_ptr failure) {
        QWidget *active = QApplication::activeWindow();
        ErrorReporter::reportError(active ? active : shell.data(), session->sessionLog(), failure,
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
        QApplication::clipboard()->setText(QString::fromUtf8(ldif));
    } else if (statusLine) {
        QPalette palette = statusLine->palette();
        palette.setColor(QPalette::Text, Qt::red);
        statusLine->setPalette(palette);
        statusLine->setText(failedText());
    }
    if (failure)
        reportFailure(failure);
}
