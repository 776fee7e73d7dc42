#pragma once

#include <QDialog>

class FontPreferencePage;
class PreferenceStore;

// The preference dialog of the SQL editors' font, one node "Text". OK stores
// the choice (the main window applies it at once) and writes the font
// settings file as the single line "font=<value>" when the font changed.
class FontPreferenceDialog : public QDialog
{
    Q_OBJECT
public:
    FontPreferenceDialog(QWidget *parent, PreferenceStore *store);

    FontPreferencePage *page() const { return m_page; }
    void okPressed();
    // Writes the font settings file; reports a failure and goes on.
    void handleSave();

    // Opens the dialog over the main window's font store.
    static void openFor(QWidget *parent, PreferenceStore *store);

private:
    FontPreferencePage *m_page;
};
