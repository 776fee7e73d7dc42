/*
 * Classifies characters by Unicode category to find where a word begins and how far it runs. In
 * "a1_$" the letter, "_" and "$" could each begin a word, while "1" can only continue one.
 */
#include "sql/workspace/CWordDetector.h"

namespace {

// The control ranges leave out 0x09 to 0x0D and 0x1C to 0x1F, so tabs and line breaks end a word.
bool isIdentifierIgnorable(char16_t c)
{
    return c <= 0x08 || (c >= 0x0E && c <= 0x1B) || (c >= 0x7F && c <= 0x9F)
           || QChar::category(c) == QChar::Other_Format;
}

} // namespace

bool CWordDetector::isWordStart(int c)
{
    // Rejects negative values such as an end marker, and values that the conversion to char16_t
    // would cut: 0x10041 would otherwise pass as 0x41, "A".
    if (c < 0 || c > 0xFFFF)
        return false;
    switch (QChar::category(char16_t(c))) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_Letter:
    case QChar::Symbol_Currency:
    case QChar::Punctuation_Connector:
        return true;
    default:
        return false;
    }
}

bool CWordDetector::isWordPart(int c)
{
    if (isWordStart(c))
        return true;
    if (c < 0 || c > 0xFFFF)
        return false;
    switch (QChar::category(char16_t(c))) {
    case QChar::Number_DecimalDigit:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_NonSpacing:
        return true;
    default:
        return isIdentifierIgnorable(char16_t(c));
    }
}
