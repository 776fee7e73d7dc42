/*
 * Builds the SQL text for a choice of statement kind and search level. text walks the DNs and
 * appends one statement for each, taking SELECT and DELETE directly and leaving the column lists
 * of UPDATE and INSERT to updateText and insertText. Both of these filter rows through leftOut and
 * write values through valueText, so the two statements differ only in layout and in their
 * treatment of objectClass. Nothing is stored between calls.
 */
#include "sql/workspace/SqlStatementTemplates.h"

#include "session/DirectorySession.h"

namespace {

bool isOperational(const QString &name)
{
    // LDAP attribute names are case-insensitive, so "createTimestamp" and "createtimestamp" have
    // to match.
    for (const QString &operational : DirectorySession::operationalAttributeNames())
        if (name.compare(operational, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The rules in their order; UPDATE never sets objectClass, INSERT keeps it.
bool leftOut(const AttributeRow &row, bool update, const SqlStatementTemplates::BinaryTest &isBinary)
{
    // A row without a value is dropped, so neither statement ever writes an empty literal.
    if (row.valueText.isEmpty())
        return true;
    if (update && row.attributeName.compare(QLatin1String("objectClass"), Qt::CaseInsensitive) == 0)
        return true;
    // An unset test means no attribute is taken as binary.
    if (isBinary && isBinary(row.attributeName))
        return true;
    return isOperational(row.attributeName);
}

// Numbers go bare; nothing inside a quoted value is escaped, as the user
// adapts the statement before running it.
QString valueText(const AttributeRow &row)
{
    // An Integer row with value 42 gives 42, any other type gives '42'.
    if (row.typeText.compare(QLatin1String("Integer"), Qt::CaseInsensitive) == 0
        || row.typeText.compare(QLatin1String("Counter"), Qt::CaseInsensitive) == 0)
        return row.valueText;
    return QLatin1Char('\'') + row.valueText + QLatin1Char('\'');
}

} // namespace

QString SqlStatementTemplates::scopeSuffix(Level level)
{
    switch (level) {
    case Level::Base: return QStringLiteral("\nbasescope\n\n");
    case Level::OneLevel: return QStringLiteral("\nonelevelscope\n\n");
    case Level::Subtree: break;
    }
    // Subtree leaves the switch to reach this line, which gives the function a return value on
    // every path.
    return QStringLiteral("\nsubtreescope\n\n");
}

QString SqlStatementTemplates::itemText(Kind kind, Level level)
{
    QString verb;
    switch (kind) {
    case Kind::Select: verb = QStringLiteral("Select"); break;
    case Kind::Update: verb = QStringLiteral("Update"); break;
    case Kind::Delete: verb = QStringLiteral("Delete"); break;
    // Insert returns here, before the level is looked at.
    case Kind::Insert: return QStringLiteral("Copy Insert Statement");
    }
    switch (level) {
    case Level::Base: return verb + QStringLiteral(" this record only - basescope");
    case Level::OneLevel: return verb + QStringLiteral(" immediate children only - onelevelscope");
    case Level::Subtree: break;
    }
    return verb + QStringLiteral(" this record and all children - subtreescope");
}

QString SqlStatementTemplates::text(Kind kind, Level level, const QStringList &dns, const QList<AttributeRow> &rows,
                                    const BinaryTest &isBinary)
{
    const QString suffix = scopeSuffix(level);
    QString text;
    for (const QString &dn : dns) {
        switch (kind) {
        case Kind::Select:
            // SELECT and DELETE use the rows only as a sign that the entry could be read; no
            // column is written. With two DNs a and b at Base the result is "SELECT FROM
            // a\nbasescope\n\nSELECT FROM b\nbasescope\n\n".
            if (!rows.isEmpty())
                text += QStringLiteral("SELECT FROM ") + dn + suffix;
            break;
        case Kind::Delete:
            if (!rows.isEmpty())
                text += QStringLiteral("DELETE FROM ") + dn + suffix;
            break;
        case Kind::Update: text += updateText(dn, suffix, rows, isBinary); break;
        case Kind::Insert: text += insertText(dn, rows, isBinary); break;
        }
    }
    return text;
}

QString SqlStatementTemplates::updateText(const QString &dn, const QString &suffix, const QList<AttributeRow> &rows,
                                          const BinaryTest &isBinary)
{
    if (rows.isEmpty())
        return suffix;
    QString text = QStringLiteral("UPDATE ") + dn + QStringLiteral(" SET ");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const AttributeRow &row = rows.at(i);
        if (leftOut(row, true, isBinary))
            continue;
        text += QLatin1Char('\n') + row.attributeName + QLatin1Char('=') + valueText(row);
        // The test looks at the position among all rows, not among those kept. With three rows of
        // which the last is left out, the second still gets its comma, and the chop after the loop
        // takes it away.
        if (i != rows.size() - 1)
            text += QLatin1Char(',');
    }
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text + suffix;
}

QString SqlStatementTemplates::insertText(const QString &dn, const QList<AttributeRow> &rows,
                                          const BinaryTest &isBinary)
{
    if (rows.isEmpty())
        return QStringLiteral("\n");
    QString text = QStringLiteral("INSERT INTO  ") + dn + QLatin1Char(' ');
    QStringList names;
    QStringList values;
    for (const AttributeRow &row : rows) {
        if (leftOut(row, false, isBinary))
            continue;
        // Both lists grow together, so the nth value belongs to the nth name.
        names << row.attributeName;
        values << valueText(row);
    }
    if (!names.isEmpty())
        text += QStringLiteral("\n(") + names.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!values.isEmpty())
        text += QStringLiteral(" \n VALUES(") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text + QLatin1Char('\n');
}
