#pragma once

#include "session/LatestRequest.h"
#include "ui/JobProgressWindow.h"

#include <QApplication>
#include <QTest>

// Waits until a view's request (an entry read, a dialog's write) has come
// back and its answer is shown.
inline bool requestDone(const LatestRequest *request, int timeoutMs = 15000)
{
    return request && QTest::qWaitFor([request] { return !request->isWaiting(); }, timeoutMs);
}

// The shown window of the request's job with that title (after its show
// delay), else null.
inline JobProgressWindow *progressWindow(const QString &title)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<JobProgressWindow *>(w); window && window->isVisible()
                                                                  && window->windowTitle() == title)
            return window;
    return nullptr;
}
