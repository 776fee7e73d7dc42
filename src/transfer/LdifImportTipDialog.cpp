/*
 * Warns before an LDIF import that the data is not validated and asks for OK or Cancel.
 * LdifImportDialog::start() goes on only when openDialog() returns 0.
 */
#include "transfer/LdifImportTipDialog.h"

#include "connections/Preferences.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QStyle>

LdifImportTipDialog::LdifImportTipDialog(QWidget *parent, Preferences &preferences)
    : CheckedMessageDialog(parent, QStringLiteral("LdifImportTipDialog"), QStringLiteral("Ldif Import"), message(),
                           QStyle::SP_MessageBoxInformation, CheckedMessageDialog::tipLayout(333))
{
    // The check box is registered with the OK code. Its action writes to the caller's own
    // Preferences through a reference, so that object must outlive the dialog.
    addCheckBox(dontShowAgainText(), ::DialogCode::Ok, [&preferences] { preferences.showLdifTip = false; });
    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
}

QString LdifImportTipDialog::message()
{
    return QStringLiteral("No validations are performed during Ldif import, please validate the data after the import "
                          "and make sure that all the fields are imported correctly. Please click 'OK' to continue or "
                          "'Cancel' to stop the import process");
}
