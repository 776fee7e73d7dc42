#pragma once

#include "sql/workspace/CColorManager.h"
#include "sql/workspace/RuleBasedScanner.h"

// Colours a whole comment partition in one colour.
class CCommentScanner : public RuleBasedScanner
{
public:
    CCommentScanner(const CColorManager &manager, const QString &colorKey);
};
