#pragma once

#include <QString>

// The message box that gives the address of a help or product page when no
// web browser could be opened for it.
class LinkNotice
{
public:
    static QString title() { return QStringLiteral("Open Web Page"); }
    static QString message(const QString &address);
    // Shows it for every link that does not open (the program does so at start-up).
    static void install();
};
