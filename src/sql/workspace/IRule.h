#pragma once

#include "sql/workspace/ICharacterScanner.h"
#include "sql/workspace/Token.h"

// One colouring rule: at the scanner's position it either reads a token and
// returns it, or steps back over what it read and returns an undefined token.
class IRule
{
public:
    virtual ~IRule() = default;
    virtual Token evaluate(ICharacterScanner &scanner) = 0;
};
