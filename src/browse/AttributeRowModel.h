#pragma once

#include "browse/AttributeRow.h"
#include "ui/ColumnSorter.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

// An attribute table's rows as a Qt table model: one row per AttributeRow,
// the columns chosen by the table that shows it. Values are plain text, and
// a password's value is masked (AttributeRow::shownValueText).
class AttributeRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, ValueColumn, SizeColumn, TypeColumn, RequiredColumn };

    // The entry table's five columns.
    static QList<Column> entryTableColumns();

    explicit AttributeRowModel(const QList<Column> &columns = entryTableColumns(), QObject *parent = nullptr);

    const QList<AttributeRow> &rows() const { return m_rows; }
    const AttributeRow &row(int index) const { return m_rows.at(index); }
    void setRows(const QList<AttributeRow> &rows);
    void setRow(int index, const AttributeRow &row);
    // Puts a row before index (at the end for index == rowCount()).
    void insertRow(int index, const AttributeRow &row);
    void removeRowAt(int index);
    // The Value column takes an editor (the rows themselves change only
    // through setRows and its kin).
    void setValuesEditable(bool editable) { m_valuesEditable = editable; }
    bool valuesEditable() const { return m_valuesEditable; }
    // The font (Qt::FontRole) and colour (Qt::ForegroundRole) of a row's name.
    using NameStyle = std::function<QVariant(const AttributeRow &row, int role)>;
    void setNameStyle(NameStyle style) { m_nameStyle = std::move(style); }
    Column columnKind(int column) const { return m_columns.at(column); }
    int columnOf(Column kind) const { return int(m_columns.indexOf(kind)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The rows model under a view's index (through any proxy models) and the
    // index there; null and an invalid index when it is not one of ours.
    static const AttributeRowModel *sourceOf(QModelIndex &index);

private:
    QList<Column> m_columns;
    QList<AttributeRow> m_rows;
    NameStyle m_nameStyle;
    bool m_valuesEditable = false;
};

// The column sorter of an attribute table column: names, values and types
// ignoring case, sizes as numbers, Required with false first.
class AttributeRowSorter : public ColumnSorter
{
public:
    AttributeRowSorter(const AttributeRowModel *model, int column)
        : ColumnSorter(column), m_model(model), m_kind(model->columnKind(column))
    {
    }

protected:
    int compareRows(const QModelIndex &a, const QModelIndex &b) const override;

private:
    const AttributeRowModel *m_model;
    AttributeRowModel::Column m_kind;
};
