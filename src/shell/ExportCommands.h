#pragma once

#include "transfer/ExportPage.h"

#include <QString>

class ConnectionSessionTab;
class ExportWizard;
class QWidget;

// The export wizards as the main window and the directory tree open them:
// Export > Ldif, Csv and Excel for the current session, and the tree's
// Export items for the session and the entry they were chosen on.
class ExportCommands
{
public:
    // Gives the main window its three Export commands.
    static void install();

    // Opens the format's wizard on the session and returns at once (null
    // without an open session). fromTree: the tree's items, selectedDn
    // being the entry chosen there (the search base shown); otherwise the
    // main window's commands, the base coming from the recent bases or the
    // entry the session showed last (selectedDn is then not used).
    static ExportWizard *openExportWizard(ExportFormat format, ConnectionSessionTab *session, bool fromTree,
                                          const QString &selectedDn = QString());
};
