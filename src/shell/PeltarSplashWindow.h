#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <memory>

#include <memory>



// The borderless start-up window, shaped to the opaque pixels of the splash
// bitmap, with a thin progress bar (1 of 3 when shown, 2 before the main
// window is built, 3 after). Escape closes it; button 1 drags it.
class PeltarSplashWindow : public QWidget
{
    Q_OBJECT
public:
    // startMainWindow: build the main window once the splash is shown.
    explicit PeltarSplashWindow(bool startMainWindow = true);

    // The program: splash, then the main window; returns the exit status.
    static int main();

    // The window's shape: every pixel of the image that is not exactly the
    // transparent colour RGB 198,53,53.
    static QRegion shapeOf(const QImage &image);

    QProgressBar *progressBar() const { return m_progress; }

    static inline QPointer<PeltarSplashWindow> splash;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // How long the main window waits for the splash's first paint.
    static constexpr int startWithoutPaintMs = 1500;
    void startOnce();
    static void launch(const std::shared_ptr<bool> &started, QPointer<PeltarSplashWindow> splash);

    std::shared_ptr<bool> m_started;
    QImage m_image;
    QProgressBar *m_progress;
    QPoint m_grab; // where button 1 went down, inside the splash
};

// Builds and opens the main window once the splash is up.
class PeltarStartupRunnable
{
public:
    PeltarStartupRunnable(PeltarSplashWindow *splash, QProgressBar *progress) : m_splash(splash), m_progress(progress) {}
    void run();

private:
    QPointer<PeltarSplashWindow> m_splash;
    QPointer<QProgressBar> m_progress;
};
