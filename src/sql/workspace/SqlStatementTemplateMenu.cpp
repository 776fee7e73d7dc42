/*
 * Puts ready-made SQL on the clipboard from menu choices. addTo only creates the actions; each
 * keeps its own copy of the Source, and copy calls the Source's functions when the action is
 * triggered, so the text follows the selection and rows of that moment, not those of the time the
 * menu was built.
 */
#include "sql/workspace/SqlStatementTemplateMenu.h"

#include "ui/ImageCache.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

using Kind = SqlStatementTemplates::Kind;
using Level = SqlStatementTemplates::Level;

void SqlStatementTemplateMenu::copy(Kind kind, Level level, const Source &source)
{
    // The Source's functions may be unset: no selectedDns counts as an empty selection, no
    // entryRows as an entry that was not read.
    const QStringList dns = source.selectedDns ? source.selectedDns() : QStringList();
    if (dns.isEmpty())
        return;
    const QString text = SqlStatementTemplates::text(kind, level, dns, source.entryRows ? source.entryRows() : QList<AttributeRow>(),
                                                     source.isBinary);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void SqlStatementTemplateMenu::addTo(QMenu *menu, const Source &source)
{
    const QIcon copyIcon = ImageCache::icon(QStringLiteral("images/Copy_16x16.gif"));
    const auto levels = {Level::Base, Level::OneLevel, Level::Subtree};
    const auto addSubmenu = [&](const QString &title, Kind kind, bool itemIcons) {
        QMenu *submenu = menu->addMenu(copyIcon, title);
        for (Level level : levels) {
            const QString text = SqlStatementTemplates::itemText(kind, level);
            QAction *item = itemIcons ? submenu->addAction(copyIcon, text) : submenu->addAction(text);
            // Captured by value, since the action can fire after addTo has returned and its locals
            // are gone.
            QObject::connect(item, &QAction::triggered, item, [kind, level, source] { copy(kind, level, source); });
        }
    };
    addSubmenu(QStringLiteral("Copy Select Statement"), Kind::Select, false);
    addSubmenu(QStringLiteral("Copy Update Statement"), Kind::Update, false);
    // INSERT has no search scope, so it gets a plain item; the level only fills the parameter.
    QAction *insert = menu->addAction(copyIcon, SqlStatementTemplates::itemText(Kind::Insert, Level::Subtree));
    QObject::connect(insert, &QAction::triggered, insert, [source] { copy(Kind::Insert, Level::Subtree, source); });
    addSubmenu(QStringLiteral("Copy Delete Statement"), Kind::Delete, true);
}
