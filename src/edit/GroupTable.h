#pragma once

#include "edit/GroupRows.h"
#include "ui/SortableTableProxy.h"

#include <QTableView>

class GroupRowModel;

// A table of group rows in the membership tabs: the row's name (with its
// image), its DN, and a link in the third column ("Remove", "Add to
// Entry") that asks for a change of that row: a click on its text, or
// Return or Space while that cell is the current one. The links are
// painted, not widgets, so that a group of many thousand members shows at
// once. Both text columns sort by a header click ignoring case; the columns
// share the width 40, 40 and 20 per cent. Ctrl+C and the context menu copy
// the first selected row.
class GroupTable : public QTableView
{
    Q_OBJECT
public:
    GroupTable(const QString &nameHeader, const QString &image, const QString &linkText, QWidget *parent);
    ~GroupTable() override;

    void setRows(const QList<GroupRow> &rows);
    void addRow(const GroupRow &row);
    // Takes out the row of that DN (its link goes with it).
    void removeRow(const GroupRow &row);
    // The rows in the model's order (as read or added).
    QList<GroupRow> rows() const;
    const QString &linkText() const { return m_linkText; }
    // Scrolls to the row of that DN and gives the rectangle its link's text
    // takes in the viewport; empty for none.
    QRect linkRect(const QString &dn);
    // name + "\t" + DN of the first selected row, empty without one.
    QString copyText() const;
    QMenu *contextMenu() const { return m_menu; }

Q_SIGNALS:
    void linkClicked(const GroupRow &row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitColumns();
    int firstSelected() const;
    // The link's text rectangle in the cell of index (a link column's), and
    // the row under a point of the viewport whose link holds it (-1: none).
    QRect linkRectOf(const QModelIndex &index) const;
    int linkRowAt(const QPoint &at) const;

    QString m_linkText;
    GroupRowModel *m_model;
    SortableTableProxy m_proxy;
    QMenu *m_menu;
};
