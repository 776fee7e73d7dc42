/*
 * Presents a list of affected entries as a table without owning it: the list belongs to the caller
 * and is held by reference. Code that changes a row directly in that list must call rowChanged
 * afterwards, or attached views keep the old cell. Adding and removing rows goes through append
 * and clear, which change the shared list itself.
 */
#include "sql/workspace/SqlAffectedEntryModel.h"

#include "ui/ImageCache.h"

#include <QStringList>

void SqlAffectedEntryModel::rowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void SqlAffectedEntryModel::append(const QList<SqlAffectedEntry> &rows)
{
    if (rows.isEmpty())
        return;
    // The last row is inclusive: adding 2 rows to 3 announces 3 to 4. An empty addition would
    // announce a last row before the first, hence the return above.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void SqlAffectedEntryModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int SqlAffectedEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SqlAffectedEntryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns == Columns::StatusAndDn ? 2 : 4;
}

QVariant SqlAffectedEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const SqlAffectedEntry &row = m_rows.at(index.row());
    if (index.column() == 0) {
        if (role == StatusRole)
            return row.status;
        // An empty status gets no icon, and a status other than "Working" gets the error image.
        if (role == Qt::DecorationRole && !row.status.isEmpty())
            return ImageCache::icon(row.status == QLatin1String("Working") ? QStringLiteral("images/TickMark_14x14.gif")
                                                                           : QStringLiteral("images/Error_14x14.gif"));
        return {};
    }
    // Both roles give the same text here, so a proxy can sort every column by StatusRole alone.
    if (role != Qt::DisplayRole && role != StatusRole)
        return {};
    switch (index.column()) {
    case 1:
        return row.dn;
    case 2:
        return row.action.value_or(QString());
    case 3:
        return row.message.value_or(QString());
    default:
        return {};
    }
}

QVariant SqlAffectedEntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("Status"), QStringLiteral("DN"), QStringLiteral("Action"),
                                    QStringLiteral("Messages")};
    return titles.value(section);
}
