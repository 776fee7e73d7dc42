#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

class BackgroundJob;

// The request a view waits for (an entry read, a dialog's write): a newer
// request of the same view abandons it, and so does the view going, since
// this object is the view's child. Only the latest request's answer is
// shown: a click on entry B after entry A shows B, never A late.
class LatestRequest : public QObject
{
    Q_OBJECT
public:
    explicit LatestRequest(QObject *view);
    ~LatestRequest() override;

    // job is the view's request from now on; the previous one is abandoned.
    void replace(BackgroundJob *job);
    bool isLatest(const BackgroundJob *job) const;
    // Whether the latest request still runs: until its answer was shown (or
    // dropped) and its job has gone.
    bool isWaiting() const;
    // Abandons the latest request; its answer is never shown.
    void abandon();
    // Runs then once the latest request's answer is shown (at once when
    // none runs); dropped when that request is abandoned or ends without
    // an answer.
    void whenAnswered(std::function<void()> then);
    // The request's job, right after its answer was shown.
    void answered(const BackgroundJob *job);

private:
    QPointer<BackgroundJob> m_job;
    QList<std::pair<QPointer<BackgroundJob>, std::function<void()>>> m_waiting;
};
