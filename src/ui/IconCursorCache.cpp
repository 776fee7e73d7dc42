/*
 * Keeps one shared set of row icons and cursors. loadImages fills the lists, image and cursor read
 * them by position, and disposeAll empties them so that a later loadImages can start again. Reads
 * outside the loaded range give an empty result, not an error.
 */
#include "ui/IconCursorCache.h"

#include "ui/ImageCache.h"

#include <mutex>

IconCursorCache *IconCursorCache::instance()
{
    static std::mutex lock;
    static IconCursorCache *cache = nullptr;
    // The lock makes threads that arrive together get the same object.
    std::lock_guard<std::mutex> locker(lock);
    if (!cache)
        cache = new IconCursorCache;
    return cache;
}

const QStringList &IconCursorCache::iconNames()
{
    // The order must match the Index enumeration, as the position is the index: the sixth name is
    // Checked, 5.
    static const QStringList names{
        QStringLiteral("images/Icon_ClosedFolder_Empty_16x16.gif"),
        QStringLiteral("images/Icon_OpenFolder_Empty_16x16.gif"),
        QStringLiteral("images/Attributes_16x16.gif"),
        QStringLiteral("images/User_16x16.gif"),
        QStringLiteral("images/Group_16x16.gif"),
        QStringLiteral("images/Checked_16x16.gif"),
        QStringLiteral("images/Unchecked_16x16.gif"),
        QStringLiteral("images/Certificate_16x13.gif"),
        QStringLiteral("images/Icon_ClosedFolder_16x16.gif"),
        QStringLiteral("images/Icon_OpenFolder_16x16.gif"),
    };
    return names;
}

QPixmap IconCursorCache::loadImage(const QString &name)
{
    // Goes past ImageCache's pixmap store, so a missing image throws here and does not become a
    // null pixmap.
    return QPixmap::fromImage(ImageCache::read(name));
}

void IconCursorCache::loadImages()
{
    if (!m_images) {
        // Collected in a local list first: if an image is missing and the load throws, m_images
        // stays empty and isLoaded() remains false.
        QList<QPixmap> images;
        for (const QString &name : iconNames())
            images << loadImage(name);
        m_images = images;
    }
    if (!m_cursors)
        m_cursors = QList<std::optional<QCursor>>{std::nullopt, QCursor(Qt::WaitCursor)};
    m_furtherImages.clear();
}

void IconCursorCache::disposeAll()
{
    m_images.reset();
    m_furtherImages.clear();
    m_cursors.reset();
}

QPixmap IconCursorCache::image(int index) const
{
    if (!m_images || index < 0 || index >= m_images->size())
        return QPixmap();
    return m_images->at(index);
}

std::optional<QCursor> IconCursorCache::cursor(int slot) const
{
    // An empty result covers lists not loaded, a slot out of range and the empty slot 0 alike, so
    // callers need a cursor of their own to fall back on.
    if (!m_cursors || slot < 0 || slot >= m_cursors->size())
        return std::nullopt;
    return m_cursors->at(slot);
}
