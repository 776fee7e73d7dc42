#pragma once

class SqlUpdateEntryParser;

// Applies the operations of an UPDATE ENTRY to its entry, or to every entry
// its scope and WHERE clause find.
class SqlUpdateEntryExecutor
{
public:
    // The number of entries modified. Items that do not fit their operation
    // and markers without a value fail before any modification is sent.
    int executeUpdateEntry(const SqlUpdateEntryParser &statement);
};
