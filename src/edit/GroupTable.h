#pragma once

#include "edit/GroupRows.h"
#include "ui/SortableTableProxy.h"

#include <QStandardItemModel>
#include <QTableView>

class QLabel;

// A table of group rows in the membership tabs: the row's name (with its
// image), its DN, and a link in the third column ("Remove", "Add to
// Entry") that asks for a change of that row. Both text columns sort by a
// header click ignoring case; the columns share the width 40, 40 and 20 per
// cent. Ctrl+C and the context menu copy the first selected row.
class GroupTable : public QTableView
{
    Q_OBJECT
public:
    GroupTable(const QString &nameHeader, const QString &image, const QString &linkText, QWidget *parent);

    void setRows(const QList<GroupRow> &rows);
    void addRow(const GroupRow &row);
    // Takes out the row of that DN (its link goes with it).
    void removeRow(const GroupRow &row);
    // The rows in the model's order (as read or added).
    QList<GroupRow> rows() const;
    // The link of the row of that DN; null for none.
    QLabel *linkOf(const QString &dn) const;
    // name + "\t" + DN of the first selected row, empty without one.
    QString copyText() const;
    QMenu *contextMenu() const { return m_menu; }

Q_SIGNALS:
    void linkClicked(const GroupRow &row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void appendRow(const GroupRow &row);
    void fitColumns();
    int firstSelected() const;

    QString m_image;
    QString m_linkText;
    QStandardItemModel m_model;
    SortableTableProxy m_proxy;
    QMenu *m_menu;
};
