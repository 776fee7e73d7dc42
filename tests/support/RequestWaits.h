#pragma once

#include "session/LatestRequest.h"

#include <QTest>

// Waits until a view's request (an entry read, a dialog's write) has come
// back and its answer is shown.
inline bool requestDone(const LatestRequest *request, int timeoutMs = 15000)
{
    return request && QTest::qWaitFor([request] { return !request->isWaiting(); }, timeoutMs);
}
