/*
 * Lays out the bold title and rule that preference pages share and runs their apply step: a
 * subclass fills m_contents, and apply() hands the work to its storeValues() and announces
 * success.
 */
#include "shell/PreferencePage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PreferencePage::PreferencePage(const QString &title, QWidget *parent) : QWidget(parent), m_title(title)
{
    auto *layout = new QVBoxLayout(this);
    QLabel *heading = boldLabel(title, this, 10);
    heading->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(heading);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_contents = new QVBoxLayout;
    layout->addLayout(m_contents, 1);
}

bool PreferencePage::apply()
{
    // The signal goes out only after storeValues() succeeds, so listeners read the new values.
    if (!storeValues())
        return false;
    Q_EMIT applied();
    return true;
}

QPushButton *PreferencePage::addApplyButton(const QString &label)
{
    auto *button = new QPushButton(label, this);
    button->setObjectName(QStringLiteral("applyButton"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(button);
    // The stretch takes the free height above the button row, so a page adds its controls before
    // it calls this.
    m_contents->addStretch(1);
    m_contents->addLayout(row);
    connect(button, &QPushButton::clicked, this, [this] { apply(); });
    return button;
}

QLabel *PreferencePage::boldLabel(const QString &text, QWidget *parent, int pointSize)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    // Zero, the default, keeps the label's own size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}
