#include "prototype/ShapedWindows.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>

ShapedImageWindow::ShapedImageWindow(const QImage &image) : QWidget(nullptr, Qt::FramelessWindowHint), m_image(image)
{
    resize(m_image.width(), m_image.height() + 24);
    // The mask's colour pixels become its 0 bits, and a region made from a
    // bitmap holds those: the region is every pixel of another colour.
    const QImage mask = m_image.createMaskFromColor(cutColour().rgb(), Qt::MaskInColor);
    setMask(QRegion(QBitmap::fromImage(mask)));
}

void ShapedImageWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, m_image);
}

void ShapedImageWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void ShapedImageWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_grab = event->position().toPoint();
    // Where the window system moves windows itself, it does; elsewhere the
    // moves below follow the mouse.
    if (windowHandle() && windowHandle()->startSystemMove())
        m_grab = QPoint(-1, -1);
}

void ShapedImageWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_grab == QPoint(-1, -1))
        return;
    move(event->globalPosition().toPoint() - m_grab);
}

PixelGridWindow::PixelGridWindow(const QImage &image)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_image(image)
{
    QRegion grid;
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 200; x += 2)
            grid += QRect(x, y, 1, 1);
    resize(grid.boundingRect().size());
    setMask(grid);
}

void PixelGridWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(QRect(10, 10, width() - 20, height() - 20), m_image);
}
