#include "connections/PasswordPromptDialog.h"

#include "connections/ConnectionDO.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordPromptDialog::PasswordPromptDialog(QWidget *parent, ConnectionDO &record)
    : CodeDialog(parent, QStringLiteral("PasswordPromptDialog")), m_record(record)
{
    setWindowTitle(QStringLiteral("Provide Password"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Bind_16x16.gif")));
    const QString prompt = QStringLiteral("Please provide password or click 'Continue without password'");
    setPromptMessage(prompt);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(0);
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(15, 10, 15, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(15);
    grid->addWidget(wrappedLabel(prompt, 0), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("UserDN:"), body), 1, 0);
    m_userDn = new QLineEdit(record.getBindDN(), body);
    m_userDn->setMinimumWidth(193);
    grid->addWidget(m_userDn, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), body), 2, 0);
    m_password = new QLineEdit(body);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(193);
    grid->addWidget(m_password, 2, 1);
    m_save = new QCheckBox(QStringLiteral("Save Password"), body);
    grid->addWidget(m_save, 3, 0);
    m_continue = new QPushButton(QStringLiteral("Continue without password"), body);
    m_continue->setAutoDefault(false);
    grid->addWidget(m_continue, 3, 1, Qt::AlignRight);
    outer->addWidget(body);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(15, 8, 15, 0);
    buttonRow->addWidget(buttonBox());
    outer->addLayout(buttonRow);

    QPushButton *ok = addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    ok->setEnabled(false);
    connect(m_password, &QLineEdit::textChanged, ok, [ok](const QString &text) { ok->setEnabled(!text.isEmpty()); });
    connect(m_continue, &QPushButton::clicked, this, [this] {
        m_skipped = true;
        done(::DialogCode::Ok);
    });
    m_password->setFocus();
}

bool PasswordPromptDialog::accepted(int code)
{
    if (code == ::DialogCode::Ok) {
        m_record.setBindDN(m_userDn->text());
        m_record.setSavePassword(m_save->isChecked());
        m_record.setPassword(m_password->text());
    }
    return true;
}
