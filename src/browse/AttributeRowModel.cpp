/*
 * Serves a list of attribute rows to Qt views as a flat table whose columns are chosen at
 * construction. A column's position is first mapped through m_columns to its kind, and the code
 * then switches on the kind, so the columns can stand in any order. Changes to the rows go through
 * methods that notify the views. The sorter compares the rows themselves, not the text the cells
 * show.
 */
#include "browse/AttributeRowModel.h"

#include "schema/StringComparator.h"

#include <QAbstractProxyModel>

#include <algorithm>

QList<AttributeRowModel::Column> AttributeRowModel::entryTableColumns()
{
    return {NameColumn, ValueColumn, SizeColumn, TypeColumn, RequiredColumn};
}

AttributeRowModel::AttributeRowModel(const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

// A reset makes views drop their selection and current index; the single-row methods below keep
// them for the other rows.
void AttributeRowModel::setRows(const QList<AttributeRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// The index must be an existing row. The signal spans all columns, since any field may have
// changed.
void AttributeRowModel::setRow(int index, const AttributeRow &row)
{
    m_rows[index] = row;
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void AttributeRowModel::insertRow(int index, const AttributeRow &row)
{
    // Clamped before the views are told, because they must hear the position really used: with 5
    // rows, -1 becomes 0 and 99 becomes 5, which appends.
    index = std::clamp(index, 0, int(m_rows.size()));
    beginInsertRows({}, index, index);
    m_rows.insert(index, row);
    endInsertRows();
}

// Unlike insertRow this does not clamp, so the caller must pass an existing row.
void AttributeRowModel::removeRowAt(int index)
{
    beginRemoveRows({}, index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

Qt::ItemFlags AttributeRowModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_valuesEditable && index.isValid() && m_columns.at(index.column()) == ValueColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

// Follows an index through any number of stacked proxies down to this model and rewrites the
// caller's index on the way. If the chain ends elsewhere or the row is out of range, the index
// becomes invalid and the result is null, so callers can test either.
const AttributeRowModel *AttributeRowModel::sourceOf(QModelIndex &index)
{
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    const auto *model = qobject_cast<const AttributeRowModel *>(index.model());
    if (!model || !index.isValid() || index.row() >= model->rowCount())
        index = QModelIndex();
    return index.isValid() ? model : nullptr;
}

int AttributeRowModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells have no children; this keeps the model a table and
    // not a tree.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AttributeRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant AttributeRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // Font and colour come from the m_nameStyle callback, if one is set, and only for the name
    // column.
    if ((role == Qt::FontRole || role == Qt::ForegroundRole) && m_nameStyle
        && m_columns.at(index.column()) == NameColumn)
        return m_nameStyle(m_rows.at(index.row()), role);
    // EditRole also ends here with an empty value, so an editor gets no text through this method.
    if (role != Qt::DisplayRole)
        return {};
    const AttributeRow &r = m_rows.at(index.row());
    switch (m_columns.at(index.column())) {
    case NameColumn:
        return r.attributeName;
    case ValueColumn:
        return r.shownValueText();
    case SizeColumn:
        return QString::number(r.size);
    case TypeColumn:
        return r.typeText;
    case RequiredColumn:
        return r.required ? QStringLiteral("Y") : QStringLiteral("N");
    }
    return {};
}

QVariant AttributeRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range are left to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (m_columns.at(section)) {
    case NameColumn:
        return QStringLiteral("Attribute Name");
    case ValueColumn:
        return QStringLiteral("Value");
    case SizeColumn:
        return QStringLiteral("Size");
    case TypeColumn:
        return QStringLiteral("Type");
    case RequiredColumn:
        return QStringLiteral("Required");
    }
    return {};
}

// Uses a.row() and b.row() directly on m_model, so both must be indexes of that model and not of a
// proxy.
int AttributeRowSorter::compareRows(const QModelIndex &a, const QModelIndex &b) const
{
    const AttributeRow &x = m_model->row(a.row());
    const AttributeRow &y = m_model->row(b.row());
    switch (m_kind) {
    case AttributeRowModel::NameColumn:
        return StringComparator::compareIgnoreCase(x.attributeName, y.attributeName);
    case AttributeRowModel::ValueColumn:
        return StringComparator::compareIgnoreCase(x.valueText, y.valueText);
    case AttributeRowModel::SizeColumn:
        // Compares numbers, where the cell text would put "10" before "9": sizes 9 and 10 give 0 -
        // 1 = -1. There is no subtraction of sizes that could overflow.
        return (x.size > y.size) - (x.size < y.size);
    case AttributeRowModel::TypeColumn:
        return StringComparator::compareIgnoreCase(x.typeText, y.typeText);
    case AttributeRowModel::RequiredColumn:
        // Optional rows come before required ones in ascending order, as 0 - 1 = -1.
        return int(x.required) - int(y.required);
    }
    return 0;
}
