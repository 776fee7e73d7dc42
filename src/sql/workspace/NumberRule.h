#pragma once

#include "sql/workspace/IRule.h"

// A number with an optional sign: decimal digits with a fraction and an
// exponent, or 0x followed by hexadecimal digits. A sign or a point must be
// followed by a digit within the next two characters.
class NumberRule : public IRule
{
public:
    explicit NumberRule(Token token) : token(std::move(token)) {}

    Token evaluate(ICharacterScanner &scanner) override;

protected:
    static bool isNumberStart(int c);
    static bool isHexNumberPart(int c);

    Token token;
};
