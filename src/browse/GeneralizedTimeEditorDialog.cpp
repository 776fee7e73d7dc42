#include "browse/GeneralizedTimeEditorDialog.h"

#include "ui/DialogCode.h"
#include "ui/ImageCache.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QTimeEdit>
#include <QVBoxLayout>

GeneralizedTimeEditorDialog::GeneralizedTimeEditorDialog(QWidget *parent, const std::optional<QDateTime> &date)
    : CodeDialog(parent, QStringLiteral("GeneralizedTimeEditorDialog"))
{
    setWindowTitle(QStringLiteral("Generalized Date Time Editor"));
    setWindowIcon(ImageCache::icon(QStringLiteral("images/GeneralizedTimeEditor_16x16.gif")));
    setSizeGripEnabled(true);
    const QDateTime local = (date && date->isValid() ? *date : QDateTime::currentDateTime()).toLocalTime();
    // The widgets show whole seconds; a preset fraction is kept as it was.
    m_milliseconds = local.time().msec();

    auto *layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setGridVisible(true);
    m_calendar->setSelectedDate(local.date());
    layout->addWidget(m_calendar, 1);
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_time->setTime(QTime(local.time().hour(), local.time().minute(), local.time().second()));
    layout->addWidget(m_time);
    connect(m_time, &QTimeEdit::timeChanged, this, [this] {
        m_milliseconds = 0;
        m_changed = true;
    });
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        m_milliseconds = 0;
        m_changed = true;
    });

    addCodeButton(QStringLiteral("OK"), ::DialogCode::Ok, true);
    addCodeButton(QStringLiteral("Cancel"), ::DialogCode::Cancel);
    layout->addWidget(buttonBox());
    resize(500, 375);
}

QDateTime GeneralizedTimeEditorDialog::getValue() const
{
    return QDateTime(m_calendar->selectedDate(), m_time->time().addMSecs(m_milliseconds));
}
