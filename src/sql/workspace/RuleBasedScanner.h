#pragma once

#include "sql/workspace/ICharacterScanner.h"
#include "sql/workspace/IRule.h"
#include "sql/workspace/ITokenScanner.h"

#include <memory>
#include <vector>

// Tries its rules in order at each position of the range; the first rule that
// matches gives the token, and when none does one character gets the default
// return token. Reading past the range returns EOF_CHAR and still moves the
// position, so a rule steps back over exactly as many characters as it read.
class RuleBasedScanner : public ITokenScanner, public ICharacterScanner
{
public:
    RuleBasedScanner() = default;
    RuleBasedScanner(const RuleBasedScanner &) = delete;
    RuleBasedScanner &operator=(const RuleBasedScanner &) = delete;

    void setRules(std::vector<std::unique_ptr<IRule>> rules) { fRules = std::move(rules); }
    void setDefaultReturnToken(Token token) { fDefaultReturnToken = std::move(token); }

    void setRange(const QString &document, int offset, int length) override;
    Token nextToken() override;
    int getTokenOffset() const override { return fTokenOffset; }
    int getTokenLength() const override;

    int read() override;
    void unread() override;
    int getColumn() const override;
    const QStringList &getLegalLineDelimiters() const override;

protected:
    const QString *fDocument = nullptr;
    int fOffset = 0;
    int fRangeEnd = 0;
    int fTokenOffset = 0;
    Token fDefaultReturnToken;

private:
    std::vector<std::unique_ptr<IRule>> fRules;
};
