#pragma once

#include "ui/ColumnSorter.h"

#include <QSortFilterProxyModel>

#include <functional>
#include <map>
#include <memory>

class QHeaderView;
class QTableView;

// What a table view shows of its model: rows kept by the row filter, in the
// order of the active column sorter, or in the model's own order when no
// sorter is active. A click on a column header cycles that column through
// ascending, descending and unsorted; a click on another column starts it at
// ascending. Sorting is stable, so rows a sorter finds equal keep the model's
// order.
class SortableTableProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SortableTableProxy(QObject *parent = nullptr);
    ~SortableTableProxy() override;

    // Takes the sorter for its column, replacing any earlier one.
    void addSorter(std::unique_ptr<ColumnSorter> sorter);
    ColumnSorter *sorter(int column) const;
    // The sorter the rows are ordered by, or nullptr.
    ColumnSorter *activeSorter() const { return m_active; }

    // One click on the header of column (a column without sorter does nothing).
    void headerClicked(int column);
    // direction 0 clears the sort; otherwise sorter becomes active with it.
    void setSortColumn(ColumnSorter *sorter, int direction);

    // Routes the header's clicks here and keeps its sort indicator in step.
    // The view's own sorting must stay off.
    void attachHeader(QHeaderView *header);

    // A sorter for each of the first columns comparing the texts of role,
    // ignoring case.
    void addTextSorters(int columns, int role = Qt::DisplayRole);
    // Shows this proxy in view as a read-only table of rows: whole rows
    // selected, grid lines, no wrapping, rows the font's height x 8 / 6,
    // movable columns, and the header's clicks sorting.
    void attachTable(QTableView *view);

    using RowFilter = std::function<bool(int sourceRow)>;
    // An empty filter keeps every row.
    void setRowFilter(RowFilter filter);

Q_SIGNALS:
    // column -1: no sort.
    void sortIndicatorChanged(int column, Qt::SortOrder order);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    std::map<int, std::unique_ptr<ColumnSorter>> m_sorters;
    ColumnSorter *m_active = nullptr;
    RowFilter m_filter;
};
