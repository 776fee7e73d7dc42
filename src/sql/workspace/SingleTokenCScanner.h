#pragma once

#include "sql/workspace/CColorManager.h"
#include "sql/workspace/RuleBasedScanner.h"

// Colours a whole quoted partition as one token, on the string background.
class SingleTokenCScanner : public RuleBasedScanner
{
public:
    SingleTokenCScanner(const CColorManager &manager, const QString &property);

    void setRange(const QString &document, int offset, int length) override;
    Token nextToken() override;
    int getTokenLength() const override { return size; }

private:
    int position = 0;
    int end = 0;
    int size = 0;
};
