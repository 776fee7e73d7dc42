#pragma once

#include <QFont>
#include <QWidget>

#include <optional>

class QLabel;
class PreferenceStore;

// The one page of the font preferences: "Font:", a preview and a button
// that picks the font kept under "font".
class FontPreferencePage : public QWidget
{
    Q_OBJECT
public:
    explicit FontPreferencePage(PreferenceStore *store, QWidget *parent = nullptr);

    QString title() const { return QStringLiteral("Text"); }
    PreferenceStore *store() const { return m_store; }
    std::optional<QFont> chosenFont() const { return m_font; }
    // What the font button does once the user picked a font.
    void setChosenFont(const QFont &font);
    // Stores the chosen font into the store (the dialog's OK).
    void performOk();

private:
    PreferenceStore *m_store;
    std::optional<QFont> m_font;
    QLabel *m_preview;
};
