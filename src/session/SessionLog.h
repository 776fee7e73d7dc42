#pragma once

#include "platform/LineLog.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>


// One open connection's operation log. Every line is shown in the attached
// console views and, while logging to files is on, appended to
// "logs/<name>-log-MMddyy.txt" in the settings folder. log() may be
// called from any thread; views are touched only on the user-interface
// thread (the thread that created the log). Callers mask secrets (e.g.
// userPassword values) before they log a text.
class SessionLog : public LineLog
{
    Q_OBJECT
public:
    explicit SessionLog(const QString &connectionName, QObject *parent = nullptr);
    ~SessionLog() override;

    // A view shows the day's file, then every line; append adds text at its
    // end (user-interface thread). SessionLogView attaches a console.
    using Appender = std::function<void(const QString &text)>;
    void attachView(QObject *view, Appender append);
    void detachView(QObject *view);
    void appendToView(const QString &text);
    // Writes to the open file only, whatever the file-logging setting says.
    void writeToFile(const QString &text);
    void log(const QString &text) override;
    void finishLog();

    QString connectionName() const { return m_connectionName; }
    QString fileNameStem() const { return m_fileNameStem; }
    // The full path once the file was opened, "" before.
    QString filePath() const;
    bool openFailed() const;
    // Waits for the file opener and loaders started so far (tests, shutdown).
    void waitForBackgroundWork();
    // The file opener and console loaders not yet joined.
    int backgroundThreadCount() const;

    static QString safeFileNameStem(const QString &connectionName);
    static QString logFolder();

    // Where the current time and the file-logging setting come from. The
    // program reads the setting from its settings; tests fix both.
    static void setLogToFileSource(std::function<bool()> source);
    static bool logToFile();

private:
    struct Line
    {
        QString text;
        quint64 sequence; // order of log() calls; 0 for texts shown only
        bool inFile;      // written (or waiting to be written) to the file
    };

    void openFile();                                   // caller holds m_lock
    bool writeLine(const QString &text, quint64 sequence); // caller holds m_lock
    void writePending();                               // caller holds m_lock
    void startThread(std::function<void()> body);
    void showInViews(const Line &line);
    void finishLoading(QObject *view, const QString &fileText, quint64 upTo);
    void appendTo(QObject *view, const QString &text);

    const QString m_connectionName;
    const QString m_fileNameStem;
    QList<QPointer<QObject>> m_views;
    QHash<QObject *, Appender> m_appenders;
    QHash<QObject *, QList<Line>> m_loading; // views whose file is being read
    QHash<QObject *, quint64> m_shownFromFile; // last file line each view got from the file

    mutable QMutex m_lock;
    QString m_filePath;
    bool m_openFailed = false;
    bool m_fileWanted = false;  // the session started with file logging on
    bool m_openerDone = true;
    QWaitCondition m_openerFinished;
    QList<Line> m_pending;      // logged before the opener finished
    quint64 m_sequence = 0;
    quint64 m_lastFileSequence = 0; // the last log() line in the file
    std::unique_ptr<QFile> m_writer;

    struct BackgroundThread
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    mutable std::mutex m_threadsLock;
    std::vector<BackgroundThread> m_threads;
};
