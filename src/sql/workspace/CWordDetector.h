#pragma once

#include <QChar>

// Which characters make up a word: those that may begin and continue an
// identifier under the Unicode identifier rules (letters, letter numbers,
// currency symbols and connecting punctuation begin one; digits, combining
// and non-spacing marks and ignorable controls may follow).
class CWordDetector
{
public:
    static bool isWordStart(int c);
    static bool isWordPart(int c);
};
