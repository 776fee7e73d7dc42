#pragma once

// The main window's Import > Ldif: the LDIF import dialog for the current
// session, over the active window.
class LdifImportCommand
{
public:
    // Gives the command its work (the program does so at start-up).
    static void install();
};
