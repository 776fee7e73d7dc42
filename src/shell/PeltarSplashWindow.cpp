#include "shell/PeltarSplashWindow.h"

#include "connections/SettingsStore.h"
#include "ui/ImageCache.h"
#include "shell/MorrickMainApp.h"
#include "platform/UiHandoff.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {
const QRgb transparentColour = qRgb(198, 53, 53);
}

PeltarSplashWindow::PeltarSplashWindow(bool startMainWindow)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen),
      m_started(std::make_shared<bool>(!startMainWindow)), m_image(ImageCache::read(QStringLiteral("images/VantrelBrowser_435x260.bmp")))
{
    setWindowTitle(QStringLiteral("Vantrel - Peltar"));
    setFixedSize(432, 334);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 128, 0));
    setPalette(palette);

    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: white; border: none; }"
                                             "QProgressBar::chunk { background: rgb(70, 140, 220); }"));
    // 385 x 5 pixels, 19 from the right edge and 45 from the bottom.
    m_progress->setGeometry(width() - 404, height() - 50, 385, 5);
    m_progress->setRange(0, 3);
    m_progress->setValue(1);

    setMask(shapeOf(m_image));
    setFocusPolicy(Qt::StrongFocus);
    // The main window is built once the splash has painted; should it never
    // paint (or be closed first), it is built all the same a moment later.
    if (startMainWindow)
        QTimer::singleShot(startWithoutPaintMs, qApp, [started = m_started, self = QPointer<PeltarSplashWindow>(this)] {
            launch(started, self);
        });
}

void PeltarSplashWindow::startOnce()
{
    launch(m_started, this);
}

void PeltarSplashWindow::launch(const std::shared_ptr<bool> &started, QPointer<PeltarSplashWindow> splash)
{
    if (*started)
        return;
    *started = true;
    auto *runnable = new PeltarStartupRunnable(splash, splash ? splash->m_progress : nullptr);
    QMetaObject::invokeMethod(
        qApp,
        [runnable] {
            try {
                runnable->run();
            } catch (...) {
                // A failed start (a missing image, a main window that could
                // not be built) ends the program.
                std::fprintf(stderr, "%s\n", qPrintable(UiHandoff::exceptionText(std::current_exception())));
                QApplication::exit(1);
            }
            delete runnable;
        },
        Qt::QueuedConnection);
}

QRegion PeltarSplashWindow::shapeOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QBitmap mask = QBitmap::fromImage(rgb.createMaskFromColor(transparentColour, Qt::MaskInColor));
    return QRegion(mask);
}

void PeltarSplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    // The main window is built once the splash is on the screen.
    startOnce();
}

void PeltarSplashWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void PeltarSplashWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grab = event->position().toPoint();
}

void PeltarSplashWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_grab);
}

void PeltarStartupRunnable::run()
{
    if (m_progress) {
        m_progress->setValue(2);
        m_progress->repaint();
    }
    auto *window = new MorrickMainApp(m_splash);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, qApp, &QApplication::quit);
    if (m_progress) {
        m_progress->setValue(3);
        m_progress->repaint();
    }
    // Without a window manager showMaximized alone leaves the window small.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

int PeltarSplashWindow::main()
{
    int status = 0;
    try {
        auto *window = new PeltarSplashWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        splash = window;
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect monitor = screen->geometry();
            window->move(monitor.x() + (monitor.width() - window->width()) / 2,
                         monitor.y() + (monitor.height() - window->height()) / 2);
        }
        // The program ends when the main window is gone, not when the splash
        // closes before the main window is shown.
        QApplication::setQuitOnLastWindowClosed(false);
        window->show();
        window->setFocus();
        status = QApplication::exec();
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(UiHandoff::exceptionText(std::current_exception())));
        status = 1;
    }
    // The settings written at exit are complete before the process ends.
    if (MorrickMainApp::settingsStore)
        MorrickMainApp::settingsStore->waitForSaves();
    return status;
}
