#pragma once

#include "sql/workspace/CColorManager.h"
#include "sql/workspace/CCommentScanner.h"
#include "sql/workspace/FastCPartitionScanner.h"
#include "sql/workspace/SingleTokenCScanner.h"

#include <memory>

// Everything one pane's colouring needs: its own colour manager, the scanner
// of ordinary text (SQL or messages), the partition scanner and the scanners
// of comment and quoted partitions.
class CTextTools
{
public:
    enum class Kind { Sql, Messages };

    explicit CTextTools(Kind kind = Kind::Sql);
    CTextTools(const CTextTools &) = delete;
    CTextTools &operator=(const CTextTools &) = delete;

    CColorManager &getColorManager() { return fColorManager; }
    RuleBasedScanner &getCCodeScanner() { return *fCodeScanner; }
    FastCPartitionScanner &getPartitionScanner() { return fPartitionScanner; }
    RuleBasedScanner &getMultilineCommentScanner() { return fMultilineCommentScanner; }
    RuleBasedScanner &getSinglelineCommentScanner() { return fSinglelineCommentScanner; }
    RuleBasedScanner &getStringScanner() { return fStringScanner; }

private:
    CColorManager fColorManager;
    std::unique_ptr<RuleBasedScanner> fCodeScanner;
    FastCPartitionScanner fPartitionScanner;
    CCommentScanner fMultilineCommentScanner;
    CCommentScanner fSinglelineCommentScanner;
    SingleTokenCScanner fStringScanner;
};
