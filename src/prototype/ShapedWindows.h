#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The two shaped-window programs of the developer tools.

// The splash bitmap as a window of its own shape: its grey background
// (RGB 205, 205, 205) is cut away, the left button drags it by any point,
// Escape closes it.
class ShapedImageWindow : public QWidget
{
public:
    explicit ShapedImageWindow(const QImage &image);

    static QColor cutColour() { return QColor(205, 205, 205); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    QPoint m_grab;
};

// A window made of single pixels at every even row and column, 199 by 199,
// with the bitmap painted inside; it stays on top.
class PixelGridWindow : public QWidget
{
public:
    explicit PixelGridWindow(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
