/*
 * Builds a pane's right-click menu anew at each request and wires its entries straight to the
 * pane's own slots. The clipboard part is separate so that other menus can reuse it.
 */
#include "ui/TextPaneMenu.h"

#include "ui/ImageCache.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

void TextPaneMenu::install(QPlainTextEdit *pane)
{
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pane is also the context object, so the connection ends with it and the captured pointer
    // stays valid.
    QObject::connect(pane, &QWidget::customContextMenuRequested, pane, [pane](const QPoint &at) {
        QMenu menu(pane);
        addClipboardActions(&menu, pane);
        menu.addSeparator();
        QAction *all = menu.addAction(QStringLiteral("Select All"), pane, &QPlainTextEdit::selectAll);
        all->setEnabled(!pane->document()->isEmpty());
        // The position arrives in viewport coordinates, hence the viewport does the mapping.
        // exec() returns when the menu closes, so a menu on the stack is enough.
        menu.exec(pane->viewport()->mapToGlobal(at));
    });
}

void TextPaneMenu::addClipboardActions(QMenu *menu, QPlainTextEdit *pane)
{
    const bool selected = pane->textCursor().hasSelection();
    QAction *cut = menu->addAction(ImageCache::icon(QStringLiteral("images/Cut_16x16.gif")), QStringLiteral("Cut"),
                                   pane, &QPlainTextEdit::cut);
    QAction *copy = menu->addAction(ImageCache::icon(QStringLiteral("images/Copy_16x16.gif")), QStringLiteral("Copy"),
                                    pane, &QPlainTextEdit::copy);
    QAction *paste = menu->addAction(ImageCache::icon(QStringLiteral("images/Paste_16x16.gif")),
                                     QStringLiteral("Paste"), pane, &QPlainTextEdit::paste);
    cut->setEnabled(selected);
    copy->setEnabled(selected);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    // mimeData() can be null.
    paste->setEnabled(clip && clip->hasText());
}
