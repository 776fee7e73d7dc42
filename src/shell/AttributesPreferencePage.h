#pragma once

#include "shell/PreferencePage.h"

#include <QColor>
#include <QList>

class QCheckBox;
class QPushButton;
class SettingsStore;

// How the Table View draws attributes: a colour and bold and italic for six
// kinds of rows, the optional columns and the grid lines.
class AttributesPreferencePage : public PreferencePage
{
    Q_OBJECT
public:
    AttributesPreferencePage(SettingsStore &settings, QWidget *parent);

    void restoreDefaults() override;

    QCheckBox *checkBox(const QString &label, int column = 0) const;
    // Row: 0 object class, 1 required, 2 optional, 3 operational, 4 new
    // value, 5 size-limit line.
    QPushButton *colorButton(int row) const { return m_colorButtons.value(row); }
    QColor color(int row) const { return m_colors.value(row); }
    void setColor(int row, const QColor &color);

protected:
    bool storeValues() override;

private:
    SettingsStore &m_settings;
    QList<QPushButton *> m_colorButtons;
    QList<QColor> m_colors;
    QList<QCheckBox *> m_bold;
    QList<QCheckBox *> m_italic;
    QCheckBox *m_sizeColumn;
    QCheckBox *m_typeColumn;
    QCheckBox *m_requiredColumn;
    QCheckBox *m_gridLines;
};
