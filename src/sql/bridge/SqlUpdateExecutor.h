#pragma once

#include "sql/bridge/SqlRunCounts.h"

#include <QString>

class SqlUpdateParser;

// Finds the entries an UPDATE selects, records the statement in the SQL
// history and hands entries and modifications to the confirmation run, which
// applies them and counts here.
class SqlUpdateExecutor : public SqlRunCounts
{
public:
    // The SQL workspace's form: the search level and maximum of the tab; the
    // history text is the statement as the user ran it. 1 when the
    // confirmation was shown, -1 when nothing matched.
    int executeUpdate(const SqlUpdateParser &statement, int scope, const QString &historyText, int maximum);
    // The statement's own scope and the connection's size limit; no history row.
    int executeUpdate(const SqlUpdateParser &statement);
};
