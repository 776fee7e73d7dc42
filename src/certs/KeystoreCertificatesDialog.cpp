/*
 * Shows the aliases of one keystore file in a table and lets the user view, add and delete
 * certificates and attach or export private keys. failsToOpenKeystore has to run before
 * openDialog: it loads the file into m_keystore and keeps the password in m_password, and
 * openDialog fills its table from there. The button actions start from the selected alias or a
 * chosen file and work on the keystore in memory; those that change it write it back through
 * storeKeystore. Closing the dialog drops both the keystore and the password.
 */
#include "certs/KeystoreCertificatesDialog.h"

#include "certs/CertManager.h"
#include "certs/CertUtil.h"
#include "certs/CertificateViewerDialog.h"
#include "certs/CertificateAliasDialog.h"
#include "certs/CertificatesContentProvider.h"
#include "certs/KeystorePasswordDialog.h"
#include "certs/PliskSecurity.h"
#include "platform/OpenSslDer.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "ui/MessageBoxPrompt.h"
#include "ui/SortableTableProxy.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// An error that carries its text for the error dialog.
class ActionError : public std::runtime_error
{
public:
    // Stored as UTF-8, which is why the handlers below read what() back with QString::fromUtf8.
    explicit ActionError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ActionError(path + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

} // namespace

KeystoreCertificatesDialog::KeystoreCertificatesDialog(QWidget *parent, const QString &path, const QString &type,
                                                       bool trusted, std::function<void(const QString &)> savePassword)
    : QDialog(parent), m_parentShell(parent), m_path(path), m_type(type), m_trusted(trusted),
      m_savePassword(std::move(savePassword))
{
    keystoreFromSettings();
}

KeystoreCertificatesDialog::~KeystoreCertificatesDialog() = default;

// The settings count only when the caller gave no path; a path from the caller keeps the caller's
// type too. With no path in the settings either, m_path stays empty and failsToOpenKeystore
// reports that the keystore does not exist.
bool KeystoreCertificatesDialog::keystoreFromSettings()
{
    if (!m_path.isEmpty())
        return true;
    const CertManager::KeystoreSettings settings = CertManager::loadKeystoreSettings();
    m_path = settings.trustedKeystorePath.value_or(QString());
    m_type = settings.trustedKeystoreType.value_or(m_type);
    return true;
}

// Returns true when there is no keystore to work with. A missing password gives true without a
// message or a prompt. A wrong one opens the password prompt and tries again with the answer, one
// level of recursion for each attempt, until the file loads, the user cancels or another error
// ends it.
bool KeystoreCertificatesDialog::failsToOpenKeystore(const std::optional<QString> &password)
{
    m_password = password;
    if (!QFile::exists(m_path)) {
        message(QMessageBox::Critical, QStringLiteral("Invalid Keystore"), QStringLiteral("Keystore does not exist"));
        return true;
    }
    try {
        Keystore keystore(m_type);
        if (!password)
            return true;
        keystore.load(m_path, *password);
        // Moved into the member only after load has succeeded, so a failed attempt leaves
        // m_keystore as it was.
        m_keystore = std::move(keystore);
        return m_failed;
    } catch (const KeystoreException &e) {
        // Only a wrong password is worth a prompt: no password reads a file
        // that cannot be read or is no keystore, so the user is told which.
        if (e.kind() != KeystoreException::WrongPassword) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(m_path), e.what());
            if (e.kind() == KeystoreException::Io)
                message(QMessageBox::Critical, QStringLiteral("Invalid Keystore"),
                        QStringLiteral("The keystore file cannot be read: ") + e.message());
            else if (e.kind() == KeystoreException::Corrupt)
                message(QMessageBox::Critical, QStringLiteral("Invalid Keystore"),
                        QStringLiteral("The file %1 is not a %2 keystore, or it is damaged: %3")
                            .arg(m_path, m_type, e.message()));
            m_failed = true;
            return true;
        }
    }
    m_password.reset();
    // m_prompted is still false for the first prompt and true for each later one, which lets the
    // prompt tell a repeated attempt from the first.
    KeystorePasswordDialog prompt(m_parentShell, m_prompted, m_savePassword);
    m_prompted = true;
    if (prompt.openDialog() != ::DialogCode::Ok) {
        // m_cancelled is kept apart from m_failed because openDialog tests it to leave the table
        // unfilled.
        m_cancelled = true;
        m_failed = true;
        return true;
    }
    failsToOpenKeystore(prompt.password());
    return m_failed;
}

// Creates the widgets and installs the layout on this dialog, so one object is meant for one
// showing. It runs modally and returns Ok however the window was closed.
int KeystoreCertificatesDialog::openDialog()
{
    // The client keystore's window is named as the command that opens it, so
    // the two keystores' windows are told apart.
    setWindowTitle(m_trusted ? QStringLiteral("Manage Trusted Server Certificate")
                             : QStringLiteral("Manage Client Certificates"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Certificate_16x16.gif")));
    setSizeGripEnabled(true);
    resize(445, 420);

    m_rows = new CertificatesContentProvider(this);
    m_proxy = new SortableTableProxy(this);
    // The table sees the rows through the sorting proxy, so row numbers and selections elsewhere
    // in this class are in displayed order, not in the order of the keystore.
    m_proxy->setSourceModel(m_rows);
    m_proxy->addTextSorters(1);
    m_table = new QTableView;
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setMinimumSize(198, 309);
    m_proxy->attachHeader(m_table->horizontalHeader());

    auto *column = new QVBoxLayout;
    auto button = [&](const QString &label, const char *image, void (KeystoreCertificatesDialog::*action)()) {
        auto *b = new QPushButton(ImageCache::icon(QLatin1String(image)), label);
        b->setIconSize(QSize(32, 32));
        b->setMinimumWidth(123);
        // An auto-default button would take over the Enter key when focused; without it, Enter
        // stays with the OK button made default below.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        column->addWidget(b);
        return b;
    };
    button(QStringLiteral("View Certificate       "), "images/Add_Certificate_32x32.gif",
           &KeystoreCertificatesDialog::viewCertificate);
    button(QStringLiteral("Add Certificate       "), "images/Cert_Add_32x32.gif",
           &KeystoreCertificatesDialog::addCertificate);
    button(QStringLiteral("Delete Certificate    "), "images/Cert_Delete_32x32.gif",
           &KeystoreCertificatesDialog::deleteCertificate);
    m_setKey = button(QStringLiteral("Set Private Key     "), "images/SetPrivateKey_32x32.gif",
                      &KeystoreCertificatesDialog::setPrivateKey);
    m_exportKey = button(QStringLiteral("Export Private Key"), "images/Export_Key_32x32.gif",
                         &KeystoreCertificatesDialog::exportPrivateKey);
    column->addStretch();
    // Both conditions must hold, each without regard to case: type "kse" with a path ending in
    // ".DER" disables the two key buttons, while the same type with another suffix leaves them
    // enabled.
    if (m_type.compare(QLatin1String("KSE"), Qt::CaseInsensitive) == 0
        && m_path.toLower().endsWith(QStringLiteral(".der"))) {
        m_setKey->setEnabled(false);
        m_exportKey->setEnabled(false);
    }
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(5, 0, 0, 0);
    columns->addWidget(m_table, 1);
    columns->addLayout(column);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    if (!m_cancelled)
        fillTable();
    exec();
    return ::DialogCode::Ok;
}

// Rebuilds the whole list from the keystore, so it has to run after each change to the set of
// aliases. Without a keystore the table becomes empty.
void KeystoreCertificatesDialog::fillTable()
{
    QList<CertificateDO> rows;
    if (m_keystore) {
        for (const QString &alias : m_keystore->aliases())
            rows.append(CertificateDO(alias));
    }
    m_rows->setRows(rows);
}

// QDialog sends accept, reject and the window's close button through done, so this one override
// covers each way of closing.
void KeystoreCertificatesDialog::done(int result)
{
    // The password lives as long as the dialog is open, not longer.
    m_password.reset();
    m_keystore.reset();
    QDialog::done(result);
}

QStringList KeystoreCertificatesDialog::shownAliases() const
{
    QStringList aliases;
    // Before openDialog there is no table, and the list is then empty; selectAlias relies on that
    // to leave the null m_table alone.
    for (int i = 0; m_table && i < m_table->model()->rowCount(); ++i)
        aliases.append(m_table->model()->index(i, 0).data().toString());
    return aliases;
}

void KeystoreCertificatesDialog::selectAlias(const QString &alias)
{
    const int row = int(shownAliases().indexOf(alias));
    if (row >= 0)
        m_table->selectRow(row);
}

std::optional<QString> KeystoreCertificatesDialog::selectedAlias(const QString &nothingSelected)
{
    const QModelIndexList rows = m_table ? m_table->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.isEmpty()) {
        message(QMessageBox::Information, QStringLiteral("Select a Certificate"), nothingSelected);
        return std::nullopt;
    }
    // selectedRows gives the indexes of column 0, which holds the alias. If several rows are
    // selected, only the first one returned is used.
    return rows.first().data().toString();
}

// While the dialog is not yet on screen, as during failsToOpenKeystore, the box belongs to the
// parent window instead.
void KeystoreCertificatesDialog::message(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    MessageBoxPrompt::show(isVisible() ? static_cast<QWidget *>(this) : m_parentShell, icon, title, text);
}

bool KeystoreCertificatesDialog::ask(const QString &title, const QString &text)
{
    return MessageBoxPrompt::askYesNo(this, QMessageBox::Question, title, text);
}

void KeystoreCertificatesDialog::showError(const std::exception &e, const QString &title, const QString &text)
{
    if (!m_parentShell && parent())
        return;
    // The text goes into a new ActionError because copying e through its base type would slice off
    // the derived part.
    ErrorReporter::showErrorDialog(isVisible() ? static_cast<QWidget *>(this) : m_parentShell, title, text,
                                   std::make_exception_ptr(ActionError(QString::fromUtf8(e.what()))));
}

// The argument is unused. The file mode stays at QFileDialog's default, AnyFile, which also
// accepts a name that does not exist yet; exportPrivateKey needs that to name a new file.
std::optional<QString> KeystoreCertificatesDialog::chooseCertificateFile(const QString &)
{
    // Every chooser is titled "Open", whatever it is for.
    QFileDialog chooser(this, QStringLiteral("Open"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setNameFilters({QStringLiteral("Certificate File(*.der)"), QStringLiteral("Certificate File(*.pem)"),
                            QStringLiteral("All Files (*.*)")});
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().first();
}

// Writes under the password the keystore was opened with. A successful load leaves both members
// set; if either is absent, nothing is written.
void KeystoreCertificatesDialog::storeKeystore()
{
    if (m_password && m_keystore)
        m_keystore->store(m_path, *m_password);
}

// Delivers its answer in m_chosenAlias. A name already in the keystore asks again with the same
// suggestion and taken set to true; cancelling clears the member. An empty name leaves it
// untouched, so the caller has to reset it first for that to count as no choice.
void KeystoreCertificatesDialog::promptUniqueAlias(const QString &suggested, bool taken)
{
    CertificateAliasDialog prompt(this, taken, suggested);
    if (prompt.openDialog() != ::DialogCode::Ok) {
        m_chosenAlias.reset();
        return;
    }
    const QString alias = prompt.alias();
    if (!alias.isEmpty() && m_keystore && m_keystore->containsAlias(alias)) {
        promptUniqueAlias(suggested, true);
        return;
    }
    if (!alias.isEmpty())
        m_chosenAlias = alias;
}

void KeystoreCertificatesDialog::viewCertificate()
{
    const std::optional<QString> alias = selectedAlias(QStringLiteral("Please select a certificate to view"));
    if (!alias || !m_keystore)
        return;
    try {
        const QByteArray der = m_keystore->certificate(*alias);
        if (der.isEmpty())
            throw CertificateException(("The entry " + *alias + " holds no certificate").toStdString());
        CertificateViewerDialog(this, der, *alias).exec();
    } catch (const std::exception &e) {
        showError(e, QStringLiteral("Certificate Error"), QString::fromUtf8(e.what()));
    }
}

void KeystoreCertificatesDialog::addCertificate()
{
    if (const std::optional<QString> file = chooseCertificateFile(QStringLiteral("Open")))
        addCertificateFrom(*file);
}

void KeystoreCertificatesDialog::addCertificateFrom(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    QString suggested = name.isEmpty() ? QStringLiteral("default") : name;
    // The suggestion is the name up to its first dot: "server.prod.der" gives "server". A dot in
    // first place does not count, so ".der" is suggested whole, as is a name without a dot.
    if (name.indexOf(QLatin1Char('.')) > 0)
        suggested = name.left(name.indexOf(QLatin1Char('.')));
    // Clears the answer of an earlier call, which would otherwise be used again if the user now
    // confirms an empty name.
    m_chosenAlias.reset();
    promptUniqueAlias(suggested, false);
    if (!m_chosenAlias || !m_keystore)
        return;
    try {
        QFile stream(file);
        if (!stream.open(QIODevice::ReadOnly))
            throw ActionError(file + QStringLiteral(": ") + stream.errorString());
        // Read before the keystore is touched, so a file that cannot be loaded as a certificate
        // leaves the entries unchanged.
        const QByteArray der = CertUtil::loadX509Certificate(stream);
        m_keystore->setCertificateEntry(*m_chosenAlias, der);
        storeKeystore();
        fillTable();
    } catch (const std::exception &e) {
        showError(e, QStringLiteral("Error Occured while adding the certificate to the keystore"),
                  QString::fromUtf8(e.what()));
    }
}

void KeystoreCertificatesDialog::deleteCertificate()
{
    const std::optional<QString> alias = selectedAlias(QStringLiteral("Please select a certificate to Delete"));
    if (!alias || !m_keystore)
        return;
    if (!ask(QStringLiteral("Confirm Delete"), QStringLiteral("Are you sure you want to delete ") + *alias
                                                  + QLatin1Char('?')))
        return;
    try {
        m_keystore->deleteEntry(*alias);
        storeKeystore();
        fillTable();
    } catch (const std::exception &e) {
        showError(e, QStringLiteral("Error Occured while deleting the certificate"), QString::fromUtf8(e.what()));
    }
}

// Checks the selection before showing the chooser, so the user does not pick a file in vain;
// setPrivateKeyFrom then looks up the alias itself.
void KeystoreCertificatesDialog::setPrivateKey()
{
    if (!selectedAlias(QStringLiteral("Please select a certificate to match with a key")))
        return;
    if (const std::optional<QString> file = chooseCertificateFile(QStringLiteral("Please select a pkcs8 private key file")))
        setPrivateKeyFrom(*file);
}

void KeystoreCertificatesDialog::setPrivateKeyFrom(const QString &file)
{
    const std::optional<QString> alias = selectedAlias(QStringLiteral("Please select a certificate to match with a key"));
    if (!alias || !m_keystore)
        return;
    try {
        QByteArray octets = readWhole(file);
        // PEM text is reduced to its DER octets here, so the code below handles one form only;
        // other input is taken as DER already.
        if (PliskSecurity::isPEM(octets)) {
            const std::optional<QByteArray> der = PliskSecurity::convertFromPEM(octets, PliskSecurity::PEM_KEY_HEADER);
            if (!der) {
                message(QMessageBox::Critical, QStringLiteral("Unable to load key"),
                        QStringLiteral("Unable to load key: does not begin with ")
                            + QString::fromLatin1(PliskSecurity::PEM_KEY_HEADER));
                return;
            }
            octets = *der;
        }
        // An entry that already has a chain keeps it. One without a chain gets a chain of one, its
        // own certificate, since setKeyEntry is given a chain along with the key.
        QList<QByteArray> chain = m_keystore->certificateChain(*alias);
        if (chain.isEmpty())
            chain = {m_keystore->certificate(*alias)};
        EVP_PKEY *key = OpenSslDer::privateKey(octets);
        if (!key)
            throw ActionError(QStringLiteral("The file holds no PKCS#8 private key"));
        X509 *cert = OpenSslDer::certificate(chain.first());
        // X509_check_private_key compares the certificate's public key with that of the private
        // key and returns 1 on a match. A certificate that did not parse counts as no match, and
        // X509_free accepts its null pointer. The result is kept so that both objects are freed
        // before the throw below.
        const bool matches = cert && X509_check_private_key(cert, key) == 1;
        X509_free(cert);
        EVP_PKEY_free(key);
        if (!matches)
            throw ActionError(QStringLiteral("The private key does not match the certificate of ") + *alias);
        // The key is stored under the keystore's own password, the one exportPrivateKeyTo reads it
        // with. The alias was already listed, so the table needs no refill.
        m_keystore->setKeyEntry(*alias, octets, m_password.value_or(QString()), chain);
        storeKeystore();
    } catch (const std::exception &e) {
        showError(e, QStringLiteral("Certificate Error"), QString::fromUtf8(e.what()));
    }
}

void KeystoreCertificatesDialog::exportPrivateKey()
{
    const std::optional<QString> alias = selectedAlias(QStringLiteral("Please select a certificate to export key"));
    if (!alias || !m_keystore)
        return;
    if (!m_keystore->isKeyEntry(*alias)) {
        message(QMessageBox::Critical, QStringLiteral("No Key"), QStringLiteral("No Key to Export"));
        return;
    }
    if (const std::optional<QString> file =
            chooseCertificateFile(QStringLiteral("Please select a file to save the PKCS8 key to")))
        exportPrivateKeyTo(*file);
}

void KeystoreCertificatesDialog::exportPrivateKeyTo(const QString &path)
{
    const std::optional<QString> alias = selectedAlias(QStringLiteral("Please select a certificate to export key"));
    if (!alias || !m_keystore)
        return;
    try {
        // Repeated from exportPrivateKey because this method can also be called directly with a
        // path, without the check made before the chooser.
        if (!m_keystore->isKeyEntry(*alias)) {
            message(QMessageBox::Critical, QStringLiteral("No Key"), QStringLiteral("No Key to Export"));
            return;
        }
        const QByteArray pkcs8 = m_keystore->privateKey(*alias, m_password.value_or(QString()));
        if (pkcs8.isEmpty()) {
            message(QMessageBox::Critical, QStringLiteral("Error Occured while exporting key"),
                    QStringLiteral("Unable to access encoded private key data"));
            return;
        }
        QByteArray data = pkcs8;
        // The file name decides the format: "key.PEM" is written as PEM text, while "key.der" or
        // plain "key" receives the PKCS#8 octets as they are.
        if (path.toLower().endsWith(QStringLiteral(".pem")))
            data = PliskSecurity::convertToPEMPrivateKey(pkcs8).value_or(QByteArray());
        // A private key is for its owner's eyes only, also when the file
        // was there before.
        QFile file(path);
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // The permissions passed to open apply only when it creates the file, so an existing one
        // is narrowed here first, before any of the key is written. If that fails, the export
        // stops with the old content still in place.
        if (file.exists() && !file.setPermissions(ownerOnly))
            throw ActionError(path + QStringLiteral(": ") + file.errorString());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) || file.write(data) != data.size())
            throw ActionError(path + QStringLiteral(": ") + file.errorString());
        file.close();
    } catch (const std::exception &e) {
        showError(e, QStringLiteral("Certificate Error"), QString::fromUtf8(e.what()));
    }
}
