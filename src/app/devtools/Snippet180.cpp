// A window of single pixels at every even row and column, the splash bitmap
// painted inside.
#include "prototype/ShapedWindows.h"
#include "ui/ImageCache.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    PixelGridWindow window(ImageCache::read(QStringLiteral("images/VantrelBrowser_435x260.bmp")));
    window.show();
    return QApplication::exec();
}
