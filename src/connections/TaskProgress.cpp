/*
 * Passes a task's progress to a bar and a label, skipping whichever is absent or, thanks to
 * QPointer, has been destroyed meanwhile.
 */
#include "connections/TaskProgress.h"

#include <QLabel>
#include <QProgressBar>

TaskProgress::TaskProgress(QProgressBar *bar, QLabel *label)
    : m_bar(bar)
    , m_label(label)
{
}

void TaskProgress::begin(int maximum, const QString &text)
{
    if (m_bar) {
        m_bar->setVisible(true);
        m_bar->setMaximum(maximum);
        m_bar->setValue(0);
    }
    if (m_label) {
        m_label->setVisible(true);
        m_label->setText(text);
    }
}

void TaskProgress::setValue(int value)
{
    if (m_bar)
        m_bar->setValue(value);
}

void TaskProgress::setText(const QString &text)
{
    if (m_label)
        m_label->setText(text);
}

void TaskProgress::end(bool keepLabel)
{
    if (m_bar) {
        // Reads the maximum back, so a bar begun with 3 and one begun with 400 both end full.
        m_bar->setValue(m_bar->maximum());
        m_bar->setVisible(false);
    }
    if (m_label && !keepLabel)
        m_label->setVisible(false);
}
