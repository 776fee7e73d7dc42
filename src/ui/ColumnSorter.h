#pragma once

#include <QModelIndex>

// The base of every table column sorter. A table's SortableTableProxy holds
// one per sortable column and makes one of them active; the active sorter's
// direction (1 ascending, -1 descending) multiplies its column order.
class ColumnSorter
{
public:
    explicit ColumnSorter(int column) : m_column(column) {}
    virtual ~ColumnSorter() = default;
    ColumnSorter(const ColumnSorter &) = delete;
    ColumnSorter &operator=(const ColumnSorter &) = delete;

    int column() const { return m_column; }
    // 1, -1, or 0 before the first sort; keeps its last value when the
    // table's sort is cleared.
    int direction() const { return m_direction; }

    // a and b are source-model indexes of this sorter's column.
    int compare(const QModelIndex &a, const QModelIndex &b) const { return m_direction * compareRows(a, b); }

protected:
    // The column's own order, ascending: <0, 0 or >0.
    virtual int compareRows(const QModelIndex &a, const QModelIndex &b) const = 0;

private:
    friend class SortableTableProxy;
    int m_column;
    int m_direction = 0;
};
