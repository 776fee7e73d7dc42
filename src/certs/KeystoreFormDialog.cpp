#include "certs/KeystoreFormDialog.h"

#include "ui/DialogCode.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFrame *separator()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

KeystoreFormDialog::KeystoreFormDialog(QWidget *parent) : QDialog(parent)
{
    auto *band = new QWidget;
    QPalette palette = band->palette();
    palette.setColor(QPalette::Window, Qt::white);
    band->setPalette(palette);
    band->setAutoFillBackground(true);
    band->setMinimumHeight(34);
    auto *bandLayout = new QVBoxLayout(band);
    m_message = new QLabel;
    m_message->setTextFormat(Qt::PlainText);
    bandLayout->addWidget(m_message);
    m_form = new QGridLayout;
    m_form->setContentsMargins(10, 13, 10, 12);
    m_form->setVerticalSpacing(10);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(band);
    layout->addWidget(separator());
    layout->addLayout(m_form, 1);
    layout->addWidget(separator());
    layout->addWidget(buttons);
}

int KeystoreFormDialog::openDialog()
{
    return exec() == QDialog::Accepted ? ::DialogCode::Ok : ::DialogCode::Cancel;
}

bool KeystoreFormDialog::messageIsRed() const
{
    return m_message->styleSheet().contains(QStringLiteral("red"));
}

QLineEdit *KeystoreFormDialog::maskedField()
{
    auto *field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    connect(field, &QLineEdit::textChanged, this, [this] { validate(); });
    return field;
}

void KeystoreFormDialog::showProblem(const QString &text, bool red)
{
    m_message->setText(text);
    m_message->setStyleSheet(red ? QStringLiteral("color: red") : QString());
    m_ok->setEnabled(false);
}

void KeystoreFormDialog::showReady(const QString &text)
{
    m_message->setText(text);
    m_message->setStyleSheet(QString());
    m_ok->setEnabled(true);
}

ChangeKeystorePasswordDialog::ChangeKeystorePasswordDialog(QWidget *parent) : KeystoreFormDialog(parent)
{
    setWindowTitle(QStringLiteral("Change Keystore Password"));
    m_old = maskedField();
    m_new = maskedField();
    m_new->setMinimumWidth(157);
    m_retype = maskedField();
    form()->addWidget(new QLabel(QStringLiteral("Old Password:")), 0, 0);
    form()->addWidget(m_old, 0, 1);
    form()->addWidget(new QLabel(QStringLiteral("New Password:")), 1, 0);
    form()->addWidget(m_new, 1, 1);
    form()->addWidget(new QLabel(QStringLiteral("Retype New Password:")), 2, 0);
    form()->addWidget(m_retype, 2, 1);
    validate();
    setFixedSize(sizeHint());
}

void ChangeKeystorePasswordDialog::validate()
{
    if (m_old->text().isEmpty())
        showProblem(QStringLiteral("Please enter the old password"));
    else if (m_new->text().isEmpty())
        showProblem(QStringLiteral("Please enter the new password"));
    else if (m_retype->text().isEmpty())
        showProblem(QStringLiteral("Please retype password"));
    else if (m_new->text() != m_retype->text())
        showProblem(QStringLiteral("New Password and retypePassword must match"), true);
    else
        showReady(QStringLiteral("Click OK to change password"));
}

void ChangeKeystorePasswordDialog::accept()
{
    m_newPassword = m_new->text();
    m_oldPassword = m_old->text();
    KeystoreFormDialog::accept();
}
