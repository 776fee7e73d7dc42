/*
 * Recognises a directive in column 0 by reading ahead and counting the reads, so that fail can
 * undo them until the sign is confirmed. From then on the rule always returns a token, and the
 * word read only decides which one.
 */
#include "sql/workspace/PreprocessorRule.h"

#include "sql/workspace/CWordDetector.h"

namespace {

// White space as the original scanner saw it: no-break spaces are not.
bool isWhitespace(int c)
{
    // Negative values include EOF_CHAR, so the loops that skip white space stop at the end of the
    // range.
    if (c < 0 || c > 0xFFFF || c == 0xA0 || c == 0x2007 || c == 0x202F)
        return false;
    return QChar(char16_t(c)).isSpace() || (c >= 0x1C && c <= 0x1F);
}

} // namespace

Token PreprocessorRule::evaluate(ICharacterScanner &scanner)
{
    if (scanner.getColumn() != 0)
        return Token::undefined();

    int read = 0;
    auto next = [&] {
        ++read;
        return scanner.read();
    };
    auto fail = [&] {
        for (; read > 0; --read)
            scanner.unread();
        return Token::undefined();
    };

    int c = next();
    while (isWhitespace(c))
        c = next();

    if (c == '%') {
        if (next() != ':')
            return fail();
    } else if (c == '?') {
        // The || stops at the first mismatch, so read counts just the characters taken.
        if (next() != '?' || next() != '=')
            return fail();
    } else if (c != '#') {
        return fail();
    }

    c = next();
    while (isWhitespace(c))
        c = next();

    // Starts with "#" for all three spellings, so "%:if" is looked up as "#if".
    fBuffer = QStringLiteral("#");
    if (c != ICharacterScanner::EOF_CHAR) {
        fBuffer.append(QChar(char16_t(c)));
        c = next();
        while (CWordDetector::isWordPart(c)) {
            fBuffer.append(QChar(char16_t(c)));
            c = next();
        }
    }
    scanner.unread();

    const Token token = tokenFor(fBuffer);
    return token.isUndefined() ? fDefaultToken : token;
}
