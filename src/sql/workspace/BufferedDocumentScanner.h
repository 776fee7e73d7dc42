#pragma once

#include "sql/workspace/ICharacterScanner.h"

#include <QString>

#include <vector>

// Reads a range of a document through a fixed buffer that is refilled block by
// block. Reading past the range returns EOF_CHAR without moving the position,
// which is how the partition scanner expects it.
class BufferedDocumentScanner : public ICharacterScanner
{
public:
    // size must be greater than 0.
    explicit BufferedDocumentScanner(int size);

    // The scanner keeps a reference to document until the next setRange.
    void setRange(const QString &document, int offset, int length);
    int read() override;
    void unread() override;
    int getColumn() const override;
    const QStringList &getLegalLineDelimiters() const override;

    // The document offset of the read position.
    int position() const { return fBufferOffset + fOffset; }

private:
    void updateBuffer(int offset);

    const QString *fDocument = nullptr;
    int fRangeOffset = 0;
    int fRangeLength = 0;
    QStringList fDelimiters;
    std::vector<QChar> fBuffer;
    int fBufferOffset = 0;
    int fBufferLength = 0;
    int fOffset = 0;
};
