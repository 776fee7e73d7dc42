#include "shell/LogViewerMenu.h"

#include "ui/ImageCache.h"
#include "session/SessionLog.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>

QMenu *LogViewerMenu::install(QPlainTextEdit *viewer, SessionLog *log)
{
    auto *menu = new QMenu(viewer);
    menu->addAction(ImageCache::icon(QStringLiteral("images/Cut_16x16.gif")), QStringLiteral("Cut"), viewer,
                    &QPlainTextEdit::cut);
    menu->addAction(ImageCache::icon(QStringLiteral("images/Copy_16x16.gif")), QStringLiteral("Copy"), viewer,
                    &QPlainTextEdit::copy);
    menu->addAction(ImageCache::icon(QStringLiteral("images/Paste_16x16.gif")), QStringLiteral("Paste"), viewer,
                    &QPlainTextEdit::paste);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Select All"), viewer, &QPlainTextEdit::selectAll);
    menu->addSeparator();
    QPointer<SessionLog> sessionLog(log);
    menu->addAction(QStringLiteral("Copy Log Filename"), viewer, [sessionLog] {
        if (!sessionLog)
            return;
        const QString path = sessionLog->filePath();
        if (!path.isEmpty())
            QApplication::clipboard()->setText(path);
    });
    viewer->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(viewer, &QWidget::customContextMenuRequested, menu, [menu, viewer](const QPoint &at) {
        updateEnabled(menu, viewer);
        menu->popup(viewer->mapToGlobal(at));
    });
    auto *selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), viewer);
    selectAll->setContext(Qt::WidgetShortcut);
    QObject::connect(selectAll, &QShortcut::activated, viewer, &QPlainTextEdit::selectAll);
    return menu;
}

void LogViewerMenu::updateEnabled(QMenu *menu, QPlainTextEdit *viewer)
{
    const bool hasSelection = viewer->textCursor().hasSelection();
    const bool hasText = !viewer->document()->isEmpty();
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    const bool canPaste = clipboard && clipboard->hasText();
    for (QAction *action : menu->actions()) {
        const QString label = action->text();
        if (label == QLatin1String("Copy") || label == QLatin1String("Cut"))
            action->setEnabled(hasSelection);
        else if (label == QLatin1String("Select All"))
            action->setEnabled(hasText);
        else if (label == QLatin1String("Paste"))
            action->setEnabled(canPaste);
    }
}
