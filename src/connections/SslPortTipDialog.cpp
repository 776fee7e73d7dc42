/*
 * Shows the reminder about the SSL/TLS checkbox as a checked message box and writes the "don't
 * show again" choice straight into the caller's Preferences.
 */
#include "connections/SslPortTipDialog.h"

#include "connections/Preferences.h"
#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QStyle>

SslPortTipDialog::SslPortTipDialog(QWidget *parent, Preferences &preferences)
    : CheckedMessageDialog(parent, QStringLiteral("SslPortTipDialog"), QStringLiteral("Tip"), message(),
                           QStyle::SP_MessageBoxInformation, CheckedMessageDialog::tipLayout(323))
{
    setWindowIcon(ImageCache::icon(QStringLiteral("images/Tips_16x16.gif")));
    // The action belongs to the Ok code, so Cancel leaves the flag alone. It holds preferences by
    // reference, which must therefore outlive the dialog.
    addCheckBox(dontShowAgainText(), ::DialogCode::Ok, [&preferences] { preferences.showSSLTip = false; });
    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
}

QString SslPortTipDialog::message()
{
    return QStringLiteral("You changed the port from default '389', if it is a SSL Connection please make sure that "
                          "you check the SSL/TLS checkbox.");
}
