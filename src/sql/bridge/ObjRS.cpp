/*
 * Serves rows copied at construction through a cursor that starts at index 0. The constructors
 * fill either the map list or the string table, and m_source tells next and getString which one to
 * read.
 */
#include "sql/bridge/ObjRS.h"

ObjRS::ObjRS(const std::optional<QList<MapRow>> &rows) : m_source(Source::Maps)
{
    if (!rows) {
        m_empty = true;
        return;
    }
    m_lines = *rows;
    // Only the first map supplies column names; a key found only in later maps can be read by
    // getString but is missing from the metadata.
    if (!m_lines.isEmpty())
        discoverColumns(m_lines.first());
}

ObjRS::ObjRS(const std::optional<MapRow> &row, bool) : m_source(Source::Single)
{
    if (!row) {
        m_empty = true;
        return;
    }
    m_lines = {*row};
    discoverColumns(*row);
}

ObjRS::ObjRS(const std::optional<QList<QStringList>> &table, const QStringList &columnNames)
    : m_source(Source::Table)
    , m_fieldNames(columnNames)
{
    if (!table)
        m_empty = true;
    else
        m_table = *table;
}

void ObjRS::discoverColumns(const MapRow &row)
{
    for (const auto &[key, value] : row)
        m_fieldNames << key.toLower();
}

bool ObjRS::next()
{
    if (m_empty)
        return false;
    const qsizetype count = m_source == Source::Table ? m_table.size() : m_lines.size();
    // The first call moves nothing, it only tells whether row 0 exists. With two rows the calls
    // give true, true, false, and the cursor stays at 1.
    if (m_isFirst) {
        m_isFirst = false;
        return count > 0;
    }
    if (m_source == Source::Single || m_current >= count - 1)
        return false;
    ++m_current;
    return true;
}

std::optional<QString> ObjRS::getString(const QString &name) const
{
    if (m_empty)
        return QString();
    if (m_source == Source::Table) {
        const qsizetype column = m_fieldNames.indexOf(name);
        if (column < 0 || m_current >= m_table.size())
            return std::nullopt;
        // A row shorter than the column list gives a null QString here, not nullopt.
        return m_table.at(m_current).value(column);
    }
    if (m_current >= m_lines.size())
        return std::nullopt;
    for (const auto &[key, value] : m_lines.at(m_current))
        if (key == name)
            return value.toString();
    return std::nullopt;
}
