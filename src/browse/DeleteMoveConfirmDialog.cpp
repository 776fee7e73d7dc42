/*
 * Builds a yes/no question whose message text is also its key: the constructor compares it with
 * the strings of the static message functions to choose the icon and the Preferences flag. Callers
 * therefore pass one of those strings unchanged. Text that matches none of them is handled as a
 * copy.
 */
#include "browse/DeleteMoveConfirmDialog.h"

#include "connections/Preferences.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QStyle>

DeleteMoveConfirmDialog::DeleteMoveConfirmDialog(QWidget *parent, Preferences &preferences, const QString &message,
                                                 const QString &details)
    : CheckedMessageDialog(parent, QStringLiteral("DeleteMoveConfirmDialog"), QStringLiteral("Are you sure?"),
                           details.isEmpty() ? message : message + QStringLiteral("\n\n") + details,
                           QStyle::SP_MessageBoxQuestion, Layout{})
{
    setWindowIcon(ImageCache::icon(imageFor(message)));
    // A pointer to member picks the flag here, and the check box callback clears it later. The
    // callback takes flag by value because this local is gone by then, and preferences by
    // reference, so that object must outlive the dialog.
    bool Preferences::*flag = &Preferences::confirmCopy;
    if (message == moveMessage())
        flag = &Preferences::confirmMove;
    else if (message == deleteMessage())
        flag = &Preferences::confirmDelete;
    else if (message == deleteAttributeMessage())
        flag = &Preferences::confirmDeleteAttribute;
    addCheckBox(dontShowAgainText(), ::DialogCode::Ok, [&preferences, flag] { preferences.*flag = false; });
    // Yes and No answer 0 and 1 here, not the Yes/No codes of the overwrite question.
    addCodeButton(QStringLiteral("Yes"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("No"), ::DialogCode::Cancel);
    // Each line of details adds 16 pixels: three lines hold two newlines, giving 162 + 16 * 3 =
    // 210.
    resize(416, details.isEmpty() ? 162 : 162 + 16 * int(details.count(QLatin1Char('\n')) + 1));
}

QString DeleteMoveConfirmDialog::moveMessage()
{
    // The trailing space counts in the comparisons.
    return QStringLiteral("Are you sure you want to move the selected entry(ies) and all its contents? ");
}

QString DeleteMoveConfirmDialog::deleteMessage()
{
    return QStringLiteral("Are you sure you want to delete the selected entry(ies) and all its contents? ");
}

QString DeleteMoveConfirmDialog::deleteAttributeMessage()
{
    return QStringLiteral("Are you sure you want to delete the selected attribute?");
}

QString DeleteMoveConfirmDialog::copyMessage()
{
    return QStringLiteral("Are you sure you want to copy the selected entry(ies) and all its contents?");
}

QString DeleteMoveConfirmDialog::imageFor(const QString &message)
{
    if (message == moveMessage())
        return QStringLiteral("images/Paste_16x16.gif");
    if (message == deleteMessage() || message == deleteAttributeMessage())
        return QStringLiteral("images/Delete_16x16.gif");
    return QStringLiteral("images/Copy_16x16.gif");
}
