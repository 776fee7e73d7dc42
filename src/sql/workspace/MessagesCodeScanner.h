#pragma once

#include "sql/workspace/CColorManager.h"
#include "sql/workspace/RuleBasedScanner.h"

#include <QStringList>

// Colours the ordinary text of a message pane: quoted text, "--" comments and
// the status and command words; everything else keeps the default colour.
class MessagesCodeScanner : public RuleBasedScanner
{
public:
    explicit MessagesCodeScanner(const CColorManager &manager);

    static const QStringList &constantWords();

private:
    void createRules();

    const CColorManager &fColorManager;
};
