#include "browse/EntryTableView.h"

#include "connections/SettingsStore.h"

#include <QBrush>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

EntryTableView::EntryTableView(QWidget *parent) : QTableView(parent)
{
    m_proxy.setSourceModel(&m_model);
    for (int c = 0; c < m_model.columnCount(); ++c)
        m_proxy.addSorter(std::make_unique<AttributeRowSorter>(&m_model, c));
    setModel(&m_proxy);
    m_proxy.attachHeader(horizontalHeader());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    // Rows a third taller than the font, as in the other attribute tables.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() * 8 / 6);
    const int fontHeight = font().pointSize();
    m_model.setNameStyle([this, fontHeight](const AttributeRow &row, int role) -> QVariant {
        const SettingsStore *settings = m_settings;
        if (!settings)
            return {};
        if (role == Qt::ForegroundRole)
            return QBrush(settings->getAttributeColor(row.attributeName, row.required, row.newValue));
        if (auto f = settings->getAttributeFont(row.attributeName, fontHeight, row.required, row.newValue))
            return *f;
        return {};
    });
}

void EntryTableView::setRows(const QList<AttributeRow> &rows)
{
    m_model.setRows(rows);
    // The Type and Size texts of the new rows may need more room.
    fitColumns();
}

void EntryTableView::setRowFilter(RowFilter filter)
{
    m_filter = filter;
    switch (filter) {
    case RowFilter::All:
        m_proxy.setRowFilter({});
        break;
    // A new row the user has just added is shown whatever the filter: it is
    // where the value is typed in.
    case RowFilter::Required:
        m_proxy.setRowFilter([this](int row) { return m_model.row(row).required || m_model.row(row).newValue; });
        break;
    case RowFilter::WithValues:
        m_proxy.setRowFilter([this](int row) {
            return !m_model.row(row).valueText.isEmpty() || m_model.row(row).newValue;
        });
        break;
    }
}

void EntryTableView::applySettings(SettingsStore *settings)
{
    m_settings = settings;
    if (!settings)
        return;
    const Preferences &p = settings->preferences();
    setColumnHidden(m_model.columnOf(AttributeRowModel::SizeColumn), !p.showSizeColumn);
    setColumnHidden(m_model.columnOf(AttributeRowModel::TypeColumn), !p.showTypeColumn);
    setColumnHidden(m_model.columnOf(AttributeRowModel::RequiredColumn), !p.showRequiredColumn);
    setShowGrid(p.showAttributeTableGridLines);
    if (p.showRequiredAttributes)
        setRowFilter(RowFilter::Required);
    else if (p.showAttributesWithValues)
        setRowFilter(RowFilter::WithValues);
    else if (p.showAllAttributes)
        setRowFilter(RowFilter::All);
    fitColumns();
}

QList<AttributeRow> EntryTableView::selectedRows() const
{
    QList<AttributeRow> rows;
    for (const QModelIndex &index : selectedProxyRows())
        rows.append(m_model.row(m_proxy.mapToSource(index).row()));
    return rows;
}

QString EntryTableView::copyText() const
{
    const QList<AttributeRow> rows = selectedRows();
    if (rows.isEmpty())
        return {};
    return rows.first().attributeName + QLatin1Char('\t') + rows.first().shownValueText();
}

void EntryTableView::installValueEditing(QStyledItemDelegate *support)
{
    m_model.setValuesEditable(true);
    setItemDelegateForColumn(m_model.columnOf(AttributeRowModel::ValueColumn), support);
    // F2 and Enter (below) open the value cell, Tab goes on to the next one.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    // A double click anywhere on a row edits its value.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { editSelectedValues(); });
}

void EntryTableView::editSelectedValues()
{
    const QModelIndexList rows = selectedProxyRows();
    if (rows.isEmpty())
        return;
    const QModelIndex value = m_proxy.index(rows.first().row(), m_model.columnOf(AttributeRowModel::ValueColumn));
    setCurrentIndex(value);
    edit(value);
}

QModelIndexList EntryTableView::selectedProxyRows() const
{
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    return rows;
}

void EntryTableView::addNewValueRows()
{
    const QModelIndexList selected = selectedProxyRows();
    if (selected.isEmpty())
        return;
    const QList<AttributeRow> rows = selectedRows();
    const int first = m_proxy.mapToSource(selected.first()).row() + 1;
    for (int i = 0; i < rows.size(); ++i)
        m_model.insertRow(first + i, AttributeRow::newValueRow(rows.at(i).attributeName, QString(),
                                                               rows.at(i).required, rows.at(i).typeText));
    QItemSelection added;
    for (int i = 0; i < rows.size(); ++i) {
        const QModelIndex index = m_proxy.mapFromSource(m_model.index(first + i, 0));
        if (index.isValid())
            added.select(index, index.siblingAtColumn(m_proxy.columnCount() - 1));
    }
    selectionModel()->select(added, QItemSelectionModel::ClearAndSelect);
    if (!added.isEmpty()) {
        selectionModel()->setCurrentIndex(added.first().topLeft(), QItemSelectionModel::NoUpdate);
        scrollTo(added.first().topLeft());
    }
}

void EntryTableView::removeNewValueRows()
{
    QList<int> sourceRows;
    for (const QModelIndex &index : selectedProxyRows()) {
        const int row = m_proxy.mapToSource(index).row();
        if (m_model.row(row).newValue)
            sourceRows << row;
    }
    std::sort(sourceRows.begin(), sourceRows.end(), std::greater<>());
    for (int row : sourceRows)
        m_model.removeRowAt(row);
}

void EntryTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_C) {
        const QString text = copyText();
        if (!text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    // An editor's Enter comes here too once the editor has its value.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
        && m_model.valuesEditable()) {
        editSelectedValues();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void EntryTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

void EntryTableView::fitColumns()
{
    // Name a quarter, the optional columns their shares but at least what
    // their header and their texts need, Value the rest.
    const int width = viewport()->width();
    auto share = [&](AttributeRowModel::Column kind, int percent) {
        const int column = m_model.columnOf(kind);
        int w = 0;
        if (!isColumnHidden(column)) {
            w = width * percent / 100;
            if (kind != AttributeRowModel::NameColumn)
                w = std::max({w, horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column)});
        }
        if (w > 0)
            setColumnWidth(column, w);
        return w;
    };
    const int used = share(AttributeRowModel::NameColumn, 25) + share(AttributeRowModel::SizeColumn, 8)
                     + share(AttributeRowModel::TypeColumn, 12) + share(AttributeRowModel::RequiredColumn, 8);
    setColumnWidth(m_model.columnOf(AttributeRowModel::ValueColumn), std::max(width - used, 40));
}
