// Feeds arbitrary text to the SQL statement parsers, the WHERE translator and
// the add patterns of table definitions.
// Only the dialect's own failures may come out, and every filter produced
// must have balanced parentheses.
#include "sql/bridge/JdbcLdapConnection.h"
#include "sql/bridge/SqlDeleteParser.h"
#include "sql/bridge/SqlException.h"
#include "sql/bridge/SqlInsertParser.h"
#include "sql/bridge/SqlSelectParser.h"
#include "sql/bridge/SqlSyntaxError.h"
#include "sql/bridge/SqlUpdateEntryParser.h"
#include "sql/bridge/SqlUpdateParser.h"
#include "sql/bridge/TableAddPattern.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

// Checks order as well as count: ")(" has one of each, yet depth drops to -1 at the first
// character and aborts. A statement without a filter passes.
void checkBalanced(const std::optional<QString> &filter)
{
    if (!filter)
        return;
    int depth = 0;
    for (QChar c : *filter) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            std::abort();
    }
    if (depth != 0)
        std::abort();
}

// Swallows just these three exception types. Another type leaves the fuzz entry point uncaught and
// ends the process, which the fuzzer reports as a crash.
void guarded(const std::function<void()> &run)
{
    try {
        run();
    } catch (const SqlException &) {
    } catch (const SqlSyntaxError &) {
    } catch (const SqlFilterTranslationError &) {
    }
}

// Runs one statement from parsing to its search base. When parse() throws, the outer guard skips
// the remaining steps.
void exercise(SqlStatementBase &statement, JdbcLdapConnection &connection, const QString &text)
{
    guarded([&] {
        statement.parse(&connection, text);
        for (int i = 0; i < 4; ++i)
            guarded([&] { statement.setParameter(i, QStringLiteral("v*)(%1\\").arg(i)); });
        checkBalanced(statement.getFilter());
        JdbcLdapConnection::resolveSearchBase(statement);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // Table definitions' add patterns: any text stores without looping.
    AddPatternLevel patterns;
    // All pieces go into one level, so for "a|b|a" the third piece meets the two stored before it.
    for (const QString &piece : text.split(QLatin1Char('|')))
        patterns.store(TableAddPattern::fromText(piece));

    JdbcLdapConnection connection(nullptr);
    connection.setDefaultSearchScope(QStringLiteral("subTreeScope"));
    guarded([&] { checkBalanced(connection.nativeSQL(text)); });

    // Each parser gets the same text whatever its leading keyword, so it also meets statements
    // written for the others.
    SqlSelectParser select;
    exercise(select, connection, text);
    SqlInsertParser insert;
    exercise(insert, connection, text);
    SqlUpdateParser update;
    exercise(update, connection, text);
    SqlUpdateEntryParser updateEntry;
    exercise(updateEntry, connection, text);
    SqlDeleteParser remove;
    exercise(remove, connection, text);
    return 0;
}
