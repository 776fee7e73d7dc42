/*
 * Colours one line at a time in two passes: the partition scanner cuts the line into comments,
 * quoted text and code, then the scanner chosen for each partition splits it into coloured tokens.
 * The partition state at the line's end is stored as the block state and is where the next line
 * starts.
 */
#include "sql/workspace/CSourceHighlighter.h"

#include "sql/workspace/TextAttribute.h"

#include <algorithm>

CSourceHighlighter::CSourceHighlighter(CTextTools::Kind kind, QTextDocument *document) :
    QSyntaxHighlighter(document), fTextTools(kind)
{
}

void CSourceHighlighter::highlightBlock(const QString &text)
{
    // The block's text ends with its line delimiter, which closes line comments
    // and quoted characters unless a backslash continues them.
    const QString line = text + u'\n';
    // Qt reports -1 when there is no previous line or it has no state yet; that counts as ordinary
    // code.
    const int carried = std::max(previousBlockState(), int(FastCPartitionScanner::CCODE));

    FastCPartitionScanner &partitions = fTextTools.getPartitionScanner();
    partitions.setRangeInPartition(
        line, 0, int(line.size()),
        FastCPartitionScanner::contentTypeOf(FastCPartitionScanner::State(carried)));

    const int textEnd = int(text.size());
    for (Token partition = partitions.nextToken(); !partition.isEOF(); partition = partitions.nextToken()) {
        const int offset = partitions.getTokenOffset();
        const int length = partitions.getTokenLength();
        // A partition made up of just the added line delimiter has nothing visible to colour.
        if (length <= 0 || offset >= textEnd)
            continue;
        ITokenScanner &scanner = fConfiguration.scannerFor(partition.getData().toString());
        scanner.setRange(line, offset, length);
        for (Token token = scanner.nextToken(); !token.isEOF(); token = scanner.nextToken()) {
            const int start = scanner.getTokenOffset();
            // Tokens may include the added delimiter, which is not in the block, so the end is cut
            // back to the real text.
            const int end = std::min(start + scanner.getTokenLength(), textEnd);
            if (end > start && token.getData().canConvert<TextAttribute>())
                setFormat(start, end - start, token.getData().value<TextAttribute>().toCharFormat());
        }
    }
    setCurrentBlockState(partitions.stateAtEnd());
}
