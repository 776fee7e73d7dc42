/*
 * Keeps a guarded pointer to a view's newest job, halts the job it replaces, and holds callbacks
 * until that job's answer is shown.
 */
#include "session/LatestRequest.h"

#include "session/BackgroundJob.h"
#include "session/SessionLog.h"

LatestRequest::LatestRequest(QObject *view) : QObject(view)
{
}

LatestRequest::~LatestRequest()
{
    abandon();
}

void LatestRequest::replace(BackgroundJob *job)
{
    abandon();
    m_job = job;
}

bool LatestRequest::isLatest(const BackgroundJob *job) const
{
    return job && m_job.data() == job;
}

bool LatestRequest::isWaiting() const
{
    return !m_job.isNull();
}

void LatestRequest::abandon()
{
    if (BackgroundJob *job = m_job.data())
        job->halt();
    m_job = nullptr;
    m_waiting.clear();
}

void LatestRequest::whenAnswered(std::function<void()> then)
{
    if (!isWaiting()) {
        then();
        return;
    }
    m_waiting.append({m_job, std::move(then)});
}

void LatestRequest::answered(const BackgroundJob *job)
{
    // The list is emptied before the callbacks run, so one that calls whenAnswered() or replace()
    // cannot change the list being walked.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &[asked, then] : waiting)
        if (asked.data() == job)
            then();
}
