#pragma once

#include "ui/CodeDialog.h"

class QSpinBox;

// "Integer Editor": a number from 0 to 2147483647 in a spinner. getValue()
// is the number after OK (code 0) and -1 otherwise, so the caller keeps the
// old value.
class IntegerEditorDialog : public CodeDialog
{
    Q_OBJECT
public:
    IntegerEditorDialog(QWidget *parent, int value);

    int getValue() const { return m_result; }
    QSpinBox *spinner() const { return m_spinner; }

protected:
    bool accepted(int code) override;

private:
    QSpinBox *m_spinner;
    int m_result = -1;
};
