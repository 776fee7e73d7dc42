#pragma once

#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QPixmap>
#include <QString>

#include <stdexcept>

// A program image that is not among its resources.
class MissingImageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The program's images, looked up by their names ("images/User_16x16.gif"),
// each read once from the resources and kept until disposeAll(). Use on the
// user-interface thread (pixmaps belong to it).
class ImageCache
{
public:
    // A missing image gives a null pixmap (and a line on standard error).
    static QPixmap pixmap(const QString &name);
    static QIcon icon(const QString &name);
    static void disposeAll();

    // Reads one image from the resources; throws MissingImageError.
    static QImage read(const QString &name);
};
