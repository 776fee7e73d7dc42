/*
 * Asks for an alias and keeps OK disabled while the field is empty. Each edit runs checkAlias,
 * which sets the button and records the text, so alias() is ready once openDialog reports OK.
 */
#include "certs/CertificateAliasDialog.h"

#include "ui/DialogCode.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CertificateAliasDialog::CertificateAliasDialog(QWidget *parent, bool taken, const QString &suggested)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Certificate Alias"));
    setFixedSize(368, 168);
    m_message = new QLabel(taken ? QStringLiteral("Name already exist, please enter a different Name:")
                                 : QStringLiteral("Please enter a unique name for this certificate:"));
    if (taken)
        m_message->setStyleSheet(QStringLiteral("color: red"));
    m_field = new QLineEdit;
    m_field->setMinimumWidth(334);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    // Checks the button again, so that an accepted signal cannot close the dialog with an empty
    // alias.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_field, &QLineEdit::textChanged, this, &CertificateAliasDialog::checkAlias);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addWidget(m_field);
    layout->addStretch();
    layout->addWidget(buttons);
    m_field->setText(suggested);
    // Setting an empty suggestion on an empty field emits no textChanged, so OK's first state is
    // set here.
    checkAlias();
}

int CertificateAliasDialog::openDialog()
{
    return exec() == QDialog::Accepted ? ::DialogCode::Ok : ::DialogCode::Cancel;
}

void CertificateAliasDialog::checkAlias()
{
    const QString text = m_field->text();
    m_ok->setEnabled(!text.isEmpty());
    // Keeps the last non-empty text: clearing the field leaves m_alias at its earlier value, but
    // OK is then disabled.
    if (!text.isEmpty())
        m_alias = text;
}
