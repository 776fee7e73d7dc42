/*
 * Sets up the overwrite question on top of CheckedMessageDialog: a message, a warning note in red
 * and five buttons with their codes. The base is built with an empty message, so setMessage() has
 * to supply the text before the dialog opens.
 */
#include "ui/OverwriteConfirmDialog.h"

#include "ui/DialogCode.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>

namespace {
CheckedMessageDialog::Layout overwriteLayout()
{
    CheckedMessageDialog::Layout layout;
    layout.marginHeight = 8;
    layout.verticalSpacing = 20;
    layout.messageWidth = 380;
    return layout;
}
} // namespace

OverwriteConfirmDialog::OverwriteConfirmDialog(QWidget *parent)
    : CheckedMessageDialog(parent, QStringLiteral("OverwriteConfirmDialog"), QStringLiteral("Confirm"), QString(),
                           QStyle::SP_MessageBoxQuestion, overwriteLayout())
{
    QLabel *red = wrappedLabel(note(), 430);
    // Changing a copy of the label's palette keeps its other colours.
    QPalette palette = red->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    red->setPalette(palette);
    // The note takes row 1 of the grid and spans three columns.
    grid()->addWidget(red, 1, 0, 1, 3);
    addCodeButton(QStringLiteral("Yes"), ::DialogCode::Yes);
    addCodeButton(QStringLiteral("No"), ::DialogCode::No, true);
    addCodeButton(QStringLiteral("Yes To All"), ::DialogCode::YesToAll);
    addCodeButton(QStringLiteral("No To All"), ::DialogCode::NoToAll);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
}

void OverwriteConfirmDialog::setMessage(const QString &message)
{
    // The text is set twice, on the label the user reads and as the prompt's message; the two must
    // stay equal.
    messageLabel()->setText(message);
    setPromptMessage(message);
}

QString OverwriteConfirmDialog::message() const
{
    return messageLabel()->text();
}

QString OverwriteConfirmDialog::note()
{
    return QStringLiteral("Note: Please make the selection very carefully because overwrite will remove all the child "
                          "entries  under this (Destination) entry (if any) and will create new (if any).");
}
