#pragma once

// What the prototype browser's program takes from the main program's
// windows: its Options link and test-server texts open the Preferences
// window.
class PrototypeCommands
{
public:
    PrototypeCommands() = delete;
    static void install();
};
