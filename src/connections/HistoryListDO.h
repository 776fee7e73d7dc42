#pragma once

#include "connections/SqlHistoryDO.h"

#include <QList>

// The SQL history file's one root object (the class "dos.HistoryDO"): the
// history rows, most recent first.
class HistoryListDO
{
public:
    QList<SqlHistoryDO> sqlHistoryList;

    static JavaClassDescPtr javaClass();
    JavaRef toJava() const;
    static HistoryListDO fromJava(const JavaRef &object);
};
