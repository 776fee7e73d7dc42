#include "certs/KeystorePasswordDialog.h"

#include "ui/DialogCode.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KeystorePasswordDialog::KeystorePasswordDialog(QWidget *parent, bool retry,
                                               std::function<void(const QString &password)> savePassword)
    : QDialog(parent), m_savePassword(std::move(savePassword))
{
    setWindowTitle(QStringLiteral("Keystore Password"));
    setSizeGripEnabled(true);
    resize(298, 200);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(15);
    auto *notice = new QLabel(retry ? QStringLiteral("Incorrect Password, please try again")
                                    : QStringLiteral("Please enter keystore password"));
    notice->setObjectName(QStringLiteral("notice"));
    if (retry)
        notice->setStyleSheet(QStringLiteral("color: red"));
    grid->addWidget(notice, 0, 0, 1, 2, Qt::AlignRight);
    auto *label = new QLabel(QStringLiteral("Password:"));
    label->setMinimumWidth(74);
    grid->addWidget(label, 1, 0);
    m_field = new QLineEdit;
    m_field->setEchoMode(QLineEdit::Password);
    label->setBuddy(m_field);
    grid->addWidget(m_field, 1, 1);
    m_save = new QCheckBox(QStringLiteral("Save Password"));
    grid->addWidget(m_save, 2, 0, 1, 2, Qt::AlignRight);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &KeystorePasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);
}

int KeystorePasswordDialog::openDialog()
{
    return exec() == QDialog::Accepted ? ::DialogCode::Ok : ::DialogCode::Cancel;
}

void KeystorePasswordDialog::accept()
{
    if (m_field->text().isEmpty())
        return;
    m_password = m_field->text();
    if (m_save->isChecked() && m_savePassword)
        m_savePassword(m_password);
    QDialog::accept();
}
