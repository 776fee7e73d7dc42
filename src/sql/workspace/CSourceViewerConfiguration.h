#pragma once

#include "sql/workspace/CTextTools.h"

// Which scanner colours which partition type of a pane.
class CSourceViewerConfiguration
{
public:
    explicit CSourceViewerConfiguration(CTextTools &tools) : fTextTools(tools) {}

    // The scanner of a partition type; ordinary text (the default content type,
    // or any type not configured) goes to the code scanner.
    ITokenScanner &scannerFor(const QString &contentType) const;

private:
    CTextTools &fTextTools;
};
