#include "edit/GroupTable.h"

#include "ui/ImageCache.h"
#include "ui/LinkLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

namespace {

constexpr int DnRole = Qt::UserRole + 1;

} // namespace

GroupTable::GroupTable(const QString &nameHeader, const QString &image, const QString &linkText, QWidget *parent)
    : QTableView(parent)
    , m_image(image)
    , m_linkText(linkText)
    , m_model(0, 3)
    , m_menu(new QMenu(this))
{
    m_model.setHorizontalHeaderLabels({nameHeader, QStringLiteral("DN"), QString()});
    m_proxy.setSourceModel(&m_model);
    m_proxy.addTextSorters(2);
    setModel(&m_proxy);
    m_proxy.attachHeader(horizontalHeader());
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const auto copy = [this](int what) {
        const int row = firstSelected();
        if (row < 0)
            return;
        const QString name = m_model.item(row, 0)->text();
        const QString dn = m_model.item(row, 1)->text();
        QApplication::clipboard()->setText(what == 0 ? name : what == 1 ? dn : name + QLatin1Char('\t') + dn);
    };
    m_menu->addAction(QStringLiteral("Copy Entry Name"), this, [copy] { copy(0); });
    m_menu->addAction(QStringLiteral("Copy Dn"), this, [copy] { copy(1); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Copy Text\tCtrl+C"), this, [copy] { copy(2); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(viewport()->mapToGlobal(at)); });
}

void GroupTable::appendRow(const GroupRow &row)
{
    auto *name = new QStandardItem(ImageCache::icon(m_image), row.name);
    name->setData(row.dn, DnRole);
    name->setToolTip(row.dn);
    auto *dn = new QStandardItem(row.dn);
    m_model.appendRow({name, dn, new QStandardItem});
    const QModelIndex linkCell = m_proxy.mapFromSource(m_model.index(m_model.rowCount() - 1, 2));
    auto *link = LinkLabel::create(m_linkText);
    link->setContentsMargins(5, 0, 5, 0);
    link->setProperty("dn", row.dn);
    connect(link, &QLabel::linkActivated, this, [this, row] { Q_EMIT linkClicked(row); });
    setIndexWidget(linkCell, link);
}

void GroupTable::setRows(const QList<GroupRow> &rows)
{
    m_model.removeRows(0, m_model.rowCount());
    for (const GroupRow &row : rows)
        appendRow(row);
    fitColumns();
}

void GroupTable::addRow(const GroupRow &row)
{
    appendRow(row);
}

void GroupTable::removeRow(const GroupRow &row)
{
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (m_model.item(r, 0)->data(DnRole).toString() == row.dn) {
            m_model.removeRow(r);
            return;
        }
    }
}

QList<GroupRow> GroupTable::rows() const
{
    QList<GroupRow> rows;
    for (int r = 0; r < m_model.rowCount(); ++r)
        rows.append({m_model.item(r, 0)->text(), m_model.item(r, 0)->data(DnRole).toString()});
    return rows;
}

QLabel *GroupTable::linkOf(const QString &dn) const
{
    for (int r = 0; r < m_model.rowCount(); ++r) {
        if (m_model.item(r, 0)->data(DnRole).toString() == dn)
            return qobject_cast<QLabel *>(indexWidget(m_proxy.mapFromSource(m_model.index(r, 2))));
    }
    return nullptr;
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
    return m_proxy.mapToSource(first).row();
}

QString GroupTable::copyText() const
{
    const int row = firstSelected();
    if (row < 0)
        return {};
    return m_model.item(row, 0)->text() + QLatin1Char('\t') + m_model.item(row, 1)->text();
}

void GroupTable::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        const QString text = copyText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return;
    }
    QTableView::keyPressEvent(event);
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
    setColumnWidth(2, width - 2 * (width * 40 / 100));
}
