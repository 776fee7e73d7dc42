/*
 * Sets the icon and the text of a test button together, so the image of an earlier outcome does
 * not stay beside a new text.
 */
#include "connections/ResultMark.h"

#include "ui/ImageCache.h"

#include <QAbstractButton>

namespace {
void mark(QAbstractButton *button, const char *image, const QString &text)
{
    if (!button)
        return;
    // A null image sets an empty icon, which removes the previous one.
    button->setIcon(image ? ImageCache::icon(QString::fromLatin1(image)) : QIcon());
    button->setText(text);
}
} // namespace

void ResultMark::success(QAbstractButton *button, const QString &text)
{
    mark(button, tickImage(), text);
}

void ResultMark::failure(QAbstractButton *button, const QString &text)
{
    mark(button, errorImage(), text);
}

void ResultMark::plain(QAbstractButton *button, const QString &text)
{
    mark(button, nullptr, text);
}
