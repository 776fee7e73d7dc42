#pragma once

#include "connections/ConnectionDO.h"
#include "connections/TaskProgress.h"

#include <QPointer>

class QAbstractButton;
class QLabel;
class QProgressBar;

// Tries to open a connection editor's settings as typed and marks the
// Test Connection button with the outcome. It opens its own connection
// (through its own ConnectionAttempt) and closes exactly that one again,
// so a live session is never touched. Runs on the user-interface thread.
class TestConnectionTask
{
public:
    TestConnectionTask(const ConnectionDO &record, QAbstractButton *button, QProgressBar *bar = nullptr,
                       QLabel *label = nullptr);

    // The dialog form: the bar and label show the steps and are hidden again.
    bool start();
    // The wizard form: the label carries the task's name and, at the end,
    // its outcome ("Connection Successfull" or why it failed).
    bool run();

private:
    bool open(QString *error);

    ConnectionDO m_record;
    QPointer<QAbstractButton> m_button;
    TaskProgress m_progress;
};
