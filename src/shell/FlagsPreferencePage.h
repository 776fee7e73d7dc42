#pragma once

#include "shell/PreferencePage.h"

#include <QList>

#include <optional>

class QAbstractButton;
class Preferences;

// A page of settings flags, each a check box, or all of them one group of
// radio buttons of which exactly one is stored on.
class FlagsPreferencePage : public PreferencePage
{
    Q_OBJECT
public:
    struct Flag
    {
        QString label;
        bool Preferences::*field;
        // What Restore Defaults shows; none leaves the control as it is.
        std::optional<bool> restored;
    };
    enum class Kind { CheckBoxes, RadioGroup };

    FlagsPreferencePage(const QString &title, Preferences &preferences, Kind kind, const QList<Flag> &flags,
                        QWidget *parent);

    void restoreDefaults() override;
    QAbstractButton *control(const QString &label) const;

protected:
    bool storeValues() override;

private:
    Preferences &m_preferences;
    QList<Flag> m_flags;
    QList<QAbstractButton *> m_controls;
};
