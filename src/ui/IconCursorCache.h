#pragma once

#include <QCursor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

// The row icons of the directory trees, attribute tables and check columns,
// taken by index so that thousands of rows share ten images, and the wait
// cursor of long operations. Loaded once when the main window is built and
// released when it closes.
class IconCursorCache
{
public:
    enum Index : int {
        ClosedFolderEmpty = 0,
        OpenFolderEmpty = 1,
        Attributes = 2,
        User = 3,
        Group = 4,
        Checked = 5,
        Unchecked = 6,
        // slot 7, the certificate, has no name of its own
        ClosedFolder = 8,
        OpenFolder = 9,
    };
    static constexpr int WaitCursor = 1;

    static IconCursorCache *instance();
    static const QStringList &iconNames();

    // Fills the image and cursor lists when they are empty. A missing image
    // throws MissingImageError.
    void loadImages();
    static QPixmap loadImage(const QString &name);
    void disposeAll();

    bool isLoaded() const { return m_images.has_value(); }
    // A null pixmap when the lists are not loaded or the index is out of range.
    QPixmap image(int index) const;
    int imageCount() const { return m_images ? int(m_images->size()) : 0; }
    // Slot 0 is empty; slot 1 is the wait cursor.
    std::optional<QCursor> cursor(int slot) const;
    QHash<QString, QPixmap> &furtherImages() { return m_furtherImages; }

private:
    IconCursorCache() = default;

    std::optional<QList<QPixmap>> m_images;
    std::optional<QList<std::optional<QCursor>>> m_cursors;
    QHash<QString, QPixmap> m_furtherImages;
};
