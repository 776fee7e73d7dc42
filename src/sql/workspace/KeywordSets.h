#pragma once

#include "sql/workspace/KeywordSetKey.h"
#include "sql/workspace/ParserLanguage.h"

#include <QString>

#include <set>

// The fixed word sets the SQL and message colouring scanners register. Each set
// iterates its words in ascending order of their UTF-16 code units; all sets
// are built once, on first use, and only read afterwards.
class KeywordSets
{
public:
    using WordSet = std::set<QString>;

    KeywordSets() = delete;

    // The per-language kinds answer the language's set (an empty set for a
    // language without one, which no caller asks for); the status and command
    // kinds have one set for every language. Repeated calls return the same
    // set object.
    static const WordSet &getKeywords(KeywordSetKey key, ParserLanguage language);
};
