#pragma once

#include "browse/AttributeRowModel.h"
#include "ui/SortableTableProxy.h"

#include <QTableView>

class QStyledItemDelegate;
class SettingsStore;

// The Table View's table: an entry's attribute rows in five columns
// ("Attribute Name", "Value", "Size", "Type", "Required"), sorted by a click
// on any header (ascending, descending, as read), filtered to all rows, the
// required ones or those with values (new rows not stored yet always shown),
// with the optional columns and the grid
// lines as the settings say. Names take the font and colour of their
// category. Ctrl+C copies the first selected row as name, tab, value (a
// password masked as it is shown).
class EntryTableView : public QTableView
{
    Q_OBJECT
public:
    enum class RowFilter { All, Required, WithValues };

    explicit EntryTableView(QWidget *parent = nullptr);

    AttributeRowModel *rowModel() { return &m_model; }
    SortableTableProxy *proxy() { return &m_proxy; }
    void setRows(const QList<AttributeRow> &rows);

    void setRowFilter(RowFilter filter);
    RowFilter rowFilter() const { return m_filter; }
    // Column visibility, grid lines and the row filter from the settings;
    // the names' colours and fonts follow them from now on.
    void applySettings(SettingsStore *settings);
    // The attribute rows of the selection, in the table's order.
    QList<AttributeRow> selectedRows() const;
    // name + "\t" + shown value of the first selected row; empty without one.
    QString copyText() const;
    // Name a quarter of the width, the shown optional columns their shares.
    void fitColumns();

    // The Value column edited in place through support: a double click on a
    // row, Enter or F2 opens the first selected row's value cell, Tab moves
    // to the next.
    void installValueEditing(QStyledItemDelegate *support);
    // Opens the value cell of the first selected row (one editor at a time).
    void editSelectedValues();
    // An empty new value row for each selected row's attribute, right after
    // the first selected row, in selection order; they become the selection.
    // They reach the server only when a value is typed into them.
    void addNewValueRows();
    // Takes the selected new value rows out of the table.
    void removeNewValueRows();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The selected rows of the proxy, in the table's order.
    QModelIndexList selectedProxyRows() const;

    const SettingsStore *m_settings = nullptr;
    AttributeRowModel m_model;
    SortableTableProxy m_proxy;
    RowFilter m_filter = RowFilter::All;
};
