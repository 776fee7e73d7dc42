#pragma once

#include "browse/AttributeRow.h"
#include "browse/BrowseContext.h"
#include "session/DirectorySession.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QVariant>

// The editing of an attribute table's Value column: the cell editor is the
// one the settings name for the row's attribute (the session's schema gives
// its syntax): a dialog cell for the DN, Integer, Generalized Time,
// File/Hex, Image and Password editors, a drop-down for the Boolean editor
// and a line of text for any other name. What an edit does is the
// subclass's: getValue gives the editor its starting value, storeValue gets
// the value the editor ends with. The table's rows are never written here:
// they change when the table reads its entry again. The context's settings
// name the editors; the DN editor's dialog browses the session's directory.
class AttributeValueEditingSupport : public QStyledItemDelegate
{
    Q_OBJECT
public:
    AttributeValueEditingSupport(DirectorySession *session, const BrowseContext &context, QObject *parent);

    // The value editor configured for the attribute, "Text Editor" for one
    // the settings do not know.
    QString editorName(const QString &attributeName) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    DirectorySession *session() const { return m_session; }
    const BrowseContext &context() const { return m_context; }

protected:
    // The editor's starting value for the row (its form depends on the editor).
    virtual QVariant getValue(const AttributeRow &row) = 0;
    // The editor's final value for the row.
    virtual void storeValue(const AttributeRow &row, const QVariant &value) = 0;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QPointer<DirectorySession> m_session;
    BrowseContext m_context;
};
