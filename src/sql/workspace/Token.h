#pragma once

#include <QVariant>

// What a scanner or a rule found: nothing (undefined), the end of the range, or
// a piece of text with its data (a partition type, or the TextAttribute that
// colours it).
class Token
{
public:
    enum class Kind { Undefined, Eof, Other };

    Token() = default;
    explicit Token(QVariant data) : fKind(Kind::Other), fData(std::move(data)) {}

    static Token undefined() { return Token(); }
    static Token eof()
    {
        Token token;
        token.fKind = Kind::Eof;
        return token;
    }

    bool isUndefined() const { return fKind == Kind::Undefined; }
    bool isEOF() const { return fKind == Kind::Eof; }
    bool isOther() const { return fKind == Kind::Other; }
    const QVariant &getData() const { return fData; }

private:
    Kind fKind = Kind::Undefined;
    QVariant fData;
};
