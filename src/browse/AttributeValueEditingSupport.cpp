#include "browse/AttributeValueEditingSupport.h"

#include "browse/AttributeRowModel.h"
#include "browse/AttributeTypeLookup.h"
#include "browse/DialogCellEditor.h"
#include "browse/EditableComboCellEditor.h"
#include "session/DirectorySession.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

const AttributeRow *rowAt(const QModelIndex &index)
{
    QModelIndex source = index;
    const AttributeRowModel *model = AttributeRowModel::sourceOf(source);
    return model ? &model->row(source.row()) : nullptr;
}

} // namespace

AttributeValueEditingSupport::AttributeValueEditingSupport(DirectorySession *session, const BrowseContext &context,
                                                           QObject *parent)
    : QStyledItemDelegate(parent), m_session(session), m_context(context)
{
}

QString AttributeValueEditingSupport::editorName(const QString &attributeName) const
{
    // Asked anew for each edit: "Edit Value With" changes the answer.
    return AttributeTypeLookup(m_session ? m_session->schemaCache() : nullptr, m_context.settings)
        .valueEditorName(attributeName);
}

QWidget *AttributeValueEditingSupport::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                    const QModelIndex &index) const
{
    const AttributeRow *row = rowAt(index);
    if (!row)
        return nullptr;
    const QString name = editorName(row->attributeName);
    DialogCellEditor *dialogEditor = nullptr;
    if (name == QLatin1String("Password Editor"))
        dialogEditor = new PasswordValueCellEditor(parent);
    else if (name == QLatin1String("Image Editor"))
        dialogEditor = new ImageValueCellEditor(parent);
    else if (name == QLatin1String("File/Hex Dialog"))
        dialogEditor = new BinaryValueCellEditor(parent);
    else if (name == QLatin1String("Generalized Time Editor"))
        dialogEditor = new GeneralizedTimeCellEditor(parent);
    else if (name == QLatin1String("Integer Editor"))
        dialogEditor = new IntegerCellEditor(parent);
    else if (name == QLatin1String("DN Editor"))
        dialogEditor = new DnValueCellEditor(parent, m_session, m_context);
    else if (name == QLatin1String("Boolean Editor"))
        return new EditableComboCellEditor(parent, EditableComboCellEditor::booleanItems());
    if (!dialogEditor) {
        auto *text = new QLineEdit(parent);
        text->setFrame(false);
        return text;
    }
    auto *self = const_cast<AttributeValueEditingSupport *>(this);
    connect(dialogEditor, &DialogCellEditor::applied, self, [self, dialogEditor] {
        Q_EMIT self->commitData(dialogEditor);
        Q_EMIT self->closeEditor(dialogEditor, QAbstractItemDelegate::NoHint);
    });
    return dialogEditor;
}

void AttributeValueEditingSupport::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const AttributeRow *row = rowAt(index);
    if (!row)
        return;
    const QVariant value = const_cast<AttributeValueEditingSupport *>(this)->getValue(*row);
    if (auto *dialogEditor = qobject_cast<DialogCellEditor *>(editor))
        dialogEditor->setValue(value);
    else if (auto *combo = qobject_cast<EditableComboCellEditor *>(editor))
        combo->setValue(value.toInt());
    else if (auto *text = qobject_cast<QLineEdit *>(editor))
        text->setText(value.toString());
}

void AttributeValueEditingSupport::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const AttributeRow *row = rowAt(index);
    if (!row)
        return;
    QVariant value;
    if (auto *dialogEditor = qobject_cast<DialogCellEditor *>(editor))
        value = dialogEditor->value();
    else if (auto *combo = qobject_cast<EditableComboCellEditor *>(editor))
        value = combo->value();
    else if (auto *text = qobject_cast<QLineEdit *>(editor))
        value = text->text();
    // The row may go away while the value is stored (a new read of the entry).
    const AttributeRow copy = *row;
    const_cast<AttributeValueEditingSupport *>(this)->storeValue(copy, value);
}

void AttributeValueEditingSupport::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                        const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

bool AttributeValueEditingSupport::eventFilter(QObject *object, QEvent *event)
{
    // The focus goes to a cell's dialog while it runs: the edit goes on.
    if (event->type() == QEvent::FocusOut) {
        if (auto *dialogEditor = qobject_cast<DialogCellEditor *>(object); dialogEditor && dialogEditor->isDialogOpen())
            return false;
    }
    // Enter in a dialog cell opens its dialog, as a press of its button.
    if (event->type() == QEvent::KeyPress) {
        if (auto *dialogEditor = qobject_cast<DialogCellEditor *>(object)) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dialogEditor->openDialog();
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
