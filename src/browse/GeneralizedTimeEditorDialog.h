#pragma once

#include "ui/CodeDialog.h"

#include <QDateTime>

#include <optional>

class QCalendarWidget;
class QTimeEdit;

// "Generalized Date Time Editor": a calendar always shown and a 24-hour time
// with seconds, preset to the given instant (shown in local time) or to now
// when there is none. getValue() is the chosen local date and time.
class GeneralizedTimeEditorDialog : public CodeDialog
{
    Q_OBJECT
public:
    GeneralizedTimeEditorDialog(QWidget *parent, const std::optional<QDateTime> &date);

    QDateTime getValue() const;
    // Whether the user changed the date or the time since it opened.
    bool isChanged() const { return m_changed; }
    QCalendarWidget *calendar() const { return m_calendar; }
    QTimeEdit *timeEdit() const { return m_time; }

private:
    QCalendarWidget *m_calendar;
    QTimeEdit *m_time;
    int m_milliseconds = 0;
    bool m_changed = false;
};
