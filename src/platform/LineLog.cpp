/*
 * Builds the timestamped text of log lines from one clock shared by the whole process, which
 * setClock can replace and a mutex guards.
 */
#include "platform/LineLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex clockLock;
std::function<QDateTime()> clockSource;

} // namespace

QString LineLog::timestampPrefix()
{
    return QLatin1Char('|') + now().toString(QStringLiteral("MM-dd-yy-HH:mm:ss")) + QStringLiteral("|  ");
}

QString LineLog::errorLine(const QString &message)
{
    return timestampPrefix() + QStringLiteral("Error: ") + message + QLatin1Char('\n');
}

QDateTime LineLog::now()
{
    std::function<QDateTime()> clock;
    {
        // Only the copy is made under the lock; the clock runs outside it, so it may itself call
        // setClock without a deadlock. An empty function means the system time.
        QMutexLocker locker(&clockLock);
        clock = clockSource;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

void LineLog::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker locker(&clockLock);
    clockSource = std::move(clock);
}
