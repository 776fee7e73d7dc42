/*
 * Builds the keystore manager window and runs its actions: choosing the two keystore files and
 * their types, changing a password, opening the certificate lists and creating a keystore. The
 * constructor makes both keystore groups with one lambda that fills the member pointers, then
 * loads the settings file into the fields. The actions read the path and type from those fields as
 * they stand, so an edit takes effect for them before it is saved. Only OK writes the settings
 * file, while a password change goes straight to the keystore. Closing by any route ends in
 * closeEvent, which emits closed().
 */
#include "certs/CertManagerWindow.h"

#include "certs/CertManager.h"
#include "certs/CreateKeystoreDialog.h"
#include "certs/KeystoreCertificatesDialog.h"
#include "certs/KeystoreFormDialog.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "ui/LinkLabel.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Carries an error's text as an exception of its own, since showError has only a std::exception
// reference and the error dialog takes an exception pointer.
class WindowError : public std::runtime_error
{
public:
    explicit WindowError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

QLabel *link(const QString &text)
{
    // Drawn as a link whatever the style's palette says (the manager also runs on its own).
    return LinkLabel::create(text, nullptr, QStringLiteral("color:#1a5fb4; text-decoration:underline"));
}

void message(QWidget *parent, bool error, const QString &title, const QString &text)
{
    MessageBoxPrompt::show(parent, error ? QMessageBox::Critical : QMessageBox::Information, title, text);
}

} // namespace

// The order of the steps matters: the default keystores and the list of types come first, then the
// two groups that read the list, and the settings last, once the fields they fill exist.
CertManagerWindow::CertManagerWindow(bool standalone, Services services)
    : m_standalone(standalone), m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("Keystore and Certificates Management Utility"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Certificate_16x16.gif")));
    // Closing only hides the window. The object lives on, so its owner must delete it and may
    // still use it in a slot of closed().
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(598, 500);
    WindowPlacement::centreOnPrimaryScreen(this);

    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("New Keystore.."), this, &CertManagerWindow::newKeystore);
    file->addAction(QStringLiteral("Close"), this, &QWidget::close);
    QMenu *manage = menuBar()->addMenu(QStringLiteral("Manage Certificates"));
    // The menu passes true and so starts with the default password; the link in the window passes
    // false and starts with the one from the services, when there is one.
    manage->addAction(QStringLiteral("Manage Server Certificates"), this, [this] { manageServerCertificates(true); });
    manage->addAction(QStringLiteral("Manage Client Certificates"), this, &CertManagerWindow::manageClientCertificates);
    manage->addAction(QStringLiteral("Help"), this, [this] {
        if (m_services.openHelp)
            m_services.openHelp();
    });

    CertManager::ensureDefaultKeystores();
    QStringList types;
    // listKeystoreTypes appends to the list it is given and returns that same list. This must run
    // before the groups are built, because their type boxes are filled from keystoreTypes().
    CertManager::setKeystoreTypes(CertManager::listKeystoreTypes(types));

    // Builds one keystore group. The path, type and passwordLink parameters are references to
    // member pointers, so each call sets three members; trusted is copied into the slots and
    // decides which keystore the links act on.
    auto group = [&](const QString &title, const QString &pathLabel, QLineEdit *&path, QComboBox *&type,
                     QLabel *&passwordLink, const QString &manageText, bool trusted) {
        auto *box = new QGroupBox(title);
        auto *grid = new QGridLayout(box);
        grid->setContentsMargins(10, 15, 10, 15);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(10);
        grid->addWidget(new QLabel(pathLabel), 0, 0);
        path = new QLineEdit;
        path->setMinimumWidth(421);
        grid->addWidget(path, 0, 1);
        auto *browse = new QPushButton(QStringLiteral("Browse.."));
        // The slot runs long after this call has returned, so it captures the pointer held in a
        // local and not the reference parameter.
        QLineEdit *field = path;
        connect(browse, &QPushButton::clicked, this, [this, field] {
            const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Please select a Keystore to open"),
                                                                field->text(), QStringLiteral("All Files (*.*)"),
                                                                nullptr, QFileDialog::DontUseNativeDialog);
            // A cancelled file dialog returns an empty string, and the field then keeps its path.
            if (!chosen.isEmpty())
                field->setText(chosen);
        });
        grid->addWidget(browse, 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Keystore Type:")), 1, 0);
        type = new QComboBox;
        // Editable, so that setCurrentText can also show a type from the settings file that is not
        // in the list; a box that is not editable would ignore it.
        type->setEditable(true);
        type->addItems(CertManager::keystoreTypes());
        grid->addWidget(type, 1, 1);
        auto *links = new QHBoxLayout;
        links->setSpacing(18);
        links->addStretch();
        auto *manageLink = link(manageText);
        passwordLink = link(QStringLiteral("Set Keystore password"));
        links->addWidget(manageLink);
        links->addWidget(passwordLink);
        grid->addLayout(links, 2, 0, 1, 3);
        connect(passwordLink, &QLabel::linkActivated, this, [this, trusted] { setKeystorePassword(trusted); });
        connect(manageLink, &QLabel::linkActivated, this, [this, trusted] {
            if (trusted)
                manageServerCertificates(false);
            else
                manageClientCertificates();
        });
        // A local copy of the pointer for the slot below, for the same reason as the path field
        // above.
        QLabel *passwordLabel = passwordLink;
        // A "KSE" keystore has no password of its own to set; once chosen the
        // link stays off.
        connect(type, &QComboBox::textActivated, this, [passwordLabel](const QString &text) {
            if (text == QLatin1String("KSE"))
                passwordLabel->setEnabled(false);
        });
        return box;
    };

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(group(QStringLiteral("Trusted CA/Server Keystore"), QStringLiteral("CA/Server Keystore:"),
                            m_trustedPath, m_trustedType, m_trustedPasswordLink,
                            QStringLiteral("Manage Trusted Server Certificates"), true));
    layout->addWidget(group(QStringLiteral("Client's Private Keystore"), QStringLiteral("Client Keystore        "),
                            m_clientPath, m_clientType, m_clientPasswordLink,
                            QStringLiteral("Manage Your Own Private Keys and Certificates"), false));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setMinimumSize(52, 23);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setMinimumSize(52, 23);
    connect(ok, &QPushButton::clicked, this, &CertManagerWindow::saveAndClose);
    // Cancel closes without saving, so edited paths and types are dropped. Keystores already
    // changed through the links stay changed.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    setCentralWidget(central);

    showKeystoreSettings();
}

// Fills the fields from the settings file or the defaults. It needs the widgets of both groups, so
// it can only run after they are built.
void CertManagerWindow::showKeystoreSettings()
{
    // Without a settings file only the paths are set; the type boxes keep their current entry,
    // which in a new window is the first type of the list.
    if (!QFile::exists(CertManager::certificateSettingsFile())) {
        m_trustedPath->setText(CertManager::defaultTrustedKeystorePath());
        m_clientPath->setText(CertManager::defaultClientKeystorePath());
        return;
    }
    // A file that cannot be read shows the defaults, one of fewer lines the
    // defaults for what it lacks.
    const CertManager::KeystoreSettings read = CertManager::loadKeystoreSettings();
    // The default stands in only for an absent line. A value that is present but empty is shown as
    // an empty field, and the manage actions then do nothing for that keystore.
    m_trustedPath->setText(read.trustedKeystorePath.value_or(CertManager::defaultTrustedKeystorePath()));
    m_clientPath->setText(read.clientKeystorePath.value_or(CertManager::defaultClientKeystorePath()));
    // An absent type leaves the box on the entry it already shows.
    if (read.trustedKeystoreType)
        m_trustedType->setCurrentText(*read.trustedKeystoreType);
    if (read.clientKeystoreType)
        m_clientType->setCurrentText(*read.clientKeystoreType);
}

// Saves the fields as they are, without checking that the files exist or the types are known. The
// window closes even when saving fails, as a failure is reported on standard error only.
void CertManagerWindow::saveAndClose()
{
    CertManager::saveKeystoreSettings(m_trustedPath->text(), m_clientPath->text(), m_trustedType->currentText(),
                                      m_clientType->currentText());
    close();
}

void CertManagerWindow::closeEvent(QCloseEvent *event)
{
    // The main window still shows the shared images; the program of its own
    // lets them go with its window.
    if (m_standalone)
        ImageCache::disposeAll();
    // The signal comes after the event is accepted, and OK, Cancel and the menu's Close all lead
    // here through close().
    event->accept();
    Q_EMIT closed();
}

// Opens the keystore at path, or returns nothing. A missing file and a failed load are each shown
// to the user first, so callers need not report them again.
std::optional<Keystore> CertManagerWindow::openKeystore(const std::optional<QString> &password, const QString &path,
                                                        const QString &type)
{
    if (!QFile::exists(path)) {
        message(this, true, QStringLiteral("Invalid Keystore"), QStringLiteral("Keystore does not exist"));
        return std::nullopt;
    }
    try {
        Keystore keystore(type);
        // An absent password ends the attempt without a message. An empty password is a different
        // case: it is a value, and it is tried.
        if (!password)
            return std::nullopt;
        keystore.load(path, *password);
        return keystore;
    } catch (const KeystoreException &e) {
        showError(e, QStringLiteral("Error loading the Store"), e.message());
    }
    return std::nullopt;
}

// Works on a copy, so the caller's keystore still matches the old password if a step fails.
void CertManagerWindow::changeKeystorePassword(const QString &newPassword, const Keystore &keystore,
                                               const QString &path, const QString &oldPassword)
{
    try {
        // Keys left under the old password would no longer open with the
        // store's: not exportable, not offered to a server, and a "GKR"
        // store could not be written at all.
        Keystore changed = keystore;
        // Must come before store: if changing the keys throws, the file at path has not been
        // touched yet.
        changed.changeKeyPasswords(oldPassword, newPassword);
        changed.store(path, newPassword);
    } catch (const KeystoreException &e) {
        showError(e, QStringLiteral("Error changing the store password"), e.message());
        return;
    }
    message(this, false, QStringLiteral("Password Changed"), QStringLiteral("Keystore password is changed"));
}

// Shows text in the dialog and hands e's own message over as the underlying error. Making the
// pointer from e directly would copy only its std::exception part and lose the message, hence the
// new WindowError.
void CertManagerWindow::showError(const std::exception &e, const QString &title, const QString &text)
{
    ErrorReporter::showErrorDialog(this, title, text,
                                   std::make_exception_ptr(WindowError(QString::fromUtf8(e.what()))));
}

// Asks for the old and new passwords, proves the old one by opening the keystore with it, and only
// then stores the file under the new one. The path and type come from the window's fields, saved
// or not.
void CertManagerWindow::setKeystorePassword(bool trusted)
{
    ChangeKeystorePasswordDialog dialog(this);
    if (dialog.openDialog() != ::DialogCode::Ok)
        return;
    const QString path = (trusted ? m_trustedPath : m_clientPath)->text();
    const QString type = (trusted ? m_trustedType : m_clientType)->currentText();
    if (const std::optional<Keystore> keystore = openKeystore(dialog.oldPassword(), path, type))
        changeKeystorePassword(dialog.newPassword(), *keystore, path, dialog.oldPassword());
}

// Tries the password before showing anything, and the certificate list appears only if the
// keystore could be opened. It is static and takes all it needs as arguments, so it can be used
// without a manager window. The save function goes to the dialog, which may be given an empty one
// when no service is set.
void CertManagerWindow::manageCertificates(QWidget *parent, const QString &path, const QString &type, bool trusted,
                                           const QString &password, const std::function<void(const QString &)> &save)
{
    KeystoreCertificatesDialog dialog(parent, path, type, trusted, save);
    if (!dialog.failsToOpenKeystore(password))
        dialog.openDialog();
}

void CertManagerWindow::manageServerCertificates(bool fromMenu)
{
    if (m_trustedPath->text().isEmpty())
        return;
    // The condition groups as (fromMenu || no service) ? default : service. With fromMenu false
    // and a trusted service set, the service's password is used; in the other cases it is the
    // default, and an unset function is not called.
    const QString password = fromMenu || !m_services.trusted ? CertManager::defaultTrustedKeystorePassword()
                                                              : m_services.trusted();
    manageCertificates(this, m_trustedPath->text(), m_trustedType->currentText(), true, password,
                       m_services.saveTrusted);
}

// The services offer no client password to start with, so both the menu and the link begin with
// the default one.
void CertManagerWindow::manageClientCertificates()
{
    if (m_clientPath->text().isEmpty())
        return;
    manageCertificates(this, m_clientPath->text(), m_clientType->currentText(), false,
                       CertManager::defaultClientKeystorePassword(), m_services.saveClient);
}

void CertManagerWindow::newKeystore()
{
    // The dialog is a temporary that lives until openDialog returns.
    CreateKeystoreDialog(this).openDialog();
}
