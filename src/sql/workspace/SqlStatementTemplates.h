#pragma once

#include "browse/AttributeRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The ready-made SQL statements a directory tree offers for its selected
// entries: SELECT, UPDATE and DELETE at a search level and INSERT, each
// item's DN standing where a table name would and the level a scope word on
// a line of its own (the SQL run takes it out again). The attribute rows are
// those of the entry read last, the same for every item.
class SqlStatementTemplates
{
public:
    enum class Kind { Select, Update, Insert, Delete };
    enum class Level { Base, OneLevel, Subtree };

    // Whether an attribute is edited with a binary value editor (password,
    // file/hex, image): its values stay out of UPDATE and INSERT.
    using BinaryTest = std::function<bool(const QString &attributeName)>;

    // The text for the DNs in selection order; empty rows: the entry could
    // not be read, and only UPDATE's suffix and INSERT's line end remain.
    static QString text(Kind kind, Level level, const QStringList &dns, const QList<AttributeRow> &rows,
                        const BinaryTest &isBinary);
    // "\nbasescope\n\n", "\nonelevelscope\n\n", "\nsubtreescope\n\n".
    static QString scopeSuffix(Level level);
    // The menu item of a submenu ("Select this record only - basescope" ...).
    static QString itemText(Kind kind, Level level);

private:
    static QString updateText(const QString &dn, const QString &suffix, const QList<AttributeRow> &rows,
                              const BinaryTest &isBinary);
    static QString insertText(const QString &dn, const QList<AttributeRow> &rows, const BinaryTest &isBinary);
};
