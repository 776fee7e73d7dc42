#pragma once

#include "sql/workspace/Token.h"

#include <QColor>
#include <QMetaType>
#include <QTextCharFormat>

// How a token is drawn: foreground and background colour (an invalid colour
// leaves the pane's own) and a style.
class TextAttribute
{
public:
    enum Style { NORMAL = 0, BOLD = 1, ITALIC = 2 };

    TextAttribute() = default;
    TextAttribute(QColor foreground, QColor background, int style) :
        fForeground(foreground), fBackground(background), fStyle(style)
    {
    }

    QColor getForeground() const { return fForeground; }
    QColor getBackground() const { return fBackground; }
    int getStyle() const { return fStyle; }

    QTextCharFormat toCharFormat() const
    {
        QTextCharFormat format;
        if (fForeground.isValid())
            format.setForeground(fForeground);
        if (fBackground.isValid())
            format.setBackground(fBackground);
        format.setFontWeight((fStyle & BOLD) ? QFont::Bold : QFont::Normal);
        format.setFontItalic((fStyle & ITALIC) != 0);
        return format;
    }

    bool operator==(const TextAttribute &) const = default;

    // A scanner token drawn with this attribute.
    Token asToken() const;

private:
    QColor fForeground;
    QColor fBackground;
    int fStyle = NORMAL;
};

Q_DECLARE_METATYPE(TextAttribute)

inline Token TextAttribute::asToken() const
{
    return Token(QVariant::fromValue(*this));
}
