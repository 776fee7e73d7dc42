#pragma once

#include "sql/workspace/CColorManager.h"
#include "sql/workspace/RuleBasedScanner.h"

#include <QStringList>

// Colours the ordinary text of an SQL pane: quoted text, "--" comments,
// reserved, type and status words (exact spelling first, then ignoring case),
// numbers, operators, brackets and directive lines.
class CCodeScanner : public RuleBasedScanner
{
public:
    explicit CCodeScanner(const CColorManager &manager);

    static const QStringList &constantWords();

private:
    void createRules();

    const CColorManager &fColorManager;
};
