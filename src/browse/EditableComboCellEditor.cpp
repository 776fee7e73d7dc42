/*
 * Sets up a fixed-choice combo box that starts on its first item.
 */
#include "browse/EditableComboCellEditor.h"

EditableComboCellEditor::EditableComboCellEditor(QWidget *parent, const QStringList &items) : QComboBox(parent)
{
    setEditable(false);
    setFont(parent ? parent->font() : font());
    addItems(items);
    setCurrentIndex(0);
}

QSize EditableComboCellEditor::minimumSizeHint() const
{
    QSize size = QComboBox::minimumSizeHint();
    // Lets the editor fit a narrow column: 7-pixel average characters give 7 * 10 + 10 = 80
    // pixels.
    size.setWidth(fontMetrics().averageCharWidth() * 10 + 10);
    return size;
}
