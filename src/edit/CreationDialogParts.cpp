#include "edit/CreationDialogParts.h"

#include "ui/ImageCache.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace CreationDialogParts {

HeaderBand headerBand(QWidget *parent, const QString &imageName, int titlePointSize)
{
    HeaderBand header;
    header.band = new QWidget(parent);
    header.band->setAutoFillBackground(true);
    QPalette white = header.band->palette();
    white.setColor(QPalette::Window, Qt::white);
    header.band->setPalette(white);
    auto *grid = new QGridLayout(header.band);
    header.title = plainLabel(QString(), header.band);
    QFont bold = header.title->font();
    bold.setBold(true);
    bold.setPointSize(titlePointSize > 0 ? titlePointSize : bold.pointSize() + 2);
    header.title->setFont(bold);
    header.description = plainLabel(QString(), header.band);
    header.description->setWordWrap(true);
    auto *image = new QLabel(header.band);
    image->setPixmap(ImageCache::pixmap(imageName));
    grid->addWidget(header.title, 0, 0);
    grid->addWidget(header.description, 1, 0);
    grid->addWidget(image, 0, 1, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    return header;
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QList<QPushButton *> addButtonRow(QBoxLayout *layout, QWidget *parent, const QStringList &texts,
                                  const QString &leftText)
{
    auto *row = new QHBoxLayout;
    QList<QPushButton *> buttons;
    auto make = [&](const QString &text) {
        auto *button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        buttons << button;
        row->addWidget(button);
    };
    if (!leftText.isEmpty())
        make(leftText);
    row->addStretch();
    for (const QString &text : texts)
        make(text);
    layout->addLayout(row);
    return buttons;
}

} // namespace CreationDialogParts
