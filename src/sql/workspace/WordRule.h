#pragma once

#include "sql/workspace/IRule.h"

#include <QHash>
#include <QString>

// Reads a word (CWordDetector) and gives it the token of the registered word
// equal to it; when ignoring case and no registered word is equal, the token
// of one equal to it with case ignored; otherwise the default token, or no
// match when the default token is undefined.
class WordRule : public IRule
{
public:
    explicit WordRule(Token defaultToken = Token::undefined(), bool ignoreCase = false);

    // A later registration of the same word replaces the earlier one.
    void addWord(const QString &word, const Token &token);
    Token evaluate(ICharacterScanner &scanner) override;

protected:
    Token tokenFor(const QString &word) const;

    Token fDefaultToken;

private:
    static QString folded(const QString &word);

    bool fIgnoreCase;
    QHash<QString, Token> fWords;
    QHash<QString, Token> fFoldedWords;
};
