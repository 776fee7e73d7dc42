/*
 * Builds a rich-text label holding a single anchor around the escaped text.
 */
#include "LinkLabel.h"

#include <QLabel>

QLabel *LinkLabel::create(const QString &text, QWidget *parent, const QString &style)
{
    const QString styleAttribute =
        style.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(style.toHtmlEscaped());
    // Both places are filled in one pass, so a "%2" inside the style stays as it is.
    auto *label = new QLabel(QStringLiteral("<a href=\"#\"%1>%2</a>").arg(styleAttribute, text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}
