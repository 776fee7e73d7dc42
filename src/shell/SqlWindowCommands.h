#pragma once

// The main window's SQL commands: the SQL window (Ctrl+W) shows the current
// session's SQL tab with the SQL editing tools, Run (F3), the SQL file
// commands, and Undo and Redo Typing of its editor. Each works on the
// current session's SQL workspace and is available once there is one to
// work on.
class SqlWindowCommands
{
public:
    // Gives the commands their work (the program does so at start-up).
    static void install();
};
