/*
 * Puts standard message boxes behind Prompts::ask, which either hands the request to an installed
 * answerer or runs the lambda that opens the box. The lambdas turn Qt's button into a DialogCode,
 * so both routes answer in the same codes.
 */
#include "ui/MessageBoxPrompt.h"

#include "ui/DialogCode.h"
#include "ui/Prompts.h"

namespace {

QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons)
{
    switch (icon) {
    case QMessageBox::Critical:
        return QMessageBox::critical(parent, title, text, buttons);
    case QMessageBox::Warning:
        return QMessageBox::warning(parent, title, text, buttons);
    case QMessageBox::Question:
        return QMessageBox::question(parent, title, text, buttons);
    // Information and NoIcon both end here.
    default:
        return QMessageBox::information(parent, title, text, buttons);
    }
}

} // namespace

void MessageBoxPrompt::show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                            const QString &details)
{
    // The details go into the request only; the box itself shows title and text. Capturing by
    // reference works because ask() runs the lambda before it returns.
    Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, text, details}, [&] {
        showBox(parent, icon, title, text, QMessageBox::Ok);
        return int(DialogCode::Ok);
    });
}

bool MessageBoxPrompt::askYesNo(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                                const QString &details)
{
    return Prompts::ask(PromptRequest{QStringLiteral("MessageBox"), title, text, details}, [&] {
               // An answer other than Yes counts as No.
               return showBox(parent, icon, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                          ? int(DialogCode::Yes)
                          : int(DialogCode::No);
           })
           == DialogCode::Yes;
}
