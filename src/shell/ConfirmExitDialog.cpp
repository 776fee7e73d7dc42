/*
 * Asks whether to close the open connections and reports the answer as the program's own dialog
 * codes. OK may also switch the prompt off in the preferences, while Cancel, Escape and the close
 * box all pass through reject and change nothing.
 */
#include "shell/ConfirmExitDialog.h"

#include "connections/Preferences.h"
#include "ui/DialogCode.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

ConfirmExitDialog::ConfirmExitDialog(QWidget *parent, Preferences &preferences)
    : QDialog(parent), m_preferences(preferences)
{
    setWindowTitle(QStringLiteral("Confirm Exit"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(15, 11, 15, 11);
    grid->setHorizontalSpacing(20);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    grid->addWidget(icon, 0, 0, Qt::AlignVCenter);
    auto *text = new QLabel(message(), this);
    text->setWordWrap(true);
    text->setFixedWidth(249);
    grid->addWidget(text, 0, 1, 1, 2);
    m_alwaysExit = new QCheckBox(QStringLiteral("Always exit without prompt"), this);
    grid->addWidget(m_alwaysExit, 1, 0, 1, 3);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    for (QPushButton *button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ok, &QPushButton::clicked, this, [this] {
        // The flag is written to the caller's preferences record before the dialog ends, so it is
        // already set when openDialog returns.
        if (m_alwaysExit->isChecked())
            m_preferences.showConfirmExit = false;
        // The leading colons matter: inside this class plain DialogCode would mean QDialog's enum,
        // where accepted is 1, while here OK is 0.
        done(::DialogCode::Ok);
    });
    connect(cancel, &QPushButton::clicked, this, &ConfirmExitDialog::reject);
    grid->addWidget(buttons, 2, 0, 1, 3);
    resize(349, 162);
}

QString ConfirmExitDialog::message()
{
    return QStringLiteral("Are you sure you want to close all connections and exit Peltar?");
}

int ConfirmExitDialog::openDialog()
{
    return exec();
}

void ConfirmExitDialog::reject()
{
    // QDialog's own reject would end with 0, which callers of openDialog read as OK; hence this
    // override.
    done(::DialogCode::Cancel);
}
