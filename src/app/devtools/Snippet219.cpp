// The splash bitmap as a shaped window: drag it with the left button,
// close it with Escape.
#include "prototype/ShapedWindows.h"
#include "ui/ImageCache.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ShapedImageWindow window(ImageCache::read(QStringLiteral("images/VantrelBrowser_435x260.bmp")));
    window.show();
    return QApplication::exec();
}
