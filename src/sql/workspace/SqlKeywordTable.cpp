/*
 * Holds two fixed word lists, each built on the first call of its function and returned by
 * reference, so callers share one list that lasts until the program ends.
 */
#include "sql/workspace/SqlKeywordTable.h"

const QStringList &SqlKeywordTable::statementWords()
{
    // Initialisation of a local static runs once, even with several threads calling. Entries such
    // as "ORDER BY" are one item, blank included.
    static const QStringList words{
        QStringLiteral("SELECT"),       QStringLiteral("COUNT(*)"), QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),       QStringLiteral("INSERT"),   QStringLiteral("WHERE"),
        QStringLiteral("AND"),          QStringLiteral("OR"),       QStringLiteral("ORDER BY"),
        QStringLiteral("FROM"),         QStringLiteral("SET"),      QStringLiteral("onelevelscope"),
        QStringLiteral("subtreescope"), QStringLiteral("basescope")};
    return words;
}

const QStringList &SqlKeywordTable::operatorWords()
{
    // Symbols and whole phrases stand side by side; "IS NOT NULL" is a single entry.
    static const QStringList words{
        QStringLiteral("*"),  QStringLiteral("="),  QStringLiteral("LIKE"),    QStringLiteral("NOT"),
        QStringLiteral("<"),  QStringLiteral("<="), QStringLiteral(">"),       QStringLiteral(">="),
        QStringLiteral("<>"), QStringLiteral(","),  QStringLiteral("%"),       QStringLiteral("-="),
        QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral("IS NULL"), QStringLiteral("IS NOT NULL")};
    return words;
}
