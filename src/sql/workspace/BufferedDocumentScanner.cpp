/*
 * Serves single characters from a window of the document, copied into a buffer of fixed size.
 * fBufferOffset places the window in the document and fOffset is the read position inside it, so
 * their sum is the document position. setRange has to come first; read then moves the window
 * forward and unread moves it back.
 */
#include "sql/workspace/BufferedDocumentScanner.h"

#include <algorithm>
#include <stdexcept>

BufferedDocumentScanner::BufferedDocumentScanner(int size)
{
    if (size <= 0)
        throw std::invalid_argument("BufferedDocumentScanner: the buffer size must be positive");
    fBuffer.resize(size);
}

// An offset or length outside the document is clamped instead of rejected, so a range that starts
// past the end is simply empty.
void BufferedDocumentScanner::setRange(const QString &document, int offset, int length)
{
    fDocument = &document;
    fRangeOffset = std::clamp(offset, 0, int(document.size()));
    fRangeLength = std::clamp(length, 0, int(document.size()) - fRangeOffset);
    fDelimiters = defaultLineDelimiters();
    updateBuffer(fRangeOffset);
    fOffset = 0;
}

void BufferedDocumentScanner::updateBuffer(int offset)
{
    fBufferOffset = std::max(0, offset);
    const int rangeEnd = fRangeOffset + fRangeLength;
    // The last block of a range may be shorter than the buffer, so the end test in read uses
    // fBufferLength and not the buffer's size.
    fBufferLength = std::clamp(rangeEnd - fBufferOffset, 0, int(fBuffer.size()));
    std::copy_n(fDocument->constData() + fBufferOffset, fBufferLength, fBuffer.begin());
}

int BufferedDocumentScanner::read()
{
    if (fOffset == fBufferLength) {
        const int end = fBufferOffset + fBufferLength;
        if (end >= fRangeOffset + fRangeLength)
            return EOF_CHAR;
        updateBuffer(end);
        fOffset = 0;
    }
    return fBuffer[fOffset++].unicode();
}

void BufferedDocumentScanner::unread()
{
    if (fOffset > 0) {
        --fOffset;
        return;
    }
    // previous must be taken before updateBuffer changes fBufferOffset. With a buffer of 4, a
    // range from 0 and the window at 4, previous is 3, the window moves to 0 and fOffset becomes
    // 3.
    if (fBufferOffset <= fRangeOffset)
        return; // already at the start of the range
    // Step into the block before the buffer, onto the character just before it.
    const int previous = fBufferOffset - 1;
    updateBuffer(std::max(fRangeOffset, fBufferOffset - int(fBuffer.size())));
    fOffset = previous - fBufferOffset;
}

int BufferedDocumentScanner::getColumn() const
{
    if (!fDocument)
        return -1;
    return columnOf(*fDocument, position());
}

const QStringList &BufferedDocumentScanner::getLegalLineDelimiters() const
{
    return fDelimiters;
}
