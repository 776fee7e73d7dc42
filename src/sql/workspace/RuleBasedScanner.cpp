/*
 * Drives the rules over a range of the document through one shared position, fOffset, which read
 * and unread move and nextToken uses as the start of each token. This works only while a rule that
 * fails leaves fOffset where it found it.
 */
#include "sql/workspace/RuleBasedScanner.h"

#include <algorithm>

void RuleBasedScanner::setRange(const QString &document, int offset, int length)
{
    fDocument = &document;
    // Clamping the offset first bounds the length by what remains: in a text of 10 characters,
    // offset 8 with length 5 gives the range 8 to 10.
    fOffset = std::clamp(offset, 0, int(document.size()));
    fRangeEnd = fOffset + std::clamp(length, 0, int(document.size()) - fOffset);
    fTokenOffset = fOffset;
}

Token RuleBasedScanner::nextToken()
{
    fTokenOffset = fOffset;
    for (const auto &rule : fRules) {
        Token token = rule->evaluate(*this);
        if (!token.isUndefined())
            return token;
    }
    if (read() == EOF_CHAR)
        return Token::eof();
    return fDefaultReturnToken;
}

int RuleBasedScanner::getTokenLength() const
{
    // A rule that matched up to the end has also read EOF_CHAR: from 4 with the range ending at
    // 10, fOffset is 11 and the length is still 6.
    return std::min(fOffset, fRangeEnd) - fTokenOffset;
}

int RuleBasedScanner::read()
{
    const int offset = fOffset++;
    if (!fDocument || offset >= fRangeEnd)
        return EOF_CHAR;
    return fDocument->at(offset).unicode();
}

void RuleBasedScanner::unread()
{
    --fOffset;
}

int RuleBasedScanner::getColumn() const
{
    if (!fDocument)
        return -1;
    // The column counts from the line's start in the document, even when that lies before the
    // range.
    return columnOf(*fDocument, std::min(fOffset, fRangeEnd));
}

const QStringList &RuleBasedScanner::getLegalLineDelimiters() const
{
    return defaultLineDelimiters();
}
