#pragma once

#include <QStringList>

// The two word lists shown beside the SQL editor for putting words into the
// statement text. The colouring scanners do not read them.
class SqlKeywordTable
{
public:
    SqlKeywordTable() = delete;

    static const QStringList &statementWords();
    static const QStringList &operatorWords();
};
