#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The labelled fields of the value editor dialogs. Each widget is placed in
// the next cell of its parent's two-column grid, one column wide, so a label
// and its field make one row. Texts are plain: values come from the server.
class ValueEditorWidgetFactory
{
public:
    ValueEditorWidgetFactory() = delete;

    // A composite with a two-column grid without margins.
    static QWidget *gridComposite(QWidget *parent);
    static QLabel *label(QWidget *parent, const QString &text);
    // A bordered field that shows bullets in place of its text.
    static QLineEdit *passwordField(QWidget *parent, const QString &text);
    // A borderless field that cannot be edited, in the parent's colour.
    static QLineEdit *readOnlyField(QWidget *parent, const QString &text);
    static QLineEdit *readOnlyBorderedField(QWidget *parent, const QString &text);
    static QCheckBox *checkBox(QWidget *parent, const QString &text);
    // A push button 61 horizontal dialog units wide at least.
    static QPushButton *pushButton(QWidget *parent, const QString &text);

    // Horizontal and vertical dialog units of the widget's font, in pixels.
    static int horizontalDialogUnits(const QWidget *widget, int units);
    static int verticalDialogUnits(const QWidget *widget, int units);

private:
    static void place(QWidget *parent, QWidget *widget);
};
