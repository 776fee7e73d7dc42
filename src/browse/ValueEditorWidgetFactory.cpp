#include "browse/ValueEditorWidgetFactory.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QWidget *ValueEditorWidgetFactory::gridComposite(QWidget *parent)
{
    auto *composite = new QWidget(parent);
    auto *grid = new QGridLayout(composite);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    place(parent, composite);
    return composite;
}

QLabel *ValueEditorWidgetFactory::label(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    place(parent, label);
    return label;
}

QLineEdit *ValueEditorWidgetFactory::passwordField(QWidget *parent, const QString &text)
{
    auto *field = new QLineEdit(text, parent);
    field->setEchoMode(QLineEdit::Password);
    place(parent, field);
    return field;
}

QLineEdit *ValueEditorWidgetFactory::readOnlyField(QWidget *parent, const QString &text)
{
    QLineEdit *field = readOnlyBorderedField(parent, text);
    field->setFrame(false);
    return field;
}

QLineEdit *ValueEditorWidgetFactory::readOnlyBorderedField(QWidget *parent, const QString &text)
{
    auto *field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
    field->setPalette(palette);
    field->setCursorPosition(0);
    place(parent, field);
    return field;
}

QCheckBox *ValueEditorWidgetFactory::checkBox(QWidget *parent, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    place(parent, box);
    return box;
}

QPushButton *ValueEditorWidgetFactory::pushButton(QWidget *parent, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setMinimumWidth(std::max(horizontalDialogUnits(button, 61), button->sizeHint().width()));
    place(parent, button);
    return button;
}

int ValueEditorWidgetFactory::horizontalDialogUnits(const QWidget *widget, int units)
{
    return (QFontMetrics(widget->font()).averageCharWidth() * units + 2) / 4;
}

int ValueEditorWidgetFactory::verticalDialogUnits(const QWidget *widget, int units)
{
    return (QFontMetrics(widget->font()).height() * units + 4) / 8;
}

void ValueEditorWidgetFactory::place(QWidget *parent, QWidget *widget)
{
    auto *grid = qobject_cast<QGridLayout *>(parent ? parent->layout() : nullptr);
    if (!grid)
        return;
    // Cells fill row by row, two to a row; a grid cell holds one widget.
    int cells = 0;
    for (int i = 0; i < grid->count(); ++i)
        if (grid->itemAt(i)->widget())
            ++cells;
    // Buttons keep their own width instead of stretching across the column.
    const Qt::Alignment alignment = qobject_cast<QPushButton *>(widget) ? Qt::AlignLeft : Qt::Alignment();
    grid->addWidget(widget, cells / 2, cells % 2, alignment);
}
