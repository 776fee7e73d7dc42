/*
 * Cuts text into code, line comments, block comments and two kinds of quoted text with a state
 * machine that reads one character at a time. Set a range first, then call nextToken until it
 * returns the end token; stateAtEnd then tells which partition the text ended in. fLast remembers
 * a preceding character that may matter, such as a slash or backslash. fPrefixLength carries the
 * opening characters, already read, over to the token that follows.
 */
#include "sql/workspace/FastCPartitionScanner.h"

#include "sql/workspace/ICPartitions.h"

// preFix and postFix index this array by State, so its order must match the enum. The code token
// carries no content type.
FastCPartitionScanner::FastCPartitionScanner() :
    fTokens{Token(QVariant()), Token(ICPartitions::C_SINGLE_LINE_COMMENT),
            Token(ICPartitions::C_MULTI_LINE_COMMENT), Token(ICPartitions::C_CHARACTER),
            Token(ICPartitions::C_STRING)}
{
}

// The reverse of contentTypeOf; a type it does not know counts as code.
FastCPartitionScanner::State FastCPartitionScanner::stateOf(const QString &contentType)
{
    if (contentType == ICPartitions::C_SINGLE_LINE_COMMENT)
        return SINGLE_LINE_COMMENT;
    if (contentType == ICPartitions::C_MULTI_LINE_COMMENT)
        return MULTI_LINE_COMMENT;
    if (contentType == ICPartitions::C_STRING)
        return STRING;
    if (contentType == ICPartitions::C_CHARACTER)
        return CHARACTER;
    return CCODE;
}

QString FastCPartitionScanner::contentTypeOf(State state)
{
    switch (state) {
    case SINGLE_LINE_COMMENT:
        return ICPartitions::C_SINGLE_LINE_COMMENT;
    case MULTI_LINE_COMMENT:
        return ICPartitions::C_MULTI_LINE_COMMENT;
    case CHARACTER:
        return ICPartitions::C_CHARACTER;
    case STRING:
        return ICPartitions::C_STRING;
    case CCODE:
        break;
    }
    return ICPartitions::DEFAULT_CONTENT_TYPE;
}

void FastCPartitionScanner::setRange(const QString &document, int offset, int length)
{
    setRangeInPartition(document, offset, length, QString());
}

// Resumes inside a partition that began before offset. With partitionOffset 10 and offset 15, the
// first token starts at 10 and already counts 5 characters. If both are equal, the opening
// characters are still to be read, so scanning starts as code.
void FastCPartitionScanner::setPartialRange(const QString &document, int offset, int length,
                                            const QString &contentType, int partitionOffset)
{
    setRangeInPartition(document, offset, length, offset == partitionOffset ? QString() : contentType);
    // These two assignments must follow setRangeInPartition, which resets both fields.
    fTokenOffset = partitionOffset;
    fPrefixLength = offset - partitionOffset;
}

void FastCPartitionScanner::setRangeInPartition(const QString &document, int offset, int length,
                                                const QString &contentType)
{
    fScanner.setRange(document, offset, length);
    fTokenOffset = offset;
    fTokenLength = 0;
    fPrefixLength = 0;
    fLast = NONE;
    fState = stateOf(contentType);
    fStateAtEnd = fState;
    fEndReached = false;
}

// How many characters already counted in fTokenLength belong to the pending mark in fLast; preFix
// takes them back from the token it closes.
int FastCPartitionScanner::getLastLength(int last)
{
    switch (last) {
    case NONE:
        return 0;
    case BACKSLASH:
    case SLASH:
    case STAR:
        return 1;
    case SLASH_STAR:
        return 2;
    default:
        return -1;
    }
}

void FastCPartitionScanner::consume()
{
    ++fTokenLength;
    fLast = NONE;
}

// Closes a token that includes the current character, such as a closing quote, and returns to code
// with nothing carried over.
Token FastCPartitionScanner::postFix(State state)
{
    ++fTokenLength;
    fLast = NONE;
    fState = CCODE;
    fPrefixLength = 0;
    return fTokens[state];
}

// Closes a token in front of an opening mark. In "ab//c" the length is 3 at the second slash;
// taking back the pending slash leaves 2 for "ab", and prefixLength 2 lets the comment start with
// both slashes.
Token FastCPartitionScanner::preFix(State state, State newState, Last last, int prefixLength)
{
    fTokenLength -= getLastLength(fLast);
    fLast = last;
    fPrefixLength = prefixLength;
    fState = newState;
    return fTokens[state];
}

// Returns the length of the longest line delimiter starting with first, or 0. Each candidate is
// read ahead and put back, then the winner's remaining characters are read for good. If "\r" and
// "\r\n" are both listed, "\r\n" is taken as one delimiter of length 2.
int FastCPartitionScanner::readLineDelimiter(int first)
{
    int longest = 0;
    for (const QString &delimiter : fScanner.getLegalLineDelimiters()) {
        if (delimiter.at(0).unicode() != first || delimiter.size() <= longest)
            continue;
        int read = 0;
        bool matches = true;
        for (int i = 1; i < delimiter.size() && matches; ++i) {
            const int c = fScanner.read();
            // The end marker does not move the read position, so it is not counted among the
            // characters to put back.
            if (c == ICharacterScanner::EOF_CHAR)
                matches = false;
            else {
                ++read;
                matches = c == delimiter.at(i).unicode();
            }
        }
        for (; read > 0; --read)
            fScanner.unread();
        if (matches)
            longest = delimiter.size();
    }
    for (int i = 1; i < longest; ++i)
        fScanner.read();
    return longest;
}

Token FastCPartitionScanner::nextToken()
{
    // The new token starts where the last one ended, and its length begins with the opening
    // characters that were read in the previous call.
    fTokenOffset += fTokenLength;
    fTokenLength = fPrefixLength;

    for (;;) {
        const int ch = fScanner.read();

        if (ch == ICharacterScanner::EOF_CHAR) {
            // The unclosed partition's token below leaves the state at CCODE,
            // so only the first arrival at the end tells where the text ended.
            if (!fEndReached) {
                fEndReached = true;
                fStateAtEnd = fState;
            }
            // A slash or backslash still pending at the end belongs to this token; without the
            // reset, preFix would cut it off.
            fLast = NONE;
            if (fTokenLength > 0)
                return preFix(fState, CCODE, NONE, 0); // an unclosed partition runs to the end
            fPrefixLength = 0;
            return Token::eof();
        }

        if (const int delimiterLength = readLineDelimiter(ch); delimiterLength > 0) {
            // Adds all but one character of the delimiter; postFix or consume adds the last. A
            // backslash just before the delimiter carries a line comment or single-quoted text on
            // to the next line, while the other partitions run on without one.
            fTokenLength += delimiterLength - 1;
            if ((fState == SINGLE_LINE_COMMENT || fState == CHARACTER) && fLast != BACKSLASH)
                return postFix(fState);
            consume();
            continue;
        }

        switch (fState) {
        case CCODE:
            if (ch == '/' || ch == '*') {
                // A first slash is only noted, since the next character decides whether it opens a
                // comment or is plain code.
                if (ch == '/' && fLast != SLASH) {
                    ++fTokenLength;
                    fLast = SLASH;
                    break;
                }
                if (fLast != SLASH) {
                    consume();
                    break;
                }
                const bool line = ch == '/';
                const State opened = line ? SINGLE_LINE_COMMENT : MULTI_LINE_COMMENT;
                const Last last = line ? NONE : SLASH_STAR;
                // Any code before the mark is returned first, and the comment follows on the next
                // call. With no code before it there is no token to return, so preFix is used only
                // to switch state and the same call goes on reading the comment.
                if (fTokenLength - getLastLength(fLast) > 0)
                    return preFix(CCODE, opened, last, 2);
                preFix(CCODE, opened, last, 2);
                fTokenOffset += fTokenLength;
                fTokenLength = fPrefixLength;
                break;
            }
            if (ch == '\'' || ch == '"') {
                const State opened = ch == '\'' ? CHARACTER : STRING;
                // Drops a pending slash mark so that the slash stays with the code: a/"b" gives
                // "a/" and then the quoted text.
                fLast = NONE;
                if (fTokenLength > 0)
                    return preFix(CCODE, opened, NONE, 1);
                preFix(CCODE, opened, NONE, 1);
                fTokenOffset += fTokenLength;
                fTokenLength = fPrefixLength;
                break;
            }
            consume();
            break;

        case SINGLE_LINE_COMMENT:
            if (ch == '\\') {
                // Two backslashes cancel each other, so only an odd number of them before the line
                // end continues the comment.
                fLast = fLast == BACKSLASH ? NONE : BACKSLASH;
                ++fTokenLength;
            } else {
                consume();
            }
            break;

        case MULTI_LINE_COMMENT:
            if (ch == '*') {
                ++fTokenLength;
                fLast = STAR;
            } else if (ch == '/' && fLast == STAR) {
                return postFix(MULTI_LINE_COMMENT);
            } else {
                consume();
            }
            break;

        case CHARACTER:
        case STRING: {
            const int quote = fState == CHARACTER ? '\'' : '"';
            if (ch == quote) {
                // An unescaped quote closes the partition and includes the quote itself. 'it\'s'
                // is one token, whereas the doubled quote in 'it''s' gives two adjacent tokens of
                // the same type.
                if (fLast != BACKSLASH)
                    return postFix(fState);
                consume();
            } else if (ch == '\\') {
                fLast = fLast == BACKSLASH ? NONE : BACKSLASH;
                ++fTokenLength;
            } else {
                consume();
            }
            break;
        }
        }
    }
}
