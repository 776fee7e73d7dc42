#pragma once

#include <QString>

class ConnectionSessionTab;
class NewEntryWizard;

// The commands that create entries and change an entry's attributes, object
// classes and groups: File > New Entry and its items, the entry tool bar's
// Add menu, and the Table View's "Add Attribute", "Add/Remove objectClass",
// the two group dialogs and Delete of objectClass values. Each works on the session it is given (the
// current one for the menus).
class EntryCreationCommands
{
public:
    // Gives the commands their work (the program does so at start-up).
    static void install();

    // The New Entry wizard on session, at screen ("USERSCREEN", "GROUPSCREEN",
    // "SCRATCHSCREEN", "EXISTINGSCREEN", "SELECTIONSCREEN"): the new entry
    // goes under parentDn; the template forms start from templateDn. Null
    // without a session that has a connection.
    static NewEntryWizard *openNewEntryWizard(ConnectionSessionTab *session, const QString &screen,
                                              const QString &parentDn, const QString &templateDn = QString());
    // The same from the session's Table View: the entry shown there is the
    // parent and the template.
    static NewEntryWizard *openNewEntryWizard(ConnectionSessionTab *session, const QString &screen);
};
