/*
 * Accepts the six bracket characters for the single-character rule it extends; the test c > 0
 * comes first, so a negative value is not narrowed to a character.
 */
#pragma once

#include "sql/workspace/SingleCharRule.h"

#include <QStringView>

class CBraceRule : public SingleCharRule
{
public:
    using SingleCharRule::SingleCharRule;

protected:
    bool isRuleChar(int c) const override
    {
        return c > 0 && QStringView(u"{}[]()").contains(QChar(char16_t(c)));
    }
};
