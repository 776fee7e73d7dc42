#pragma once

#include "sql/workspace/KeywordSets.h"

// The scanners' one way to the word sets.
class ParserFactory
{
public:
    ParserFactory() = delete;

    static const KeywordSets::WordSet &getKeywordSet(KeywordSetKey key, ParserLanguage language);
};
