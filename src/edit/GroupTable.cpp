/*
 * Shows group rows in a view that sorts through a proxy in front of GroupRowModel. Two row
 * numberings are in play: the view, its selection and its painting use proxy indexes, while
 * rows(), find() and linkRowAt() count in the model's order, so an index must be mapped before it
 * crosses over. Activating a link changes no row here; it emits linkClicked() with a copy of the
 * row, and the owner later calls removeRow() or addRow().
 */
#include "edit/GroupTable.h"

#include "ui/ImageCache.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// A logical column number, so it still names the link column after the user has dragged the
// headers into another order.
constexpr int LinkColumn = 2;
// The link's text starts this far into its cell.
constexpr int LinkIndent = 5;

// Paints the link column's text as a link: in the palette's link colour,
// underlined, over the cell's own background and selection.
class LinkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != LinkColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The option is const, so a copy is filled in. Its text is taken out before the style
        // draws the cell; otherwise the text would appear twice, once plain and once as a link.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QWidget *widget = cell.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        // The painter is shared with the cells painted next, so the underlined font and the link
        // colour must not outlive this cell.
        painter->save();
        QFont font = cell.font;
        font.setUnderline(true);
        painter->setFont(font);
        painter->setPen(cell.palette.color(QPalette::Link));
        painter->drawText(cell.rect.adjusted(LinkIndent, 0, -LinkIndent, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }
};

} // namespace

// The rows of a group table, in the order read or added.
class GroupRowModel : public QAbstractTableModel
{
public:
    GroupRowModel(const QString &nameHeader, const QString &image, const QString &linkText, QObject *parent)
        : QAbstractTableModel(parent), m_headers{nameHeader, QStringLiteral("DN"), QString()},
          m_icon(ImageCache::icon(image)), m_linkText(linkText)
    {
    }

    // The model is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Answers stale or foreign indexes with an empty value instead of reading past the list.
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const GroupRow &row = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            if (role == Qt::DisplayRole)
                return row.name;
            if (role == Qt::DecorationRole)
                return m_icon;
            if (role == Qt::ToolTipRole)
                return row.dn;
            break;
        case 1:
            if (role == Qt::DisplayRole)
                return row.dn;
            break;
        default:
            if (role == Qt::DisplayRole)
                return m_linkText;
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The range check guards the fixed array of three headers; row headers and other roles go
        // to the base class.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
            return m_headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    const QList<GroupRow> &rows() const { return m_rows; }

    void setRows(const QList<GroupRow> &rows)
    {
        // The reset tells the proxy and the view to drop their indexes, so no selection made
        // before it may be relied on afterwards.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    void append(const GroupRow &row)
    {
        // The new row's number equals the size before the append: with 4 rows it becomes row 4.
        // The begin and end calls must enclose the change, or the proxy's mapping no longer fits
        // the list.
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
        m_rows.append(row);
        endInsertRows();
    }

    // Compares DNs exactly, including case and spacing, and returns the first match as a model
    // row, or -1. It walks the list, so the cost grows with the number of rows.
    int find(const QString &dn) const
    {
        for (int r = 0; r < m_rows.size(); ++r)
            if (m_rows.at(r).dn == dn)
                return r;
        return -1;
    }

    // The caller must pass a row that exists, such as a result of find() that is not -1.
    void remove(int r)
    {
        beginRemoveRows({}, r, r);
        m_rows.removeAt(r);
        endRemoveRows();
    }

private:
    QString m_headers[3];
    QIcon m_icon;
    QString m_linkText;
    QList<GroupRow> m_rows;
};

GroupTable::GroupTable(const QString &nameHeader, const QString &image, const QString &linkText, QWidget *parent)
    : QTableView(parent)
    , m_linkText(linkText)
    , m_model(new GroupRowModel(nameHeader, image, linkText, this))
    , m_menu(new QMenu(this))
{
    m_proxy.setSourceModel(m_model);
    m_proxy.addTextSorters(2);
    setModel(&m_proxy);
    setItemDelegate(new LinkDelegate(this));
    m_proxy.attachHeader(horizontalHeader());
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    // fitColumns() gives the three columns exactly the viewport's width, so there is normally
    // nothing to scroll to sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pointer turns to a hand over a link.
    setMouseTracking(true);

    // Shared by the three menu actions: 0 copies the name, 1 the DN, anything else both with a tab
    // between. Without a selection the clipboard keeps its content.
    const auto copy = [this](int what) {
        const int row = firstSelected();
        if (row < 0)
            return;
        const GroupRow &shown = m_model->rows().at(row);
        QApplication::clipboard()->setText(what == 0   ? shown.name
                                           : what == 1 ? shown.dn
                                                       : shown.name + QLatin1Char('\t') + shown.dn);
    };
    m_menu->addAction(QStringLiteral("Copy Entry Name"), this, [copy] { copy(0); });
    m_menu->addAction(QStringLiteral("Copy Dn"), this, [copy] { copy(1); });
    m_menu->addSeparator();
    // Qt shows what follows the tab as a shortcut hint and registers no key for it;
    // keyPressEvent() handles the key itself.
    m_menu->addAction(QStringLiteral("Copy Text\tCtrl+C"), this, [copy] { copy(2); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is the viewport that maps
    // it to the screen.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(viewport()->mapToGlobal(at)); });
}

GroupTable::~GroupTable() = default;

void GroupTable::setRows(const QList<GroupRow> &rows)
{
    m_model->setRows(rows);
    // Sets the column widths anew, which also discards widths the user dragged.
    fitColumns();
}

void GroupTable::addRow(const GroupRow &row)
{
    m_model->append(row);
}

void GroupTable::removeRow(const GroupRow &row)
{
    // A DN that is not in the table is ignored, so the caller need not check first.
    const int r = m_model->find(row.dn);
    if (r >= 0)
        m_model->remove(r);
}

QList<GroupRow> GroupTable::rows() const
{
    return m_model->rows();
}

QRect GroupTable::linkRectOf(const QModelIndex &index) const
{
    const QRect cell = visualRect(index);
    // The link is as wide as its text, but never reaches beyond the cell's indents: in a cell 100
    // wide a text of 60 gives 60 and one of 120 gives 90. A cell 8 wide would give -2, which
    // becomes 0 below.
    const int width = std::min(fontMetrics().horizontalAdvance(m_linkText), cell.width() - 2 * LinkIndent);
    return QRect(cell.left() + LinkIndent, cell.top(), std::max(width, 0), cell.height());
}

QRect GroupTable::linkRect(const QString &dn)
{
    const int r = m_model->find(dn);
    if (r < 0)
        return {};
    // The row found is a model row; the view needs the proxy's index to scroll and measure.
    // Scrolling comes first because it moves the cell within the viewport.
    const QModelIndex index = m_proxy.mapFromSource(m_model->index(r, LinkColumn));
    scrollTo(index);
    return linkRectOf(index);
}

int GroupTable::linkRowAt(const QPoint &at) const
{
    const QModelIndex index = indexAt(at);
    // Being in the link column is not enough: the point must lie on the text, so a click on the
    // empty rest of the cell asks for nothing.
    if (!index.isValid() || m_proxy.mapToSource(index).column() != LinkColumn || !linkRectOf(index).contains(at))
        return -1;
    return m_proxy.mapToSource(index).row();
}

int GroupTable::firstSelected() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty())
        return -1;
    // The first in the table's order, not in the order of selecting.
    QModelIndex first = selected.first();
    for (const QModelIndex &index : selected)
        if (index.row() < first.row())
            first = index;
    // Compared in the proxy's order, returned in the model's: if the topmost selected row on
    // screen is model row 7, the result is 7.
    return m_proxy.mapToSource(first).row();
}

QString GroupTable::copyText() const
{
    const int row = firstSelected();
    if (row < 0)
        return {};
    const GroupRow &shown = m_model->rows().at(row);
    return shown.name + QLatin1Char('\t') + shown.dn;
}

void GroupTable::keyPressEvent(QKeyEvent *event)
{
    // Taken before the base class sees the key, since that would copy the current cell alone. A
    // selected row always gives at least the tab, so an empty text means no selection.
    if (event->matches(QKeySequence::Copy)) {
        const QString text = copyText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return;
    }
    const QModelIndex current = m_proxy.mapToSource(currentIndex());
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && current.isValid() && current.column() == LinkColumn) {
        // A copy, because a slot may remove the row while the signal is still being delivered.
        const GroupRow row = m_model->rows().at(current.row());
        Q_EMIT linkClicked(row);
        return;
    }
    QTableView::keyPressEvent(event);
}

void GroupTable::mouseMoveEvent(QMouseEvent *event)
{
    if (linkRowAt(event->position().toPoint()) >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
    QTableView::mouseMoveEvent(event);
}

void GroupTable::mouseReleaseEvent(QMouseEvent *event)
{
    // The hit test runs before the base class handles the release, on the layout the user clicked.
    // Handlers called by the base class may change the rows, hence the second range check below.
    const int row = event->button() == Qt::LeftButton ? linkRowAt(event->position().toPoint()) : -1;
    QTableView::mouseReleaseEvent(event);
    // The row is copied: the change it asks for may take it out of the table.
    if (row >= 0 && row < m_model->rows().size()) {
        const GroupRow clicked = m_model->rows().at(row);
        Q_EMIT linkClicked(clicked);
    }
}

void GroupTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void GroupTable::fitColumns()
{
    const int width = viewport()->width();
    setColumnWidth(0, width * 40 / 100);
    setColumnWidth(1, width * 40 / 100);
    // The last column takes the remainder, so rounding loses no pixel: a width of 501 gives 200,
    // 200 and 101.
    setColumnWidth(2, width - 2 * (width * 40 / 100));
}
