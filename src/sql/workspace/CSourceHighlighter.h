#pragma once

#include "sql/workspace/CSourceViewerConfiguration.h"
#include "sql/workspace/CTextTools.h"

#include <QSyntaxHighlighter>

// Colours a text document as the user types: SQL (the SQL editor and the
// panes that show statements) or messages (log and run panes). Each line is
// cut into partitions starting in the partition the previous line ended in
// (kept as the block state), and each partition is coloured by its scanner.
class CSourceHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    CSourceHighlighter(CTextTools::Kind kind, QTextDocument *document);

    CTextTools &textTools() { return fTextTools; }

protected:
    void highlightBlock(const QString &text) override;

private:
    CTextTools fTextTools;
    CSourceViewerConfiguration fConfiguration{fTextTools};
};
