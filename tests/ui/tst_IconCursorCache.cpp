/*
 * Checks that the program's images are really built in, through both the icon cache singleton and
 * the general image cache. Qt Test runs the private slots in the order of their declaration, and
 * the first two share the one IconCursorCache instance, so the order matters. A table-driven test
 * then fetches named images one by one and compares their sizes, and a scan of the sources looks
 * for names that no resource answers. The last two cover the splash picture's background colour
 * and the lookup of an image that doesn't exist.
 */
#include "ui/IconCursorCache.h"
#include "ui/ImageCache.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestIconCursorCache : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Must stay ahead of the tests that load: it expects the shared instance to be still unloaded.
    void disposeBeforeLoadIsHarmless();
    void loadsOnceWithTheWaitCursor();
    void everyNamedImageIsCarried_data();
    void everyNamedImageIsCarried();
    void everyImageTheSourceAsksForIsCarried();
    void splashKeepsItsTransparentColour();
    void missingImage();
};

void TestIconCursorCache::disposeBeforeLoadIsHarmless()
{
    IconCursorCache *cache = IconCursorCache::instance();
    QCOMPARE(IconCursorCache::instance(), cache);
    QVERIFY(!cache->isLoaded());
    cache->disposeAll();
    // Lookups on an unloaded cache give empty results, a null pixmap or an empty optional, so
    // callers can ask before loading.
    QVERIFY(cache->image(0).isNull());
    QVERIFY(!cache->cursor(1).has_value());
}

void TestIconCursorCache::loadsOnceWithTheWaitCursor()
{
    IconCursorCache *cache = IconCursorCache::instance();
    cache->loadImages();
    QCOMPARE(cache->imageCount(), 10);
    for (int i = 0; i < 10; ++i)
        QVERIFY(!cache->image(i).isNull());
    QCOMPARE(cache->image(IconCursorCache::User).size(), QSize(16, 16));
    QCOMPARE(cache->image(7).size(), QSize(16, 13));
    // A pixmap's cacheKey changes when its contents are replaced, so an equal key after the second
    // loadImages() shows that the icons were kept and not read again.
    const qint64 key = cache->image(IconCursorCache::OpenFolder).cacheKey();
    // Images and cursors are looked up separately: index 0 has an image but no cursor.
    QVERIFY(!cache->cursor(0).has_value());
    QCOMPARE(cache->cursor(IconCursorCache::WaitCursor)->shape(), Qt::WaitCursor);
    cache->loadImages();
    QCOMPARE(cache->image(IconCursorCache::OpenFolder).cacheKey(), key);
    cache->disposeAll();
    QVERIFY(!cache->isLoaded());
    // Disposal isn't final: the same instance can be filled again. The closing disposeAll() leaves
    // it unloaded for whatever runs next.
    cache->loadImages();
    QVERIFY(cache->isLoaded());
    cache->disposeAll();
}

void TestIconCursorCache::everyNamedImageIsCarried_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    const QStringList names{
        "images/VantrelIcon_16x16.ico",    "images/ShowBottomPane_14x14.gif", "images/HideBottomPane_14x14.gif",
        "images/LdapTopEmpty_16x16.gif",   "images/LdapTop_16x16.gif",        "images/User_14x14.gif",
        "images/Lock_14x14.gif",           "images/HideConsole_9x9.gif",      "images/Console_9x9.gif",
        "images/CloseConnections9x9.gif",  "images/Connections_9x9.gif",      "images/Console_14x14.gif",
        "images/Connections_14x14.gif",    "images/NewWindow_16x16.gif",      "images/Copy_16x16.gif",
        "images/Paste_16x16.gif",          "images/Delete_16x16.gif",         "images/Cut_16x16.gif",
        "images/VantrelBrowser_435x260.bmp"};
    for (const QString &name : names + IconCursorCache::iconNames()) {
        // The expected size comes from the file name, with no underscore needed:
        // "CloseConnections9x9.gif" gives 9 by 9. The dot after the second number ties the match
        // to the end of the base name.
        const auto dims = QRegularExpression("(\\d+)x(\\d+)\\.").match(name);
        QSize size(dims.captured(1).toInt(), dims.captured(2).toInt());
        // The bitmap's name says 260 high but the picture is 300, so the size from the name is
        // overridden. splashKeepsItsTransparentColour() relies on the same height when it reads
        // row 299.
        if (name.endsWith(".bmp"))
            size = QSize(435, 300);
        QTest::newRow(qPrintable(name)) << name << size;
    }
}

void TestIconCursorCache::everyNamedImageIsCarried()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QPixmap pixmap = ImageCache::pixmap(name);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), size);
    // A second request must return the same pixmap, which shows that ImageCache keeps what it has
    // read.
    QCOMPARE(ImageCache::pixmap(name).cacheKey(), pixmap.cacheKey());
}

// Scans the program's sources rather than keeping a list, so that a window
// given a new image name fails here instead of printing "Image not found" at
// run time. The prototype browser shows some names missing on purpose, and
// the artwork's drawer only writes the names.
void TestIconCursorCache::everyImageTheSourceAsksForIsCarried()
{
    const QString src = QStringLiteral(PELTAR_SOURCE_DIR "/src/");
    // Matches only a whole string literal that starts with images/, and captures the name without
    // its quotes. A name put together from pieces, or one with a prefix such as ":/", is not found
    // by the scan.
    const QRegularExpression literal(QStringLiteral("\"(images/[A-Za-z0-9_.-]+\\.(?:gif|png|bmp|ico))\""));
    QSet<QString> names;
    QDirIterator files(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(src + QStringLiteral("prototype/")) || path.startsWith(src + QStringLiteral("images/")))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const auto &match : literal.globalMatch(QString::fromUtf8(file.readAll())))
            names.insert(match.captured(1));
    }
    // Guards the scan itself. With a wrong source folder or a broken pattern the set would be
    // empty, nothing would be missing, and the test would pass without having checked anything.
    QVERIFY(names.contains(QStringLiteral("images/Certificate_16x16.gif")));
    QStringList missing;
    for (const QString &name : std::as_const(names)) {
        // Reads straight from the compiled-in resources, so the result doesn't depend on either
        // cache.
        if (QImage(QStringLiteral(":/") + name).isNull())
            missing << name;
    }
    // QSet has no fixed order; sorting keeps the failure message the same from run to run.
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void TestIconCursorCache::splashKeepsItsTransparentColour()
{
    const QImage splash = ImageCache::read("images/VantrelBrowser_435x260.bmp");
    // The background has to stay an ordinary opaque colour in the pixels, not be turned into alpha
    // while reading.
    QVERIFY(!splash.hasAlphaChannel());
    const QRgb transparent = qRgb(198, 53, 53);
    QCOMPARE(splash.pixel(0, 0), transparent);
    // In a 435 by 300 picture this is the last pixel, the corner opposite (0, 0). The pixel near
    // the middle must differ, or a picture filled with one colour would pass.
    QCOMPARE(splash.pixel(434, 299), transparent);
    QVERIFY(splash.pixel(217, 150) != transparent);
}

void TestIconCursorCache::missingImage()
{
    // The two lookups fail differently: IconCursorCache::loadImage() throws, while
    // ImageCache::pixmap() returns a null pixmap that the caller has to test for.
    QVERIFY_THROWS_EXCEPTION(MissingImageError, IconCursorCache::loadImage("images/Nothing.gif"));
    QVERIFY(ImageCache::pixmap("images/Nothing.gif").isNull());
}

QTEST_MAIN(TestIconCursorCache)
#include "tst_IconCursorCache.moc"
