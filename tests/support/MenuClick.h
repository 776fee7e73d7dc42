#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QWidget>

// Menus and tool bars as their user meets them: a menu is opened by a click on
// its title and an item chosen by a click on its row; a tool item is clicked.
namespace MenuClick {

// The item whose text, before the key text after a tab and without "&"
// marks, is text (or whose whole text is text).
inline QAction *item(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        QString shown = action->text();
        if (shown == text)
            return action;
        shown = shown.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        if (shown == text)
            return action;
    }
    return nullptr;
}

inline void closeMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Chooses path's last item from a shown menu, opening the sub-menus named
// before it by clicks on their rows. False, with every menu closed, when an
// item is missing or disabled; the item is not triggered then.
inline bool chooseIn(QMenu *menu, const QStringList &path)
{
    for (int i = 0; i < path.size(); ++i) {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            break;
        QAction *action = item(menu->actions(), path.at(i));
        if (!action || !action->isEnabled() || !action->isVisible())
            break;
        QTest::mouseMove(menu, menu->actionGeometry(action).center());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        if (i + 1 == path.size())
            return !action->menu();
        if (!action->menu())
            break;
        menu = action->menu();
    }
    closeMenus();
    return false;
}

// Opens the menu bar's menu path[0] by a click on its title, then chooses
// the rest of the path in it.
inline bool choose(QMenuBar *bar, const QStringList &path)
{
    QAction *top = item(bar->actions(), path.value(0));
    if (!top || !top->menu() || !top->isEnabled())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    return chooseIn(top->menu(), path.mid(1));
}

// Clicks the tool bar's button for action; false when the bar shows none or
// it is disabled.
inline bool click(QToolBar *bar, QAction *action)
{
    QWidget *button = bar->widgetForAction(action);
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace MenuClick
