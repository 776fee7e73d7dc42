#pragma once

#include <QStringList>

// Character-by-character access to a range of text, as the partition scanner
// and the colouring rules read it. A rule that does not match steps back over
// everything it read.
class ICharacterScanner
{
public:
    static constexpr int EOF_CHAR = -1;

    virtual ~ICharacterScanner() = default;

    // The next UTF-16 code unit of the range, or EOF_CHAR past its end.
    virtual int read() = 0;
    virtual void unread() = 0;
    // The column of the read position within its line, or -1 when unknown.
    virtual int getColumn() const = 0;
    virtual const QStringList &getLegalLineDelimiters() const = 0;

    // The line delimiters a text may use, longest first where they share a
    // first character.
    static const QStringList &defaultLineDelimiters()
    {
        static const QStringList delimiters{QStringLiteral("\r\n"), QStringLiteral("\r"),
                                            QStringLiteral("\n")};
        return delimiters;
    }

    // The column of offset in text: its distance from the start of its line.
    static int columnOf(const QString &text, int offset)
    {
        int lineStart = offset;
        while (lineStart > 0 && text.at(lineStart - 1) != u'\n' && text.at(lineStart - 1) != u'\r')
            --lineStart;
        return offset - lineStart;
    }
};
