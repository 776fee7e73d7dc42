#pragma once

#include "browse/AttributeRowModel.h"
#include "browse/AttributeValueEditingSupport.h"
#include "browse/BrowseContext.h"
#include "ui/SortableTableProxy.h"

#include <QSet>
#include <QTableView>

class DirectorySession;

// The table in which the creation dialogs take values for attribute rows
// that are not stored yet (the New Entry wizard's attributes, the required
// attributes of new object classes, new attributes): "Attribute Type",
// "Value", "Type", "Size", "Required", each sortable; a row without a value
// that needs one is shown in red; a single click on a value opens the value
// editor the settings name for the attribute, and the value edited is kept
// in the row (nothing is sent). The first three columns share the width
// 40 : 47 : rest.
class AttributeValueTable : public QTableView
{
    Q_OBJECT
public:
    // redAll: every row without a value is red, required or not.
    AttributeValueTable(DirectorySession *session, const BrowseContext &context, QWidget *parent = nullptr,
                        bool redAll = false);

    void setRows(const QList<AttributeRow> &rows);
    // rows with the values typed into typed carried over, so that a table
    // built anew keeps what the user entered: the rows of an attribute for
    // which typed holds a value give way to typed's rows of it that hold one
    // (text or bytes). Attributes that rows lacks, and those named in keep,
    // take nothing from typed. Sorted.
    static QList<AttributeRow> withTypedValues(const QList<AttributeRow> &rows, const QList<AttributeRow> &typed,
                                               const QStringList &keep = {});
    // The rows as edited, in the order they were given (not the sort's).
    const QList<AttributeRow> &rows() const { return m_model->rows(); }
    AttributeRowModel *rowModel() const { return m_model; }
    // Names of the rows shown red since the rows were last set.
    const QSet<QString> &redNames() const { return m_redNames; }
    // The row at a view row (through the sort).
    int sourceRow(int viewRow) const;
    // Stores a value into a row as the value editors do (Boolean rows keep
    // their wire form as bytes too).
    void storeValue(int row, const QVariant &value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isRed(const AttributeRow &row) const;

    AttributeRowModel *m_model;
    SortableTableProxy *m_proxy;
    BrowseContext m_context;
    bool m_redAll;
    mutable QSet<QString> m_redNames;
};

// The value editing of an AttributeValueTable: the editor's value and the
// stored value of the rows, written into the rows themselves.
class AttributeValueTableEditing : public AttributeValueEditingSupport
{
    Q_OBJECT
public:
    AttributeValueTableEditing(DirectorySession *session, const BrowseContext &context, AttributeValueTable *table);

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    QVariant getValue(const AttributeRow &row) override;
    void storeValue(const AttributeRow &row, const QVariant &value) override;

private:
    AttributeValueTable *m_table;
    mutable int m_editedRow = -1;
};
