/*
 * Assembles the scanners of one pane around a shared colour manager. Only the scanner for ordinary
 * text depends on the kind; comments and quoted text are coloured alike in both.
 */
#include "sql/workspace/CTextTools.h"

#include "sql/workspace/CCodeScanner.h"
#include "sql/workspace/ICColorConstants.h"
#include "sql/workspace/MessagesCodeScanner.h"

namespace {

std::unique_ptr<RuleBasedScanner> codeScanner(CTextTools::Kind kind, const CColorManager &manager)
{
    if (kind == CTextTools::Kind::Messages)
        return std::make_unique<MessagesCodeScanner>(manager);
    return std::make_unique<CCodeScanner>(manager);
}

} // namespace

// Members are initialised in the order of their declaration, so fColorManager must stay declared
// before the scanners, which read their colours from it while being built.
CTextTools::CTextTools(Kind kind) :
    fCodeScanner(codeScanner(kind, fColorManager)),
    fMultilineCommentScanner(fColorManager, ICColorConstants::C_MULTI_LINE_COMMENT),
    fSinglelineCommentScanner(fColorManager, ICColorConstants::C_SINGLE_LINE_COMMENT),
    fStringScanner(fColorManager, ICColorConstants::C_STRING)
{
}
