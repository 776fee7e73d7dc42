// Colours arbitrary text with both panes' scanners, whole and line by line as
// the editor does, and checks that every token stays inside its range and the
// tokens cover it without gaps.
#include "sql/workspace/CSourceViewerConfiguration.h"
#include "sql/workspace/CTextTools.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The tokens of scanner over [offset, offset + length) must follow each other
// exactly from offset to the end; returns how many there were.
int verifyTokens(ITokenScanner &scanner, int offset, int length)
{
    int expected = offset;
    int count = 0;
    for (Token token = scanner.nextToken(); !token.isEOF(); token = scanner.nextToken()) {
        check(scanner.getTokenOffset() == expected);
        check(scanner.getTokenLength() > 0);
        expected += scanner.getTokenLength();
        check(expected <= offset + length);
        check(++count <= length);
    }
    check(expected == offset + length);
    return count;
}

void colour(CTextTools &tools, const QString &text, const QString &carried)
{
    CSourceViewerConfiguration configuration(tools);
    FastCPartitionScanner &partitions = tools.getPartitionScanner();
    partitions.setRangeInPartition(text, 0, int(text.size()), carried);
    int expected = 0;
    for (Token partition = partitions.nextToken(); !partition.isEOF(); partition = partitions.nextToken()) {
        const int offset = partitions.getTokenOffset();
        const int length = partitions.getTokenLength();
        check(offset == expected && length > 0 && offset + length <= text.size());
        expected += length;
        ITokenScanner &scanner = configuration.scannerFor(partition.getData().toString());
        scanner.setRange(text, offset, length);
        verifyTokens(scanner, offset, length);
    }
    check(expected == text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Read the bytes as UTF-16 so that any code unit, surrogate halves and
    // line separators included, can reach the scanners.
    const QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    static CTextTools sql(CTextTools::Kind::Sql);
    static CTextTools messages(CTextTools::Kind::Messages);

    for (CTextTools *tools : {&sql, &messages}) {
        colour(*tools, text, QString());
        // Line by line, each line starting in the state the previous one ended in.
        FastCPartitionScanner &partitions = tools->getPartitionScanner();
        QString carried;
        for (const QString &line : text.split(u'\n')) {
            const QString withEnd = line + u'\n';
            colour(*tools, withEnd, carried);
            carried = FastCPartitionScanner::contentTypeOf(partitions.stateAtEnd());
        }
    }
    return 0;
}
