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
    // first character. An editor keeps a line break typed with Shift+Return
    // inside its paragraph as U+2028, and gives it out as a line feed, so it
    // ends a line here as well.
    static const QStringList &defaultLineDelimiters()
    {
        static const QStringList delimiters{QStringLiteral("\r\n"), QStringLiteral("\r"),
                                            QStringLiteral("\n"), QString(QChar::LineSeparator)};
        return delimiters;
    }

    // The column of offset in text: its distance from the start of its line.
    static int columnOf(const QString &text, int offset)
    {
        int lineStart = offset;
        while (lineStart > 0 && !isLineEnd(text.at(lineStart - 1)))
            --lineStart;
        return offset - lineStart;
    }

private:
    static bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::LineSeparator; }
};
