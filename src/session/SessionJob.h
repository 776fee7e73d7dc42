#pragma once

#include <QObject>

// What a session needs of a running job: to halt it and to wait for its
// worker before the connection goes. The job frame implements it.
class SessionJob : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Stops the job and wakes a worker waiting for the server. Any thread.
    virtual void halt() = 0;
    // User-interface thread: whether the worker still runs, and waiting for
    // it once it no longer does.
    virtual bool isWorkerRunning() const = 0;
    virtual void joinWorker() = 0;
};
