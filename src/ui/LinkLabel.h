#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label that shows one of the program's own texts as a link the mouse and
// the keyboard can follow. The anchor carries a target, since the label
// reports no click on an anchor without one; the text is escaped, so a name
// from the settings or the directory never becomes markup.
struct LinkLabel
{
    // style: extra CSS for the anchor (e.g. its colour), none by default.
    static QLabel *create(const QString &text, QWidget *parent = nullptr, const QString &style = {});
};
