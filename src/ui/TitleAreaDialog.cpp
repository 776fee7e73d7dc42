/*
 * Lays out a dialog frame in its constructor: the title area, a sunken line, a content widget and
 * a button row, stacked without gaps. The setters then just fill labels made there, so they need
 * no layout work. Subclasses put their widgets into the content area and add buttons to the row.
 */
#include "ui/TitleAreaDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TitleAreaDialog::TitleAreaDialog(QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    // No outer margin, so that the title area's background reaches the dialog's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *area = new QFrame(this);
    area->setObjectName(QStringLiteral("titleArea"));
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    // Auto-fill paints with the Window role, so that role takes the Base colour here.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    area->setPalette(palette);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(10, 8, 10, 8);
    m_title = new QLabel(area);
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_messageIcon = new QLabel(area);
    m_message = new QLabel(area);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_image = new QLabel(area);
    grid->addWidget(m_title, 0, 0, 1, 2);
    grid->addWidget(m_messageIcon, 1, 0, Qt::AlignTop);
    grid->addWidget(m_message, 1, 1);
    // The image spans both rows in column 2, while column 1 takes the spare width.
    grid->addWidget(m_image, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    grid->setColumnStretch(1, 1);
    layout->addWidget(area);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    m_content = new QWidget(this);
    // The stretch of 1 gives extra height to the content.
    layout->addWidget(m_content, 1);

    m_buttons = new QDialogButtonBox(Qt::Horizontal, this);
    auto *buttonsHolder = new QWidget(this);
    auto *buttonsLayout = new QVBoxLayout(buttonsHolder);
    buttonsLayout->setContentsMargins(8, 6, 8, 8);
    buttonsLayout->addWidget(m_buttons);
    layout->addWidget(buttonsHolder);
}

void TitleAreaDialog::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString TitleAreaDialog::title() const
{
    return m_title->text();
}

void TitleAreaDialog::setMessage(const QString &message, MessageKind kind)
{
    m_kind = kind;
    m_message->setText(message);
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    if (kind == MessageKind::Warning)
        icon = QStyle::SP_MessageBoxWarning;
    else if (kind == MessageKind::Error)
        icon = QStyle::SP_MessageBoxCritical;
    // None also passes the default information icon above, but clears the label instead of showing
    // it.
    if (kind == MessageKind::None)
        m_messageIcon->clear();
    else
        m_messageIcon->setPixmap(style()->standardIcon(icon).pixmap(16, 16));
}

QString TitleAreaDialog::message() const
{
    return m_message->text();
}

void TitleAreaDialog::setTitleImage(const QPixmap &image)
{
    m_image->setPixmap(image);
}

QPushButton *TitleAreaDialog::addButton(const QString &label)
{
    auto *button = new QPushButton(label, m_buttons);
    // Buttons inside a dialog are auto-default otherwise, and Enter could press this one.
    button->setAutoDefault(false);
    // ActionRole triggers neither accepted nor rejected, so the caller connects the returned
    // button itself.
    m_buttons->addButton(button, QDialogButtonBox::ActionRole);
    return button;
}
