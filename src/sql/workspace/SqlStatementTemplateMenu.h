#pragma once

#include "sql/workspace/SqlStatementTemplates.h"

#include <QList>
#include <QStringList>

#include <functional>

class QMenu;

// The tree menu items that copy statement templates: "Copy Select
// Statement", "Copy Update Statement" (submenus of the three levels), "Copy
// Insert Statement" and "Copy Delete Statement" (a submenu), added to the end
// of a given menu. Each item copies the text for the tree's selection at the
// time it is chosen; a choice that gives no text leaves the clipboard alone.
class SqlStatementTemplateMenu
{
public:
    struct Source
    {
        // The DNs of the selected items, in selection order.
        std::function<QStringList()> selectedDns;
        // The rows of the entry read last; empty when there is none.
        std::function<QList<AttributeRow>()> entryRows;
        SqlStatementTemplates::BinaryTest isBinary;
    };

    static void addTo(QMenu *menu, const Source &source);
    // Puts the template on the clipboard unless it is empty.
    static void copy(SqlStatementTemplates::Kind kind, SqlStatementTemplates::Level level, const Source &source);
};
