#pragma once

#include "platform/JavaObject.h"

#include <QString>

// One row of the SQL history (the class "sql.HistoryDO" of the history file).
class SqlHistoryDO
{
public:
    SqlHistoryDO() = default;
    SqlHistoryDO(const QString &dateAndTime, const QString &connectionName, const QString &sqlText,
                 const QString &results, const QString &status)
        : dateAndTime(dateAndTime), connectionName(connectionName), sqlText(sqlText), results(results), status(status)
    {
    }

    QString dateAndTime;
    QString connectionName;
    QString sqlText;
    QString results;   // for a SELECT: the count and " item(s) displayed"
    QString status;

    bool operator==(const SqlHistoryDO &other) const = default;

    static JavaClassDescPtr javaClass();
    JavaRef toJava() const;
    static SqlHistoryDO fromJava(const JavaRef &object);
};
