#pragma once

#include <QList>
#include <QString>

// The status object an error report is built on: severity, the reporting
// plug-in's identifier, a code, the message, the text form of the exception
// behind it, and child statuses.
struct ErrorStatus
{
    enum Severity : int { Ok = 0, Info = 1, Warning = 2, Error = 4, Cancel = 8 };

    int severity = Error;
    QString pluginId = QStringLiteral("Plug12");
    int code = 0;
    QString message;
    QString exceptionText; // empty: the status carries no exception
    QList<ErrorStatus> children;

    // The convention for every failure report: severity error, "Plug12", code 0.
    static ErrorStatus error(const QString &message, const QString &exceptionText)
    {
        ErrorStatus status;
        status.message = message;
        status.exceptionText = exceptionText;
        return status;
    }

    bool matches(int severityMask) const
    {
        if (severity & severityMask)
            return true;
        for (const ErrorStatus &child : children)
            if (child.matches(severityMask))
                return true;
        return false;
    }
};
