/*
 * Returns the token when the next character passes isRuleChar; otherwise it puts the character
 * back, leaving the scanner where it was, and answers undefined.
 */
#pragma once

#include "sql/workspace/IRule.h"

// One character of a fixed set.
class SingleCharRule : public IRule
{
public:
    explicit SingleCharRule(Token token) : token(std::move(token)) {}

    Token evaluate(ICharacterScanner &scanner) override
    {
        if (isRuleChar(scanner.read()))
            return token;
        scanner.unread();
        return Token::undefined();
    }

protected:
    virtual bool isRuleChar(int c) const = 0;

    Token token;
};
