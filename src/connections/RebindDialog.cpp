/*
 * Collects a DN and a password and uses them to bind an already open connection again. The
 * constructor builds the form, prefilled from its arguments or the record. accepted() then takes
 * one of two routes: it hands the bind to m_binder and closes the dialog later from the callback,
 * or it binds in place and lets the dialog close at once. Both routes meet in bindEnded(), which
 * updates the record, emits the signal and shows an error, in that order.
 */
#include "connections/RebindDialog.h"

#include "connections/ConnectionDO.h"
#include "connections/LdapConnectionOpener.h"
#include "ldap/LdapConnection.h"
#include "ui/DialogCode.h"
#include "ui/ErrorReporter.h"
#include "ui/ImageCache.h"
#include "platform/UiHandoff.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RebindDialog::RebindDialog(QWidget *parent, ConnectionDO &record, LdapConnection &connection,
                           const std::optional<QString> &bindDn, const std::optional<QString> &password)
    : CodeDialog(parent, QStringLiteral("RebindDialog")), m_record(record), m_connection(connection)
{
    setWindowTitle(QStringLiteral("Rebind"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Bind_16x16.gif")));
    const QString prompt = QStringLiteral("Please provide UserDN and Password for Rebind");
    setPromptMessage(prompt);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(15, 10, 15, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(15);
    grid->addWidget(wrappedLabel(prompt, 0), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("UserDN:"), this), 1, 0);
    // value_or() tells an absent argument from an empty one: nullopt falls back to the record,
    // while an empty string that was passed in is kept and leaves the field blank.
    m_userDn = new QLineEdit(bindDn.value_or(record.getBindDN()), this);
    m_userDn->setMinimumWidth(280);
    grid->addWidget(m_userDn, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), this), 2, 0);
    m_password = new QLineEdit(password.value_or(record.getSavedPassword()), this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(280);
    grid->addWidget(m_password, 2, 1);
    m_save = new QCheckBox(QStringLiteral("Save userDN and Password"), this);
    grid->addWidget(m_save, 3, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(buttonBox(), 4, 0, 1, 2);

    QPushButton *ok = addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    // textChanged reports later edits only, so the state that fits the prefilled password has to
    // be set once by hand.
    ok->setEnabled(!m_password->text().isEmpty());
    connect(m_password, &QLineEdit::textChanged, ok, [ok](const QString &text) { ok->setEnabled(!text.isEmpty()); });
}

bool RebindDialog::accepted(int code)
{
    if (code != ::DialogCode::Ok)
        return true;
    const QString dn = m_userDn->text();
    const QString password = m_password->text();
    const int version = LdapConnectionOpener::protocolVersion(m_record);
    if (m_binder) {
        button(::DialogCode::Ok)->setEnabled(false);
        // dn and password are copied into the callback because the fields can still be edited
        // while the bind runs, and what is saved must be what was bound. The save box is read
        // later, in bindEnded().
        m_binder(this, version, dn, password.toUtf8(), [this, dn, password](std::exception_ptr failure) {
            bindEnded(dn, password, failure);
            done(::DialogCode::Ok);
        });
        return false;
    }
    std::exception_ptr failure;
    try {
        m_connection.bind(version, dn, password.toUtf8());
    } catch (const LdapException &) {
        // Keeps the exception alive beyond the catch block, so both routes give bindEnded() the
        // same kind of value, with null for success.
        failure = std::current_exception();
    }
    bindEnded(dn, password, failure);
    return true;
}

void RebindDialog::bindEnded(const QString &dn, const QString &password, std::exception_ptr failure)
{
    if (!failure && m_save->isChecked()) {
        m_record.setBindDN(dn);
        m_record.setSavePassword(true);
        m_record.setPassword(password);
    }
    // Emitted on failure as well as success, and ahead of the error dialog, so a directly
    // connected listener has run before the message appears.
    Q_EMIT bindAttempted();
    if (failure)
        ErrorReporter::showErrorDialog(QApplication::activeWindow(), errorTitle(), UiHandoff::exceptionMessage(failure),
                                       failure);
}
