#pragma once

class QWidget;

// Where the program's own windows open.
class WindowPlacement
{
public:
    WindowPlacement() = delete;
    // At the centre of the primary screen (its whole area), by the window's
    // frame size.
    static void centreOnPrimaryScreen(QWidget *window);
};
