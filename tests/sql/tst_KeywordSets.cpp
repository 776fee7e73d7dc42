/*
 * Pins the exact content and iteration order of the keyword sets and of the word lists in
 * SqlKeywordTable. Sets are fetched by key and language through ParserFactory::getKeywordSet or
 * KeywordSets::getKeywords, and both ways lead to one shared object. A small helper copies a set
 * into a list, so that order is compared along with content. No test changes a set, so the tests
 * can run in any order. Adding, removing or respelling a word in a checked list means changing the
 * expected list here too.
 */
#include "sql/workspace/KeywordSets.h"
#include "sql/workspace/ParserFactory.h"
#include "sql/workspace/SqlKeywordTable.h"

#include <QtTest>

namespace {

// Copies the set from its begin to its end, so the list keeps the set's own iteration order, and
// QCOMPARE can name the first index that differs. The language is fixed to C, because the KEYWORDS
// set is empty for CPP.
QStringList listOf(KeywordSetKey key)
{
    const auto &set = ParserFactory::getKeywordSet(key, ParserLanguage::C);
    return QStringList(set.begin(), set.end());
}

} // namespace

class tst_KeywordSets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected words stand in ascending character order, which puts '(' and '_' before
    // letters: "end", "end_exec", "enum". A new word has to go in at its sorted place, and the
    // count below has to grow with it.
    void reservedWordsInIterationOrder()
    {
        // clang-format off
        const QStringList expected{
            "absolute", "action", "add", "admin", "after", "aggregate", "alias", "all", "allocate",
            "alter", "any", "are", "array", "as", "asc", "asm", "assertion", "at", "authorization",
            "auto", "basescope", "before", "begin", "binary", "bit", "blob", "boolean", "both",
            "breadth", "break", "by", "call", "cascade", "cascaded", "case", "cast", "catalog", "char",
            "character", "check", "class", "clob", "close", "collate", "collation", "column", "commit",
            "completion", "connect", "connection", "const", "constraint", "constraints", "constructor",
            "continue", "corresponding", "count(*)", "create", "cross", "cube", "current",
            "current_date", "current_path", "current_role", "current_time", "current_timestamp",
            "current_user", "cursor", "cycle", "data", "date", "day", "deallocate", "dec", "decimal",
            "declare", "default", "deferrable", "deferred", "delete", "depth", "deref", "desc",
            "describe", "descriptor", "destroy", "destructor", "deterministic", "diagnostics",
            "dictionary", "disconnect", "distinct", "do", "domain", "double ", "drop", "dynamic",
            "each", "else", "end", "end_exec", "enum", "equals", "escape", "every", "except",
            "exception", "exec", "execute", "extern", "external", "false", "fetch", "first", "float",
            "for", "foreign", "found", "free", "from", "full", "function", "general", "get", "global",
            "go", "goto", "grant", "group", "grouping", "having", "host", "hour", "identity", "if",
            "ignore", "immediate", "in", "indicator", "initialize", "initially", "inline", "inner",
            "inout", "input", "insert", "int", "integer", "intersect", "interval", "into", "isolation",
            "iterate", "join", "key", "language", "large", "last", "lateral", "leading", "left", "less",
            "level", "like", "limit", "local", "localtime", "localtimestamp", "locator", "map", "match",
            "minute", "modifies", "modify", "module", "month", "names", "national", "natural", "nchar",
            "nclob", "new", "next", "no", "none", "not", "null", "numeric", "object", "of", "off",
            "old", "on", "onelevelscope", "only", "open", "operation", "option", "order", "ordinality",
            "out", "outer", "output", "pad", "parameter", "parameters", "partial", "path", "postfix",
            "precision", "prefix", "preorder", "prepare", "preserve", "primary", "prior", "privileges",
            "procedure", "public", "read", "reads", "real", "recursive", "ref", "references",
            "referencing", "register", "relative", "restrict", "result", "return", "returns", "revoke",
            "right", "role", "rollback", "rollup", "routine", "row", "rows", "savepoint", "schema",
            "scope", "scroll", "search", "second", "section", "select", "sequence", "session",
            "session_user", "set", "sets", "size", "sizeof", "smallint", "some", "space", "specific",
            "specifictype", "sql", "sqlexception", "sqlstate", "sqlwarning", "start", "state",
            "statement", "static", "struct", "structure", "subtreescope", "switch", "system_user",
            "table", "temporary", "terminate", "than", "then", "time", "timestamp", "timezone_hour",
            "timezone_minute", "to", "trailing", "transaction", "translation", "treat", "trigger",
            "true", "typedef", "under", "union", "unique", "unknown", "unnest", "update", "usage",
            "user", "using", "value", "values", "varchar", "variable", "varying", "view", "volatile",
            "when", "whenever", "where", "while", "with", "without", "work", "write", "year", "zone"
        };
        // clang-format on
        const QStringList words = listOf(KeywordSetKey::KEYWORDS);
        // The count goes first, because a failed QCOMPARE leaves the function: a lost or extra
        // word then shows up as a plain number before the long lists are compared.
        QCOMPARE(words.size(), 316);
        QCOMPARE(words, expected);
        // Words are stored in lower case, so an exact search needs its word lowered first:
        // "select" is in the list, "SELECT" is not.
        for (const QString &word : words)
            QCOMPARE(word, word.toLower());
        QVERIFY(!words.contains(QStringLiteral("SELECT")));
        // The list holds this word with a trailing blank, as "double ", and contains() compares
        // whole strings, so the form without the blank is not found here. The TYPES set below has
        // the form without it.
        QVERIFY(!words.contains(QStringLiteral("double")));
    }

    // Character codes decide the order, not the alphabet a reader would expect. '_' is 0x5F and
    // comes before the lower-case letters, so "_Bool" precedes "char". '#' is 0x23 and comes
    // before '_', so "_Pragma" ends the directives. The console commands begin with a capital,
    // unlike the status words above them.
    void theOtherSetsIterateByCharacterCode()
    {
        QCOMPARE(listOf(KeywordSetKey::TYPES),
                 (QStringList{"_Bool", "_Complex", "_Imaginary", "char", "double", "float", "int", "long",
                              "short", "signed", "unsigned", "void"}));
        QCOMPARE(listOf(KeywordSetKey::PP_DIRECTIVE),
                 (QStringList{"#", "#define", "#elif", "#else", "#endif", "#error", "#if", "#ifdef",
                              "#ifndef", "#include", "#line", "#pragma", "#undef", "_Pragma"}));
        QCOMPARE(listOf(KeywordSetKey::ERROR), (QStringList{"error", "exception"}));
        QCOMPARE(listOf(KeywordSetKey::SUCCESSFUL),
                 (QStringList{"processed", "processing", "successful", "successfully"}));
        QCOMPARE(listOf(KeywordSetKey::WARNING), (QStringList{"skipping", "warning"}));
        QCOMPARE(listOf(KeywordSetKey::CONSOLECOMMANDS),
                 (QStringList{"Added", "Connected", "Copied", "Created", "Cut", "Deleted", "Modified",
                              "Moved", "Removed", "Renamed"}));
    }

    // QCOMPARE is given addresses here, so two sets with equal words but separate storage would
    // fail. That matters to code that keeps a reference to a set instead of a copy.
    void lookupsShareOneSetAndIgnoreTheLanguageForStatusWords()
    {
        QCOMPARE(&ParserFactory::getKeywordSet(KeywordSetKey::KEYWORDS, ParserLanguage::C),
                 &KeywordSets::getKeywords(KeywordSetKey::KEYWORDS, ParserLanguage::C));
        // The language makes no difference for ERROR: C and CPP give the very same set.
        QCOMPARE(&KeywordSets::getKeywords(KeywordSetKey::ERROR, ParserLanguage::C),
                 &KeywordSets::getKeywords(KeywordSetKey::ERROR, ParserLanguage::CPP));
        // For KEYWORDS the language does count. CPP gives an empty set, not the C words and not a
        // failure, so a caller has to cope with finding nothing.
        QVERIFY(KeywordSets::getKeywords(KeywordSetKey::KEYWORDS, ParserLanguage::CPP).empty());
        // The numeric values of these keys are fixed by the test; moving an enumerator so that its
        // number changes fails here.
        QCOMPARE(getEnumValue(KeywordSetKey::KEYWORDS), 12);
        QCOMPARE(getEnumValue(KeywordSetKey::CONSOLECOMMANDS), 17);
        QVERIFY(isCPP(ParserLanguage::CPP));
        QVERIFY(!isCPP(ParserLanguage::C));
    }

    // These are ordered lists, not sorted sets, so the order of the entries is part of what is
    // checked. Phrases such as "ORDER BY" and "IS NOT NULL" are single entries, and "COUNT(*)"
    // includes its parentheses. The three scope words are in lower case while the SQL words are in
    // capitals.
    void editorWordLists()
    {
        QCOMPARE(SqlKeywordTable::statementWords(),
                 (QStringList{"SELECT", "COUNT(*)", "UPDATE", "DELETE", "INSERT", "WHERE", "AND", "OR",
                              "ORDER BY", "FROM", "SET", "onelevelscope", "subtreescope", "basescope"}));
        QCOMPARE(SqlKeywordTable::operatorWords(),
                 (QStringList{"*", "=", "LIKE", "NOT", "<", "<=", ">", ">=", "<>", ",", "%", "-=", "(", ")",
                              "IS NULL", "IS NOT NULL"}));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(tst_KeywordSets)
#include "tst_KeywordSets.moc"
