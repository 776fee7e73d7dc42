/*
 * Matches text between two sequences by reading ahead and undoing the reads on failure. evaluate
 * checks the start through sequenceDetected, then endSequenceDetected searches for the end; each
 * helper steps back over its own reads when it fails, so evaluate only has to undo the start
 * sequence.
 */
#include "sql/workspace/PatternRule.h"

PatternRule::PatternRule(QString startSequence, QString endSequence, Token token, int escapeCharacter,
                         bool breaksOnEOL, bool breaksOnEOF) :
    fStartSequence(std::move(startSequence)),
    fEndSequence(std::move(endSequence)), fToken(std::move(token)), fEscapeCharacter(escapeCharacter),
    fBreaksOnEOL(breaksOnEOL), fBreaksOnEOF(breaksOnEOF)
{
}

PatternRule PatternRule::singleLine(QString start, QString end, Token token, int escapeCharacter)
{
    return PatternRule(std::move(start), std::move(end), std::move(token), escapeCharacter, true, false);
}

PatternRule PatternRule::endOfLine(QString start, Token token)
{
    // With an empty end sequence, only a line delimiter or the end of the range ends the match.
    return PatternRule(std::move(start), QString(), std::move(token), NO_ESCAPE, true, true);
}

// Matches the rest of sequence after its first character, which the caller
// has read; steps back over everything on a mismatch.
bool PatternRule::sequenceDetected(ICharacterScanner &scanner, const QString &sequence, bool eofAllowed)
{
    for (qsizetype i = 1; i < sequence.size(); ++i) {
        const int c = scanner.read();
        if (c == ICharacterScanner::EOF_CHAR && eofAllowed)
            return true;
        if (c != sequence.at(i).unicode()) {
            // At index i exactly i characters have been read here, the mismatch included; the
            // caller's first character stays read.
            for (qsizetype j = i; j > 0; --j)
                scanner.unread();
            return false;
        }
    }
    return true;
}

bool PatternRule::endSequenceDetected(ICharacterScanner &scanner) const
{
    int readCount = 0;
    for (;;) {
        const int c = scanner.read();
        ++readCount;
        // This test must come before the escape test: NO_ESCAPE and EOF_CHAR are both -1, so the
        // end of the range would otherwise count as an escape and the loop would not stop there.
        if (c == ICharacterScanner::EOF_CHAR)
            break;
        if (c == fEscapeCharacter) {
            // The escaped character never ends the pattern.
            scanner.read();
            ++readCount;
            continue;
        }
        if (!fEndSequence.isEmpty() && c == fEndSequence.at(0).unicode()
            && sequenceDetected(scanner, fEndSequence, fBreaksOnEOF))
            return true;
        if (fBreaksOnEOL) {
            // The delimiter becomes part of the token. Trying "\r\n" before "\r" keeps the pair
            // together instead of leaving the "\n" for the next token.
            for (const QString &delimiter : scanner.getLegalLineDelimiters()) {
                if (c == delimiter.at(0).unicode() && sequenceDetected(scanner, delimiter, fBreaksOnEOF))
                    return true;
            }
        }
    }
    // The EOF_CHAR read is not undone, so the position is now one past the range;
    // RuleBasedScanner::getTokenLength caps the length for this.
    if (fBreaksOnEOF)
        return true;
    for (; readCount > 0; --readCount)
        scanner.unread();
    return false;
}

Token PatternRule::evaluate(ICharacterScanner &scanner)
{
    const int c = scanner.read();
    if (c == fStartSequence.at(0).unicode()) {
        if (sequenceDetected(scanner, fStartSequence, false)) {
            if (endSequenceDetected(scanner))
                return fToken;
            for (qsizetype i = 1; i < fStartSequence.size(); ++i)
                scanner.unread();
        }
    }
    scanner.unread();
    return Token::undefined();
}
