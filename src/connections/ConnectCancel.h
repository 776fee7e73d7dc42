#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// The Cancel of a connect window, for the open that runs meanwhile on a
// worker: cancel() runs what ends each blocking step under way (the TCP
// connect, the TLS handshake, the bind each register theirs), and every
// later step finds the open cancelled. Once the open is over (finish()),
// cancel() touches nothing of it: its connection may belong to a session.
class ConnectCancel
{
public:
    // Any thread.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    const std::atomic<bool> &flag() const { return m_cancelled; }

    // abort ends a step under way, from the thread that cancels; it runs at
    // once when the open is cancelled already. It must be safe to call
    // once what it ends is gone.
    void onCancel(std::function<void()> abort);
    void finish();

    static QString cancelledText();

private:
    std::atomic<bool> m_cancelled{false};
    std::mutex m_lock;
    bool m_finished = false;
    std::vector<std::function<void()>> m_aborts;
};
