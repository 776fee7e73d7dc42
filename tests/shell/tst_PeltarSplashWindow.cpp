/*
 * Checks the splash window's cut-out shape, fixed layout, keyboard and mouse handling, and the
 * program start that it sets off. The startup tests put a SettingsStore into the global
 * MorrickMainApp::settingsStore before they create a splash, because the splash itself is given
 * none. They then close the main shell, wait for it to go and for the saves to finish, and clear
 * the pointer before the store on their stack is destroyed.
 */
#include "certs/CertManager.h"
#include "connections/SettingsStore.h"
#include "platform/SecretStore.h"
#include "shell/MorrickMainApp.h"
#include "shell/PeltarSplashWindow.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Answers Unavailable to each call, so the startup tests run without a platform key store.
class NoSecrets : public SecretStore
{
public:
    Status writeSecret(const QString &, const QString &) override { return Status::Unavailable; }
    Status readSecret(const QString &, QString *) override { return Status::Unavailable; }
    Status removeSecret(const QString &) override { return Status::Unavailable; }
};
} // namespace

class TestPeltarSplashWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void onlyTheExactColourIsCutOut();
    void layout();
    void escapeCloses();
    void dragsWithButtonOne();
    void startupShowsProgressAndHandsOver();
    void aSplashThatNeverPaintsStillStartsTheProgram();

private:
    QTemporaryDir m_home;
};

void TestPeltarSplashWindow::initTestCase()
{
    // Settings files and relative paths then land in the temporary folder, not in the user's own.
    CertManager::setHomeFolder(m_home.path());
    QVERIFY(QDir::setCurrent(m_home.path()));
}

void TestPeltarSplashWindow::onlyTheExactColourIsCutOut()
{
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(QColor(198, 53, 53));
    // One step off in a single channel is enough to keep a pixel: (198, 53, 54) and (197, 53, 53)
    // stay, while (198, 53, 53) is cut out.
    image.setPixelColor(1, 1, QColor(198, 53, 54));
    image.setPixelColor(2, 1, QColor(0, 0, 0));
    image.setPixelColor(3, 2, QColor(197, 53, 53));
    const QRegion shape = PeltarSplashWindow::shapeOf(image);
    QVERIFY(shape.contains(QPoint(1, 1)));
    QVERIFY(shape.contains(QPoint(2, 1)));
    QVERIFY(shape.contains(QPoint(3, 2)));
    QVERIFY(!shape.contains(QPoint(0, 0)));
    QVERIFY(!shape.contains(QPoint(0, 1)));
    // The kept pixels span x 1 to 3 and y 1 to 2, which makes a 3 by 2 rectangle.
    QCOMPARE(shape.boundingRect(), QRect(1, 1, 3, 2));

    QImage opaque(5, 5, QImage::Format_RGB888);
    opaque.fill(Qt::white);
    QCOMPARE(PeltarSplashWindow::shapeOf(opaque), QRegion(0, 0, 5, 5));
}

void TestPeltarSplashWindow::layout()
{
    PeltarSplashWindow splash(false);
    QCOMPARE(splash.size(), QSize(432, 334));
    QCOMPARE(splash.windowTitle(), QStringLiteral("Vantrel - Peltar"));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // 28 + 385 = 413 and 284 + 5 = 289, so the bar fits in the 432 by 334 window.
    QCOMPARE(splash.progressBar()->geometry(), QRect(28, 284, 385, 5));
    QCOMPARE(splash.progressBar()->maximum(), 3);
    QCOMPARE(splash.progressBar()->value(), 1);
    // The bar lies inside the window's shape.
    QVERIFY(splash.mask().contains(splash.progressBar()->geometry()));
}

void TestPeltarSplashWindow::escapeCloses()
{
    PeltarSplashWindow splash(false);
    // The widget counts as visible without a window coming up on the screen, which is all the
    // isVisible checks need.
    splash.setAttribute(Qt::WA_DontShowOnScreen);
    splash.show();
    QTest::keyClick(&splash, Qt::Key_A);
    QVERIFY(splash.isVisible());
    QTest::keyClick(&splash, Qt::Key_Escape);
    QVERIFY(!splash.isVisible());
}

void TestPeltarSplashWindow::dragsWithButtonOne()
{
    PeltarSplashWindow splash(false);
    splash.move(100, 100);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const QPoint start = splash.pos();
    const QPoint grab(50, 40);
    QMouseEvent press(QEvent::MouseButtonPress, grab, splash.mapToGlobal(grab), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&splash, &press);
    // Worked out before the window moves, so it stays a fixed screen point 30, 20 away from the
    // grab.
    const QPoint to = splash.mapToGlobal(grab) + QPoint(30, 20);
    QMouseEvent drag(QEvent::MouseMove, grab + QPoint(30, 20), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splash, &drag);
    QCOMPARE(splash.pos(), start + QPoint(30, 20));
    // Only the right button is held, so this move must leave the window where it is.
    QMouseEvent other(QEvent::MouseMove, grab, to + QPoint(40, 40), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&splash, &other);
    QCOMPARE(splash.pos(), start + QPoint(30, 20));
}

void TestPeltarSplashWindow::startupShowsProgressAndHandsOver()
{
    CertManager::ensureSettingsFolder();
    SettingsStore store(CertManager::settingsFolder(), std::make_shared<NoSecrets>());
    MorrickMainApp::settingsStore = &store;

    auto *splash = new PeltarSplashWindow;
    // The splash goes away by itself after the hand-over; the guarded pointer turns null when it
    // does.
    QPointer<PeltarSplashWindow> alive(splash);
    QList<int> values;
    // Connected before show so that no step is missed; the bar starts at 1, so only 2 and 3 are
    // reported.
    connect(splash->progressBar(), &QProgressBar::valueChanged, this, [&](int value) { values << value; });
    splash->show();
    QTRY_VERIFY(MorrickMainApp::mainShell);
    QCOMPARE(values, (QList<int>{2, 3}));
    QTRY_VERIFY(!alive);
    QVERIFY(MorrickMainApp::mainShell->isVisible());
    MorrickMainApp::mainShell->close();
    QTRY_VERIFY(!MorrickMainApp::mainShell);
    store.waitForSaves();
    MorrickMainApp::settingsStore = nullptr;
}

void TestPeltarSplashWindow::aSplashThatNeverPaintsStillStartsTheProgram()
{
    CertManager::ensureSettingsFolder();
    SettingsStore store(CertManager::settingsFolder(), std::make_shared<NoSecrets>());
    MorrickMainApp::settingsStore = &store;
    // Closed before it was ever shown, so it never paints.
    delete new PeltarSplashWindow;
    // Allows twice the usual five seconds for a start that no paint event sets off.
    QTRY_VERIFY_WITH_TIMEOUT(MorrickMainApp::mainShell, 10000);
    QVERIFY(MorrickMainApp::mainShell->isVisible());
    MorrickMainApp::mainShell->close();
    QTRY_VERIFY(!MorrickMainApp::mainShell);
    store.waitForSaves();
    MorrickMainApp::settingsStore = nullptr;
}

QTEST_MAIN(TestPeltarSplashWindow)
#include "tst_PeltarSplashWindow.moc"
