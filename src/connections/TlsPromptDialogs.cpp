/*
 * Puts the questions of a TLS connection to the user and brings the answers back to the calling
 * thread. The keystore prompts hand their work to the user-interface thread with UiHandoff::sync
 * and wait, which is why their lambdas may capture locals by reference. The trust question and the
 * failure report are passed on to UnknownCertificateDialog and ErrorReporter.
 */
#include "connections/TlsPromptDialogs.h"

#include "certs/KeystorePasswordDialog.h"
#include "connections/SettingsStore.h"
#include "connections/UnknownCertificateDialog.h"
#include "platform/UiHandoff.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

// The prompt's parent once on the user-interface thread: the window asked
// for while it still exists, else the active one.
QWidget *ownerOf(const QPointer<QObject> &parent)
{
    // The cast gives null for a null or destroyed parent and for an object that is no widget, so
    // all three fall through to the active window.
    if (auto *window = qobject_cast<QWidget *>(parent.data()))
        return window;
    return QApplication::activeWindow();
}

} // namespace

QObject *TlsPromptDialogs::activeWindow() const
{
    return QApplication::activeWindow();
}

std::optional<QString> TlsPromptDialogs::askKeystorePassword(QObject *parent, bool retry)
{
    // Guarded because the window may be closed before the user-interface thread gets to the
    // prompt.
    QPointer<QObject> owner(parent);
    std::optional<QString> typed;
    UiHandoff::sync(QCoreApplication::instance(), [&] {
        // Whichever keystore asked, a saved password is the trusted keystore's.
        KeystorePasswordDialog prompt(ownerOf(owner), retry,
                                      [this](const QString &saved) {
                                          // Asked for only at the moment of saving. With no store
                                          // the password is not kept, yet it still reaches the
                                          // caller.
                                          if (SettingsStore *settings = m_settings())
                                              settings->setServerKeyStorePassword(saved);
                                      });
        if (prompt.openDialog() == DialogCode::Ok)
            typed = prompt.password();
    });
    // Stays without a value unless Ok was chosen, so cancelling differs from an empty password.
    return typed;
}

void TlsPromptDialogs::showKeystoreMissing(QObject *parent)
{
    const PromptRequest request{QStringLiteral("MessageBox"), QStringLiteral("Invalid Keystore"),
                                QStringLiteral("Keystore does not exist"), {}};
    QPointer<QObject> owner(parent);
    UiHandoff::sync(QCoreApplication::instance(), [&] {
        Prompts::ask(request, [&] {
            QMessageBox::critical(ownerOf(owner), request.title, request.message);
            return int(DialogCode::Ok);
        });
    });
}

void TlsPromptDialogs::showKeystoreUnreadable(QObject *parent, const QString &path, const QString &reason)
{
    const PromptRequest request{QStringLiteral("MessageBox"), QStringLiteral("Invalid Keystore"),
                                keystoreUnreadableText(path), reason};
    QPointer<QObject> owner(parent);
    UiHandoff::sync(QCoreApplication::instance(), [&] {
        Prompts::ask(request, [&] {
            QMessageBox box(QMessageBox::Critical, request.title, request.message + QStringLiteral("\n\n") + reason,
                            QMessageBox::Ok, ownerOf(owner));
            // A path or reason containing "<" would otherwise be taken for markup.
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return int(DialogCode::Ok);
        });
    });
}

QString TlsPromptDialogs::keystoreUnreadableText(const QString &path)
{
    return QStringLiteral("The trusted keystore \"%1\" cannot be read. Until it is mended or replaced, no server "
                          "certificate is known from it and none can be stored in it.")
        .arg(path);
}

TlsPrompts::Trust TlsPromptDialogs::askTrust(QObject *parent, const TlsPeerCheck &check, const QStringList &reasons)
{
    switch (UnknownCertificateDialog::ask(qobject_cast<QWidget *>(parent), check, reasons)) {
    case DialogCode::Always:
        return Trust::Always;
    case DialogCode::ThisSessionOnly:
        return Trust::ThisSessionOnly;
    // Every other result, such as a cancelled dialog, counts as refusal, so trust needs an
    // explicit choice.
    default:
        return Trust::Refused;
    }
}

void TlsPromptDialogs::reportConnectFailure(std::exception_ptr error, const QString &message)
{
    ErrorReporter::reportError(nullptr, nullptr, error, message, QStringLiteral("Unable to Connect"));
}
