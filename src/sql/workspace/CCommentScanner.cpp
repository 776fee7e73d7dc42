/*
 * Adds no rules and sets only a default token, so a whole range takes the colour that colorKey had
 * at construction.
 */
#include "sql/workspace/CCommentScanner.h"

#include "sql/workspace/TextAttribute.h"

CCommentScanner::CCommentScanner(const CColorManager &manager, const QString &colorKey)
{
    setDefaultReturnToken(
        TextAttribute(manager.getColor(colorKey), QColor(), TextAttribute::NORMAL).asToken());
}
