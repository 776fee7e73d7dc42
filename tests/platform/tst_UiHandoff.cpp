/*
 * Checks the helpers that pass work between threads: async queues a call for the thread of its
 * context object, sync makes the call there and waits for it, and the worker wrapper stops
 * exceptions from leaving a thread. The test's own thread plays the UI thread, so a queued call
 * runs when that thread turns its event loop, through QTRY_* or processEvents.
 */
#include "platform/UiHandoff.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>

class TestUiHandoff : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void asyncRunsLaterOnTheContextThread();
    void asyncIsDroppedWhenTheContextIsGone();
    void syncFromAWorkerWaitsForTheCall();
    void syncOnTheUiThreadIsADirectCall();
    void exceptionsStopAtTheHandoff();
    void workerBodyCatchesEverything();
};

void TestUiHandoff::asyncRunsLaterOnTheContextThread()
{
    QObject context;
    QThread *ranOn = nullptr;
    std::thread worker([&] { UiHandoff::async(&context, [&] { ranOn = QThread::currentThread(); }); });
    worker.join();
    // join() turned no event loop here, so the call must still be queued; a pointer set by now
    // would mean it ran on the worker.
    QVERIFY(!ranOn);
    QTRY_COMPARE(ranOn, QThread::currentThread());
}

void TestUiHandoff::asyncIsDroppedWhenTheContextIsGone()
{
    bool ran = false;
    auto *context = new QObject;
    UiHandoff::async(context, [&] { ran = true; });
    // The context goes while the call is still queued, before an event is processed.
    delete context;
    QCoreApplication::processEvents();
    QTest::qWait(20);
    QVERIFY(!ran);
    UiHandoff::async(nullptr, [&] { ran = true; });
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

void TestUiHandoff::syncFromAWorkerWaitsForTheCall()
{
    QObject context;
    std::atomic<bool> done{false};
    int value = 0;
    QThread *ranOn = nullptr;
    std::thread worker([&] {
        UiHandoff::sync(&context, [&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        // The call has run by the time sync returns.
        done = value == 42;
    });
    // This wait has to turn the event loop and come before join(): joining first would block this
    // thread while the worker waits in sync for it.
    QTRY_VERIFY(done);
    worker.join();
    QCOMPARE(ranOn, QThread::currentThread());
}

void TestUiHandoff::syncOnTheUiThreadIsADirectCall()
{
    QObject context;
    bool ran = false;
    QVERIFY(UiHandoff::sync(&context, [&] { ran = true; }));
    QVERIFY(ran);
}

void TestUiHandoff::exceptionsStopAtTheHandoff()
{
    QObject context;
    bool after = false;
    UiHandoff::sync(&context, [] { throw std::runtime_error("boom"); });
    UiHandoff::async(&context, [] { throw 42; });
    // Queued behind the throwing call, so it runs only if that exception did not get out into the
    // event loop.
    UiHandoff::async(&context, [&] { after = true; });
    QTRY_VERIFY(after);
}

void TestUiHandoff::workerBodyCatchesEverything()
{
    bool finished = false;
    // An exception that leaves a std::thread's function ends the process through std::terminate,
    // so a leak would stop the whole run.
    std::thread worker([&] {
        UiHandoff::runWorkerBody([] { throw std::logic_error("bad state"); });
        UiHandoff::runWorkerBody([] { throw 7; });
        finished = true;
    });
    worker.join();
    QVERIFY(finished);
    try {
        throw std::out_of_range("index 3");
    } catch (...) {
        const QString text = UiHandoff::exceptionText(std::current_exception());
        QCOMPARE(text, QStringLiteral("std::out_of_range: index 3"));
        QCOMPARE(UiHandoff::exceptionMessage(std::current_exception()), QStringLiteral("index 3"));
    }
}

QTEST_GUILESS_MAIN(TestUiHandoff)
#include "tst_UiHandoff.moc"
