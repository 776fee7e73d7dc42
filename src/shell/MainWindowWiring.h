#pragma once

// What the main window's menus, tool bars, tabs and links open, wired the way
// the program runs: the connection windows and editors, the search, SQL,
// import, export, print, entry-creation and certificate commands, the start
// screen, the Preferences window and the notice for links no browser opens.
// The program does this once at start-up, before the main window is built.
class MainWindowWiring
{
public:
    static void install();
};
