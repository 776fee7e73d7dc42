#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// A standard message box asked through the prompt seam (kind "MessageBox"),
// so a test answers it as a user would. User-interface thread only.
class MessageBoxPrompt
{
public:
    MessageBoxPrompt() = delete;

    // With Ok only; the icon picks Qt's critical, warning, question or
    // information box.
    static void show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                     const QString &details = QString());
    // With Yes and No (a warning or a question box): true for Yes.
    static bool askYesNo(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                         const QString &details = QString());
};
