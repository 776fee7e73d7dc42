#include "browse/BusyCursor.h"

#include "ui/IconCursorCache.h"

#include <QApplication>

BusyCursor::BusyCursor()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !QApplication::activeWindow())
        return;
    const std::optional<QCursor> wait = IconCursorCache::instance()->cursor(IconCursorCache::WaitCursor);
    QApplication::setOverrideCursor(wait ? *wait : QCursor(Qt::WaitCursor));
    m_set = true;
}

BusyCursor::~BusyCursor()
{
    if (m_set)
        QApplication::restoreOverrideCursor();
}
