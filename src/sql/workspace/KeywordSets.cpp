/*
 * Builds the word sets of the colouring scanners from literal lists and answers look-ups in them.
 * The first call of getKeywords runs buildRegistry, which fills one Registry through addAll and
 * leaves it in a function-local static. Later calls only pick a member by kind and, for keywords,
 * types and directives, go through forLanguage to the language's set. Callers receive references
 * into this shared object, so it must not be altered or rebuilt once a set has been handed out.
 */
#include "sql/workspace/KeywordSets.h"

#include <map>

namespace {

// Holds the sets in two shapes: maps by language for the words of a language, and single sets for
// the words of messages, where the language passed in plays no part.
struct Registry {
    std::map<ParserLanguage, KeywordSets::WordSet> keywords;
    std::map<ParserLanguage, KeywordSets::WordSet> types;
    std::map<ParserLanguage, KeywordSets::WordSet> directives;
    KeywordSets::WordSet error;
    KeywordSets::WordSet successful;
    KeywordSets::WordSet warning;
    KeywordSets::WordSet consoleCommands;
};

// Reads each word as Latin-1, one character per byte, so ASCII words arrive unchanged while a
// multi-byte character would be split. The set drops a repeated word, so the lists may overlap.
void addAll(KeywordSets::WordSet &set, std::initializer_list<const char *> words)
{
    for (const char *word : words)
        set.insert(QString::fromLatin1(word));
}

// Fills only the ParserLanguage::C entry of each map; a look-up for CPP finds no entry and gets
// the empty set from forLanguage.
Registry buildRegistry()
{
    Registry registry;

    // "char", "float" and "int" end up both here and in the types set, so a scanner that registers
    // both sets has to settle which token they get.
    KeywordSets::WordSet keywords;
    // The C words come first; ten of them are SQL words as well and are held once.
    addAll(keywords,
           {"asm",    "auto",   "break",  "case",   "const",   "continue", "default",  "do",     "else",
            "enum",   "extern", "for",    "goto",   "if",      "inline",   "register", "return", "restrict",
            "sizeof", "static", "struct", "switch", "typedef", "union",    "volatile", "while"});
    // The SQL reserved words, then the bridge's scope words. "double " has always
    // carried its blank, so the word "double" is coloured as a type only.
    // clang-format off
    addAll(keywords, {
        "absolute", "action", "add", "admin", "after", "aggregate", "alias", "all", "allocate",
        "alter", "any", "are", "array", "as", "asc", "assertion", "at", "authorization", "before",
        "begin", "binary", "bit", "blob", "boolean", "both", "breadth", "by", "call", "cascade",
        "cascaded", "case", "cast", "catalog", "char", "character", "check", "class", "clob",
        "close", "collate", "collation", "column", "commit", "completion", "connect", "connection",
        "constraint", "constraints", "constructor", "continue", "corresponding", "create", "cross",
        "cube", "current", "current_date", "current_path", "current_role", "current_time",
        "current_timestamp", "current_user", "cursor", "cycle", "data", "date", "day", "deallocate",
        "dec", "decimal", "declare", "default", "deferrable", "deferred", "delete", "depth",
        "deref", "desc", "describe", "descriptor", "destroy", "destructor", "deterministic",
        "diagnostics", "dictionary", "disconnect", "distinct", "domain", "double ", "drop",
        "dynamic", "each", "else", "end", "end_exec", "equals", "escape", "every", "except",
        "exception", "exec", "execute", "external", "false", "fetch", "first", "float", "for",
        "foreign", "found", "free", "from", "full", "function", "general", "get", "global", "go",
        "goto", "grant", "group", "grouping", "having", "host", "hour", "identity", "ignore",
        "immediate", "in", "indicator", "initialize", "initially", "inner", "inout", "input",
        "insert", "int", "integer", "intersect", "interval", "into", "isolation", "iterate", "join",
        "key", "language", "large", "last", "lateral", "leading", "left", "less", "level", "like",
        "limit", "local", "localtime", "localtimestamp", "locator", "map", "match", "minute",
        "modifies", "modify", "module", "month", "names", "national", "natural", "nchar", "nclob",
        "new", "next", "no", "none", "not", "null", "numeric", "object", "of", "off", "old", "on",
        "only", "open", "operation", "option", "order", "ordinality", "out", "outer", "output",
        "pad", "parameter", "parameters", "partial", "path", "postfix", "precision", "prefix",
        "preorder", "prepare", "preserve", "primary", "prior", "privileges", "procedure", "public",
        "read", "reads", "real", "recursive", "ref", "references", "referencing", "relative",
        "restrict", "result", "return", "returns", "revoke", "right", "role", "rollback", "rollup",
        "routine", "row", "rows", "savepoint", "schema", "scope", "scroll", "search", "second",
        "section", "select", "sequence", "session", "session_user", "set", "sets", "size",
        "smallint", "some", "space", "specific", "specifictype", "sql", "sqlexception", "sqlstate",
        "sqlwarning", "start", "state", "statement", "static", "structure", "system_user", "table",
        "temporary", "terminate", "than", "then", "time", "timestamp", "timezone_hour",
        "timezone_minute", "to", "trailing", "transaction", "translation", "treat", "trigger",
        "true", "under", "union", "unique", "unknown", "unnest", "update", "usage", "user", "using",
        "value", "values", "varchar", "variable", "varying", "view", "when", "whenever", "where",
        "with", "without", "work", "write", "year", "zone", "onelevelscope", "subtreescope",
        "basescope"});
    // clang-format on
    addAll(keywords, {"count(*)"});
    // The local set is moved into the map, not copied, and must not be read after this.
    registry.keywords.emplace(ParserLanguage::C, std::move(keywords));

    KeywordSets::WordSet types;
    addAll(types, {"char", "double", "float", "int", "long", "short", "signed", "unsigned", "void", "_Bool",
                   "_Complex", "_Imaginary"});
    registry.types.emplace(ParserLanguage::C, std::move(types));

    KeywordSets::WordSet directives;
    // PreprocessorRule puts "#" in front of the word it reads, so directives are stored with the
    // sign and without a blank: "#  define" in a text is looked up as "#define". The bare "#" is
    // what that rule looks up when the range ends after the sign.
    addAll(directives, {"#", "#define", "#undef", "#if", "#ifdef", "#ifndef", "#else", "#endif", "#include",
                        "#line", "#error", "#pragma", "#elif", "_Pragma"});
    registry.directives.emplace(ParserLanguage::C, std::move(directives));

    // The four message sets from here on have no word in common, so the order in which a scanner
    // registers them does not decide a word's colour.
    addAll(registry.error, {"error", "exception"});
    addAll(registry.successful, {"successful", "successfully", "processed", "processing"});
    addAll(registry.warning, {"warning", "skipping"});
    // Sets compare exact text: "Copied" is in this one, "copied" is not.
    addAll(registry.consoleCommands, {"Copied", "Deleted", "Moved", "Modified", "Cut", "Connected", "Created",
                                      "Renamed", "Added", "Removed"});
    return registry;
}

// Uses find because a missing language must not add an entry to the table. The result refers into
// the table, which therefore has to outlive it, as the static registry does.
const KeywordSets::WordSet &forLanguage(const std::map<ParserLanguage, KeywordSets::WordSet> &table,
                                        ParserLanguage language)
{
    // Static, so that the reference returned for a missing language stays valid after the call.
    static const KeywordSets::WordSet empty;
    const auto found = table.find(language);
    return found == table.end() ? empty : found->second;
}

} // namespace

const KeywordSets::WordSet &KeywordSets::getKeywords(KeywordSetKey key, ParserLanguage language)
{
    // A local static is initialised once even when several threads make the first call together,
    // and the later reads need no lock because nothing changes it.
    static const Registry registry = buildRegistry();
    switch (key) {
    case KeywordSetKey::KEYWORDS:
        return forLanguage(registry.keywords, language);
    case KeywordSetKey::TYPES:
        return forLanguage(registry.types, language);
    case KeywordSetKey::PP_DIRECTIVE:
        return forLanguage(registry.directives, language);
    case KeywordSetKey::ERROR:
        return registry.error;
    case KeywordSetKey::SUCCESSFUL:
        return registry.successful;
    case KeywordSetKey::WARNING:
        return registry.warning;
    case KeywordSetKey::CONSOLECOMMANDS:
        return registry.consoleCommands;
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. The switch has
    // no default, so a compiler can warn when a new kind is left without a case.
    static const WordSet none;
    return none;
}
