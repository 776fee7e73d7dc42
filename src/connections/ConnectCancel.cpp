#include "connections/ConnectCancel.h"

void ConnectCancel::cancel()
{
    std::vector<std::function<void()>> aborts;
    {
        std::lock_guard guard(m_lock);
        if (m_finished)
            return;
        m_cancelled = true;
        aborts.swap(m_aborts);
    }
    for (const std::function<void()> &abort : aborts)
        abort();
}

void ConnectCancel::onCancel(std::function<void()> abort)
{
    {
        std::lock_guard guard(m_lock);
        if (m_finished)
            return;
        if (!m_cancelled) {
            m_aborts.push_back(std::move(abort));
            return;
        }
    }
    abort();
}

void ConnectCancel::finish()
{
    std::lock_guard guard(m_lock);
    m_finished = true;
    m_aborts.clear();
}

QString ConnectCancel::cancelledText()
{
    return QStringLiteral("The connection was cancelled");
}
