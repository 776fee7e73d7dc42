#pragma once

#include "sql/workspace/IRule.h"

#include <QString>

// Text from a start sequence to an end sequence, with an escape character
// whose next character never ends the text. breaksOnEOL lets a line delimiter
// end it as well (single-line patterns; an empty end sequence then reads to
// the end of the line), breaksOnEOF lets the end of the range end it.
class PatternRule : public IRule
{
public:
    static constexpr int NO_ESCAPE = -1;

    PatternRule(QString startSequence, QString endSequence, Token token, int escapeCharacter,
                bool breaksOnEOL, bool breaksOnEOF);

    // A pattern on one line, from start to end.
    static PatternRule singleLine(QString start, QString end, Token token, int escapeCharacter);
    // From start to the end of the line, also ending at the end of the range.
    static PatternRule endOfLine(QString start, Token token);

    Token evaluate(ICharacterScanner &scanner) override;

private:
    static bool sequenceDetected(ICharacterScanner &scanner, const QString &sequence, bool eofAllowed);
    bool endSequenceDetected(ICharacterScanner &scanner) const;

    QString fStartSequence;
    QString fEndSequence;
    Token fToken;
    int fEscapeCharacter;
    bool fBreaksOnEOL;
    bool fBreaksOnEOF;
};
