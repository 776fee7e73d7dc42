#include "browse/PropertiesDialogFrame.h"

#include "ui/ImageCache.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

PropertiesDialogFrame::PropertiesDialogFrame(QWidget *parent, const QString &title, const QSize &size)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setWindowTitle(title);
    resize(size);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QFormLayout *PropertiesDialogFrame::addGeneralTab(const QString &image)
{
    auto *page = new QWidget(m_tabs);
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_tabs->addTab(page, ImageCache::icon(image), QStringLiteral("General"));
    return form;
}

QLineEdit *PropertiesDialogFrame::addField(QFormLayout *form, const QString &label, const QString &text)
{
    auto *field = new QLineEdit(text, form->parentWidget());
    field->setReadOnly(true);
    field->setCursorPosition(0);
    auto *name = new QLabel(label, form->parentWidget());
    name->setBuddy(field);
    form->addRow(name, field);
    return field;
}

QLineEdit *PropertiesDialogFrame::field(const QString &label) const
{
    for (const QLabel *name : findChildren<QLabel *>()) {
        if (name->text() == label)
            return qobject_cast<QLineEdit *>(name->buddy());
    }
    return nullptr;
}

QString PropertiesDialogFrame::fieldText(const QString &label) const
{
    const QLineEdit *found = field(label);
    return found ? found->text() : QString();
}
