#pragma once

class QPlainTextEdit;
class SessionLog;

// A console that shows a session log: the day's file first, then each line
// as it is logged, kept scrolled to the end.
class SessionLogView
{
public:
    static void attach(SessionLog *log, QPlainTextEdit *console);
    static void detach(SessionLog *log, QPlainTextEdit *console);
};
