#pragma once

#include "sql/workspace/Token.h"

#include <QString>

// Cuts a range of text into consecutive tokens.
class ITokenScanner
{
public:
    virtual ~ITokenScanner() = default;

    // The scanner keeps a reference to document until the next setRange.
    virtual void setRange(const QString &document, int offset, int length) = 0;
    virtual Token nextToken() = 0;
    virtual int getTokenOffset() const = 0;
    virtual int getTokenLength() const = 0;
};
