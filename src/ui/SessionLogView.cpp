/*
 * Connects a text console to a session log through a callback that appends text.
 */
#include "ui/SessionLogView.h"

#include "session/SessionLog.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

void SessionLogView::attach(SessionLog *log, QPlainTextEdit *console)
{
    // The callback can outlive the console, so it holds a QPointer and does nothing once that is
    // null.
    log->attachView(console, [target = QPointer<QPlainTextEdit>(console)](const QString &text) {
        if (!target)
            return;
        QTextCursor cursor(target->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        target->setTextCursor(cursor);
        target->ensureCursorVisible();
    });
}

void SessionLogView::detach(SessionLog *log, QPlainTextEdit *console)
{
    log->detachView(console);
}
