#include "shell/FlagsPreferencePage.h"

#include "connections/Preferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

FlagsPreferencePage::FlagsPreferencePage(const QString &title, Preferences &preferences, Kind kind,
                                         const QList<Flag> &flags, QWidget *parent)
    : PreferencePage(title, parent), m_preferences(preferences), m_flags(flags)
{
    QButtonGroup *group = kind == Kind::RadioGroup ? new QButtonGroup(this) : nullptr;
    for (const Flag &flag : m_flags) {
        QAbstractButton *control = group ? static_cast<QAbstractButton *>(new QRadioButton(flag.label, this))
                                         : new QCheckBox(flag.label, this);
        // With more than one of a group on (from an older file), the first
        // wins, as the main window tests the start-up flags in this order.
        control->setChecked(preferences.*flag.field && !(group && group->checkedButton()));
        if (group)
            group->addButton(control);
        contents()->addWidget(control);
        m_controls << control;
    }
    // A record with none of the group on shows the first choice.
    if (group && !group->checkedButton() && !m_controls.isEmpty())
        m_controls.first()->setChecked(true);
    addApplyButton();
}

bool FlagsPreferencePage::storeValues()
{
    for (qsizetype i = 0; i < m_flags.size(); ++i)
        m_preferences.*m_flags.at(i).field = m_controls.at(i)->isChecked();
    return true;
}

void FlagsPreferencePage::restoreDefaults()
{
    for (qsizetype i = 0; i < m_flags.size(); ++i)
        if (const std::optional<bool> restored = m_flags.at(i).restored)
            m_controls.at(i)->setChecked(*restored);
}

QAbstractButton *FlagsPreferencePage::control(const QString &label) const
{
    for (qsizetype i = 0; i < m_flags.size(); ++i)
        if (m_flags.at(i).label == label)
            return m_controls.at(i);
    return nullptr;
}
