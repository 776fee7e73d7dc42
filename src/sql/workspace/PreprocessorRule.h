#pragma once

#include "sql/workspace/WordRule.h"

// A directive at the start of a line: optional white space, then "#" (or its
// digraph "%:" or trigraph "??="), optional white space and a word. The token
// covers the line from column 0 to the end of the word: the one registered for
// "#" and the word, else the rule's default token.
class PreprocessorRule : public WordRule
{
public:
    explicit PreprocessorRule(Token defaultToken) : WordRule(std::move(defaultToken)) {}

    Token evaluate(ICharacterScanner &scanner) override;

private:
    QString fBuffer;
};
