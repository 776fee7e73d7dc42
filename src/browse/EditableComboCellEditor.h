#pragma once

#include <QComboBox>
#include <QStringList>

// A read-only drop-down value cell (the Boolean editor: "", "True",
// "False"). Its value is the index of the chosen item; choosing an item
// only marks it, Enter, Tab or leaving the cell applies it and Escape
// restores the old value (the table's editing keys).
class EditableComboCellEditor : public QComboBox
{
    Q_OBJECT
public:
    EditableComboCellEditor(QWidget *parent, const QStringList &items);

    static QStringList booleanItems() { return {QString(), QStringLiteral("True"), QStringLiteral("False")}; }

    int value() const { return currentIndex(); }
    void setValue(int index) { setCurrentIndex(index); }

    QSize minimumSizeHint() const override;
};
