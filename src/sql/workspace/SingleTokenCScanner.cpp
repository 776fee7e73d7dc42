/*
 * Gives a whole range one colour: setRange fixes the bounds, the first nextToken consumes
 * everything up to the end, and the next call answers end of file.
 */
#include "sql/workspace/SingleTokenCScanner.h"

#include "sql/workspace/ICColorConstants.h"
#include "sql/workspace/TextAttribute.h"

SingleTokenCScanner::SingleTokenCScanner(const CColorManager &manager, const QString &property)
{
    setDefaultReturnToken(TextAttribute(manager.getColor(property),
                                        manager.getColor(ICColorConstants::C_STRING_BACKGROUND),
                                        TextAttribute::NORMAL)
                              .asToken());
}

void SingleTokenCScanner::setRange(const QString &document, int offset, int length)
{
    RuleBasedScanner::setRange(document, offset, length);
    position = offset;
    end = offset + length;
    size = length;
}

Token SingleTokenCScanner::nextToken()
{
    fTokenOffset = position;
    // An empty range goes straight to end of file, so no zero-length token is handed out.
    if (position < end) {
        size = end - position;
        position = end;
        return fDefaultReturnToken;
    }
    return Token::eof();
}
