#pragma once

#include "transfer/PrintDocument.h"

#include <optional>

// The main window's File > Page Setup, Print Preview and Print: the current
// session's selected inner tab laid out on pages from the print settings,
// with the header and footer fields' placeholders filled.
class PrintCommands
{
public:
    PrintCommands() = delete;

    // Gives the three commands their work (the program does so at start-up).
    static void install();
    // Prints the current view at once after the printer dialog (true), or
    // opens its preview (false). Nothing happens without a current session,
    // with the welcome tab shown, or for a tab that has no table.
    static void printCurrentView(bool printNow);
    // The document of the current view: the SQL tab's text, or the rows of
    // the selected tab's table as it shows them; none when there is nothing
    // to print.
    static std::optional<PrintDocument> documentOfCurrentView();
};
