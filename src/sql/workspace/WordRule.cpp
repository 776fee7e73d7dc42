#include "sql/workspace/WordRule.h"

#include "sql/workspace/CWordDetector.h"

WordRule::WordRule(Token defaultToken, bool ignoreCase) :
    fDefaultToken(std::move(defaultToken)), fIgnoreCase(ignoreCase)
{
}

QString WordRule::folded(const QString &word)
{
    // Character by character, upper then lower case, so that no fold changes
    // the length of a word (as a whole-string upper case of "ß" would).
    QString result = word;
    for (QChar &c : result)
        c = c.toUpper().toLower();
    return result;
}

void WordRule::addWord(const QString &word, const Token &token)
{
    fWords.insert(word, token);
    if (fIgnoreCase)
        fFoldedWords.insert(folded(word), token);
}

Token WordRule::tokenFor(const QString &word) const
{
    if (const auto exact = fWords.constFind(word); exact != fWords.constEnd())
        return *exact;
    if (fIgnoreCase) {
        if (const auto other = fFoldedWords.constFind(folded(word)); other != fFoldedWords.constEnd())
            return *other;
    }
    return Token::undefined();
}

Token WordRule::evaluate(ICharacterScanner &scanner)
{
    int c = scanner.read();
    if (!CWordDetector::isWordStart(c)) {
        scanner.unread();
        return Token::undefined();
    }
    QString word;
    do {
        word.append(QChar(char16_t(c)));
        c = scanner.read();
    } while (CWordDetector::isWordPart(c));
    scanner.unread();

    if (Token token = tokenFor(word); !token.isUndefined())
        return token;
    if (fDefaultToken.isUndefined()) {
        for (qsizetype i = 0; i < word.size(); ++i)
            scanner.unread();
    }
    return fDefaultToken;
}
