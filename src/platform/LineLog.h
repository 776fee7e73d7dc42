#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

// Somewhere a session's operation lines go. Error reporting writes to it
// without knowing what keeps the lines (the session log, with its file and
// console views). log() may be called from any thread.
class LineLog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void log(const QString &text) = 0;

    // "|MM-dd-yy-HH:mm:ss|  " for the current local time.
    static QString timestampPrefix();
    // The log's line of a failure: the time, "Error: " and the message.
    static QString errorLine(const QString &message);
    // The local time now; where it comes from can be fixed (tests).
    static QDateTime now();
    static void setClock(std::function<QDateTime()> clock);
};
