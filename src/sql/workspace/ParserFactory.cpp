#include "sql/workspace/ParserFactory.h"

const KeywordSets::WordSet &ParserFactory::getKeywordSet(KeywordSetKey key, ParserLanguage language)
{
    // KeywordSets builds its registry on the first lookup.
    return KeywordSets::getKeywords(key, language);
}
