#pragma once

#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;

// The progress bar and label a connection test task reports to, either of
// which may be missing.
class TaskProgress
{
public:
    TaskProgress(QProgressBar *bar, QLabel *label);

    // Shows both, the bar empty with the given maximum.
    void begin(int maximum, const QString &text);
    void setValue(int value);
    void setText(const QString &text);
    // Fills and hides the bar; the label stays only when keepLabel is set.
    void end(bool keepLabel);

private:
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
};
