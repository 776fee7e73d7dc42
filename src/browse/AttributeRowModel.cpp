#include "browse/AttributeRowModel.h"

#include "schema/StringComparator.h"

QList<AttributeRowModel::Column> AttributeRowModel::entryTableColumns()
{
    return {NameColumn, ValueColumn, SizeColumn, TypeColumn, RequiredColumn};
}

AttributeRowModel::AttributeRowModel(const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

void AttributeRowModel::setRows(const QList<AttributeRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void AttributeRowModel::setRow(int index, const AttributeRow &row)
{
    m_rows[index] = row;
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

int AttributeRowModel::rowCount(const QModelIndex &parent) const
{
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
    if ((role == Qt::FontRole || role == Qt::ForegroundRole) && m_nameStyle
        && m_columns.at(index.column()) == NameColumn)
        return m_nameStyle(m_rows.at(index.row()), role);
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
        return (x.size > y.size) - (x.size < y.size);
    case AttributeRowModel::TypeColumn:
        return StringComparator::compareIgnoreCase(x.typeText, y.typeText);
    case AttributeRowModel::RequiredColumn:
        return int(x.required) - int(y.required);
    }
    return 0;
}
