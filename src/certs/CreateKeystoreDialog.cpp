/*
 * Collects name, type, password and folder for a new keystore and writes an empty one when the
 * form is accepted. validate reports the first problem among the fields, while accept does the
 * work: it asks about a missing folder or an existing file, stores the keystore and remembers the
 * folder. A failure while creating closes the dialog as rejected and is reported over the parent
 * window.
 */
#include "certs/CreateKeystoreDialog.h"

#include "certs/CertManager.h"
#include "platform/Keystore.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/MessageBoxPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

CreateKeystoreDialog::CreateKeystoreDialog(QWidget *parent) : KeystoreFormDialog(parent)
{
    setWindowTitle(QStringLiteral("Create New Keystore"));
    setSizeGripEnabled(true);
    m_name = new QLineEdit;
    m_name->setMinimumWidth(293);
    connect(m_name, &QLineEdit::textChanged, this, [this] { validate(); });
    m_type = new QComboBox;
    m_type->addItems(CertManager::keystoreTypes());
    m_password = maskedField();
    m_retype = maskedField();
    m_location = new QLineEdit;
    connect(m_location, &QLineEdit::textChanged, this, [this] { validate(); });
    // The folders remembered when the dialog opened.
    auto *completer = new QCompleter(CertManager::rememberedKeystoreLocations(), m_location);
    // Lists all remembered folders whatever has been typed; the normal popup would offer only
    // those that match the text.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_location->setCompleter(completer);
    m_browse = new QPushButton(QStringLiteral("Browse.."));
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select a Directory"),
                                                                 m_location->text(),
                                                                 QFileDialog::DontUseNativeDialog
                                                                     | QFileDialog::ShowDirsOnly);
        // An empty result means the folder dialog was cancelled, so the typed location stays.
        if (!folder.isEmpty())
            m_location->setText(folder);
    });
    m_overwrite = new QCheckBox(QStringLiteral("Overwrite if exists"));
    QGridLayout *g = form();
    g->setContentsMargins(15, 11, 15, 11);
    g->setVerticalSpacing(8);
    g->addWidget(new QLabel(QStringLiteral("Keystore Name:*")), 0, 0);
    g->addWidget(m_name, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Keystore Type:*")), 1, 0);
    g->addWidget(m_type, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Keystore Password:*")), 2, 0);
    g->addWidget(m_password, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Retype Password:*")), 3, 0);
    g->addWidget(m_retype, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Keystore Location:*")), 4, 0);
    g->addWidget(m_location, 4, 1);
    g->addWidget(m_browse, 4, 2);
    g->addWidget(m_overwrite, 5, 0, 1, 3, Qt::AlignRight);
    // Gives the form its first message. It must come after the fields are made, because validate
    // reads them.
    validate();
}

// Checks the fields from top to bottom and stops at the first problem, so one message shows at a
// time. With a name, the passwords "ab" and "ac" and no location, the mismatch is shown and the
// location is not mentioned yet. Whether the folder or file exists is left to accept.
void CreateKeystoreDialog::validate()
{
    if (m_name->text().isEmpty())
        showProblem(QStringLiteral("Please enter the keystore name"));
    else if (m_password->text().isEmpty())
        showProblem(QStringLiteral("Please enter the keystore password"));
    else if (m_retype->text().isEmpty())
        showProblem(QStringLiteral("Please retype password"));
    else if (m_password->text() != m_retype->text())
        showProblem(QStringLiteral("keystorePassword and retypePassword must match"), true);
    else if (m_location->text().isEmpty())
        showProblem(QStringLiteral("Please enter the keystore location"));
    else
        showReady(QStringLiteral("Click OK to create the keystore"));
}

bool CreateKeystoreDialog::ask(const QString &title, const QString &text, bool warning)
{
    return MessageBoxPrompt::askYesNo(this, warning ? QMessageBox::Warning : QMessageBox::Question, title, text);
}

void CreateKeystoreDialog::accept()
{
    const QString location = m_location->text();
    // This full path is used for the existence check, the store and the messages alike.
    const QString file = location + QDir::separator() + m_name->text();
    const QString errorTitle = QStringLiteral("Error occured while creating keystore");
    const QString errorMessage = QStringLiteral("Error occured while creating keystore ") + file;
    try {
        // Made inside the try block, so an exception from the constructor is reported in the same
        // way as a failed store.
        Keystore keystore(m_type->currentText());
        bool make = true;
        if (!QDir(location).exists()) {
            make = ask(QStringLiteral("Confirm Create Directory"),
                       QStringLiteral("Location does not exist, do you want to create it"), false);
            // mkpath also creates missing parent folders. A false result is thrown to the handler
            // below, so the store is not tried.
            if (make && !QDir().mkpath(location))
                throw KeystoreException(KeystoreException::Io, location + QStringLiteral(": cannot be created"));
        }
        // Asked only if the folder step went through, the file is there and the box is unticked; a
        // ticked box replaces the file without a question.
        if (make && QFile::exists(file) && !m_overwrite->isChecked())
            make = ask(QStringLiteral("overwrite?"), QStringLiteral("Keystore exists, do you want to overwrite?"), true);
        if (make) {
            // Written to a temporary file first: a failed store leaves the old file.
            keystore.store(file, m_password->text());
            MessageBoxPrompt::show(this, QMessageBox::Information, QStringLiteral("Keystore Created"),
                                   QStringLiteral("Keystore Created"), file);
        }
    } catch (const std::exception &) {
        const std::exception_ptr error = std::current_exception();
        QWidget *over = parentWidget();
        // Closes this dialog before the error is shown, which is why the report goes over the
        // parent window.
        KeystoreFormDialog::done(QDialog::Rejected);
        ErrorReporter::showErrorDialog(over, errorTitle, errorMessage, error);
        return;
    }
    // Reached only when nothing was thrown, so a folder where creation failed is not remembered.
    CertManager::rememberKeystoreLocation(location);
    KeystoreFormDialog::accept();
}
