#include "ui/ImageCache.h"

#include <QImageReader>

#include <cstdio>

// The resources live in the static core library, whose initialiser the
// linker would otherwise drop.
static void initialiseResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {
QHash<QString, QPixmap> &cache()
{
    static QHash<QString, QPixmap> pixmaps;
    return pixmaps;
}
} // namespace

QImage ImageCache::read(const QString &name)
{
    // The resources carry each image under the name the program uses; the
    // name's suffix need not match the data, so the content decides.
    initialiseResources();
    QImageReader reader(QStringLiteral(":/") + name);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw MissingImageError(QStringLiteral("Image not found: %1 (%2)").arg(name, reader.errorString()).toStdString());
    return image;
}

QPixmap ImageCache::pixmap(const QString &name)
{
    auto it = cache().constFind(name);
    if (it != cache().constEnd())
        return *it;
    QPixmap pixmap;
    try {
        pixmap = QPixmap::fromImage(read(name));
    } catch (const MissingImageError &error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    cache().insert(name, pixmap);
    return pixmap;
}

QIcon ImageCache::icon(const QString &name)
{
    const QPixmap image = pixmap(name);
    return image.isNull() ? QIcon() : QIcon(image);
}

void ImageCache::disposeAll()
{
    cache().clear();
}
