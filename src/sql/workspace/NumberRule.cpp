/*
 * Reads one number at the scanner's position with one character of look-ahead. CountingReader
 * tracks how far evaluate has read: on success only the look-ahead goes back, on failure
 * everything does, so the next rule starts from the same place.
 */
#include "sql/workspace/NumberRule.h"

namespace {

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Counts every character read so that a failure steps back over all of them.
class CountingReader
{
public:
    explicit CountingReader(ICharacterScanner &scanner) : fScanner(scanner) {}

    int read()
    {
        ++fCount;
        return fScanner.read();
    }
    void unread()
    {
        --fCount;
        fScanner.unread();
    }
    void unreadAll()
    {
        while (fCount > 0)
            unread();
    }

private:
    ICharacterScanner &fScanner;
    int fCount = 0;
};

} // namespace

bool NumberRule::isNumberStart(int c)
{
    return c == '-' || c == '+' || c == '.' || isDigit(c);
}

bool NumberRule::isHexNumberPart(int c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

Token NumberRule::evaluate(ICharacterScanner &scanner)
{
    CountingReader reader(scanner);
    int c = reader.read();
    if (!isNumberStart(c)) {
        reader.unreadAll();
        return Token::undefined();
    }
    // Marks the point as used: in ".5.2" the second point ends the number, giving ".5".
    const bool beganWithPoint = c == '.';
    if (c == '-' || c == '+')
        c = reader.read();

    if (c == '0') {
        c = reader.read();
        if (c == 'x' || c == 'X') {
            do
                c = reader.read();
            while (isHexNumberPart(c));
            reader.unread();
            return token;
        }
        // The digit loop below starts by reading, so the character after the zero goes back first.
        reader.unread();
    } else if (!isDigit(c)) {
        c = reader.read();
        if (!isDigit(c)) {
            reader.unreadAll();
            return Token::undefined();
        }
    }

    // Each stage leaves c on the first character it cannot use: in "12.5e-3;" the digits stop at
    // the point, the fraction at the e and the exponent at the semicolon, which the last unread
    // returns.
    do
        c = reader.read();
    while (isDigit(c));
    if (c == '.' && !beganWithPoint) {
        do
            c = reader.read();
        while (isDigit(c));
    }
    if (c == 'e' || c == 'E') {
        c = reader.read();
        if (c == '-' || c == '+')
            c = reader.read();
        while (isDigit(c))
            c = reader.read();
    }
    reader.unread();
    return token;
}
