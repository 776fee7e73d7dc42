#include "browse/IntegerEditorDialog.h"

#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QDialogButtonBox>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

IntegerEditorDialog::IntegerEditorDialog(QWidget *parent, int value)
    : CodeDialog(parent, QStringLiteral("IntegerEditorDialog"))
{
    setWindowTitle(QStringLiteral("Integer Editor"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/NumberEditor_16x16.gif")));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    m_spinner = new QSpinBox(this);
    m_spinner->setRange(0, std::numeric_limits<int>::max());
    m_spinner->setSingleStep(1);
    m_spinner->setValue(value); // clamped into the range
    layout->addWidget(m_spinner);
    layout->addStretch();
    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok, true);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    layout->addWidget(buttonBox());
    resize(std::max(sizeHint().width(), 300), sizeHint().height());
}

bool IntegerEditorDialog::accepted(int code)
{
    if (code == ::DialogCode::Ok)
        m_result = m_spinner->value();
    return true;
}
