#pragma once

#include "sql/workspace/BufferedDocumentScanner.h"
#include "sql/workspace/ITokenScanner.h"

#include <array>

// Cuts text into partitions: block comments (/* */), line comments (// to the
// line end, continued by a backslash), quoted characters ('...', ending at the
// line end), quoted strings ("...", running across lines) and ordinary text.
// Each token's data is its partition type, or empty for ordinary text. The
// SQL "--" comments are ordinary text here; the code scanner colours them.
class FastCPartitionScanner : public ITokenScanner
{
public:
    enum State { CCODE = 0, SINGLE_LINE_COMMENT = 1, MULTI_LINE_COMMENT = 2, CHARACTER = 3, STRING = 4 };

    FastCPartitionScanner();

    // Scans the range from ordinary text.
    void setRange(const QString &document, int offset, int length) override;
    // Resumes inside the partition of contentType that starts at
    // partitionOffset; the part before offset counts into the first token.
    void setPartialRange(const QString &document, int offset, int length, const QString &contentType,
                         int partitionOffset);
    // Resumes at offset inside a partition of contentType that began before
    // the range (a line whose previous line ended inside a comment or string);
    // the first token starts at offset.
    void setRangeInPartition(const QString &document, int offset, int length, const QString &contentType);

    Token nextToken() override;
    int getTokenOffset() const override { return fTokenOffset; }
    int getTokenLength() const override { return fTokenLength; }

    // The state the scanner was in when the range ran out: for a range that
    // ends with a line delimiter, the state the next line starts in.
    State stateAtEnd() const { return fStateAtEnd; }

    static State stateOf(const QString &contentType);
    static QString contentTypeOf(State state);

private:
    enum Last { NONE = 0, BACKSLASH = 1, SLASH = 2, SLASH_STAR = 3, STAR = 4 };

    static int getLastLength(int last);
    void consume();
    Token postFix(State state);
    Token preFix(State state, State newState, Last last, int prefixLength);
    int readLineDelimiter(int first);

    BufferedDocumentScanner fScanner{1000};
    int fTokenOffset = 0;
    int fTokenLength = 0;
    State fState = CCODE;
    Last fLast = NONE;
    int fPrefixLength = 0;
    State fStateAtEnd = CCODE;
    bool fEndReached = false;
    std::array<Token, 5> fTokens;
};
