/*
 * Sorts and filters a table's rows through one sorter per column. A header click reaches
 * headerClicked(), which picks the next direction; setSortColumn() stores it, sorts again and
 * emits the signal that moves the header's arrow. m_active points into m_sorters without owning,
 * so it must be cleared before its sorter is replaced.
 */
#include "ui/SortableTableProxy.h"

#include <QHeaderView>
#include <QTableView>

// Unsorted at first: rows appear in the model's order until a header is clicked.
SortableTableProxy::SortableTableProxy(QObject *parent) : QSortFilterProxyModel(parent) {}

SortableTableProxy::~SortableTableProxy() = default;

void SortableTableProxy::addSorter(std::unique_ptr<ColumnSorter> sorter)
{
    const int column = sorter->column();
    // The active sorter is about to be destroyed by the assignment below; clearing the sort first
    // keeps lessThan() from using a dead pointer.
    if (m_active && m_active->column() == column)
        setSortColumn(m_active, 0);
    m_sorters[column] = std::move(sorter);
}

ColumnSorter *SortableTableProxy::sorter(int column) const
{
    const auto it = m_sorters.find(column);
    return it == m_sorters.end() ? nullptr : it->second.get();
}

void SortableTableProxy::headerClicked(int column)
{
    ColumnSorter *clicked = sorter(column);
    if (!clicked)
        return;
    // Repeated clicks on one column give 1, then -1, then 0.
    if (m_active != clicked)
        setSortColumn(clicked, 1);
    else
        setSortColumn(clicked, clicked->direction() == 1 ? -1 : 0);
}

void SortableTableProxy::setSortColumn(ColumnSorter *sorter, int direction)
{
    if (direction == 0 || !sorter) {
        m_active = nullptr;
        // Column -1 puts the rows back in the source model's order.
        sort(-1);
        Q_EMIT sortIndicatorChanged(-1, Qt::AscendingOrder);
        return;
    }
    sorter->m_direction = direction;
    // Read before m_active changes, or the test below would always see the sorter as active.
    const bool wasActive = m_active == sorter;
    m_active = sorter;
    // The direction lives in the sorter, so the proxy always sorts ascending;
    // a changed direction on the same column needs a fresh sort.
    if (wasActive && sortColumn() == sorter->column())
        invalidate();
    else
        sort(sorter->column(), Qt::AscendingOrder);
    Q_EMIT sortIndicatorChanged(sorter->column(), direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void SortableTableProxy::attachHeader(QHeaderView *header)
{
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Column -1 shows no arrow.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &SortableTableProxy::headerClicked);
    // With the header as context, the connection ends when the header is destroyed.
    connect(this, &SortableTableProxy::sortIndicatorChanged, header,
            [header](int column, Qt::SortOrder order) { header->setSortIndicator(column, order); });
}

void SortableTableProxy::setRowFilter(RowFilter filter)
{
    m_filter = std::move(filter);
    // Tests the rows again with the new filter. If data that a filter reads changes later, the
    // filter has to be set again or invalidated.
    invalidateFilter();
}

bool SortableTableProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Equal rows give false both ways, as a sort needs.
    return m_active && m_active->compare(left, right) < 0;
}

bool SortableTableProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return !m_filter || m_filter(sourceRow);
}

namespace {

// A column's texts of one role, compared ignoring case.
class TextColumnSorter : public ColumnSorter
{
public:
    TextColumnSorter(int column, int role) : ColumnSorter(column), m_role(role) {}

protected:
    int compareRows(const QModelIndex &a, const QModelIndex &b) const override
    {
        return a.data(m_role).toString().compare(b.data(m_role).toString(), Qt::CaseInsensitive);
    }

private:
    int m_role;
};

} // namespace

void SortableTableProxy::addTextSorters(int columns, int role)
{
    for (int column = 0; column < columns; ++column)
        addSorter(std::make_unique<TextColumnSorter>(column, role));
}

void SortableTableProxy::attachTable(QTableView *view)
{
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Lowered first, so the style's minimum can't raise the height set next.
    view->verticalHeader()->setMinimumSectionSize(1);
    // Multiplies before dividing to keep precision in whole numbers: a font height of 15 gives 120
    // / 6 = 20.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() * 8 / 6);
    view->horizontalHeader()->setSectionsMovable(true);
    view->horizontalHeader()->setStretchLastSection(false);
    attachHeader(view->horizontalHeader());
}
