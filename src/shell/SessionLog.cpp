/*
 * Records a session's messages in a log file and in attached text views. The constructor starts a
 * thread that opens the file if file logging is on; log queues lines until that thread has
 * finished, then writes them directly, and passes the text to the views through UiHandoff. m_lock
 * guards the writer, the pending lines and the open state, while the view list is used without it.
 * Threads are kept for joining, and the destructor joins them before it closes the file. Clock and
 * file switch are replaceable sources shared by all sessions under sourcesLock.
 */
#include "shell/SessionLog.h"

#include "shell/UiHandoff.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <cstdio>

namespace {

QMutex sourcesLock;
std::function<QDateTime()> clockSource;
std::function<bool()> logToFileSource;

QDateTime now()
{
    std::function<QDateTime()> clock;
    {
        // The source is copied under the lock and called after it is released, so a clock that
        // itself calls setClock does not deadlock.
        QMutexLocker locker(&sourcesLock);
        clock = clockSource;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

const char *lineSeparator = "\n";

} // namespace

SessionLog::SessionLog(const QString &connectionName, QObject *parent)
    : QObject(parent), m_connectionName(connectionName), m_fileNameStem(safeFileNameStem(connectionName))
{
    if (logToFile()) {
        // Both flags are set before the thread exists, so a log call right after construction
        // already finds the queueing state.
        m_fileWanted = true;
        m_openerDone = false;
        startThread([this] {
            // The lock is held across opening, raising the flag and writing the queue. A
            // concurrent log call thus either queues before this or writes after it, which keeps
            // the lines in order.
            QMutexLocker locker(&m_lock);
            openFile();
            m_openerDone = true;
            writePending();
        });
    }
}

SessionLog::~SessionLog()
{
    // Workers capture this, so they must end before members are destroyed; joining first also lets
    // queued lines reach the file before it is closed.
    waitForBackgroundWork();
    finishLog();
}

void SessionLog::startThread(std::function<void()> body)
{
    std::lock_guard<std::mutex> locker(m_threadsLock);
    m_threads.emplace_back([body = std::move(body)] { UiHandoff::runWorkerBody(body); });
}

void SessionLog::waitForBackgroundWork()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> locker(m_threadsLock);
        // Swapping the list out lets the joins run without m_threadsLock, so startThread is not
        // blocked meanwhile. A second call finds an empty list and returns.
        threads.swap(m_threads);
    }
    for (std::thread &thread : threads)
        thread.join();
}

QString SessionLog::timestampPrefix()
{
    return QLatin1Char('|') + now().toString(QStringLiteral("MM-dd-yy-HH:mm:ss")) + QStringLiteral("|  ");
}

QString SessionLog::safeFileNameStem(const QString &connectionName)
{
    QString stem = connectionName;
    // Replaces characters one for one, so the length stays the same: "host.example:389" becomes
    // "host_example_389". Names that differ only in such characters share a stem.
    for (QChar &c : stem) {
        if (QStringLiteral("*<>+/,.:;\"").contains(c))
            c = QLatin1Char('_');
    }
    return stem;
}

QString SessionLog::workingDirectory()
{
    // Resolved once, at the first call; a later change of the current directory does not move the
    // log folder.
    static const QString directory = QFileInfo(QStringLiteral("t.tmp")).absoluteDir().absolutePath();
    return directory;
}

QString SessionLog::logFolder()
{
    return workingDirectory() + QLatin1Char('/') + QStringLiteral("logs");
}

void SessionLog::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker locker(&sourcesLock);
    clockSource = std::move(clock);
}

void SessionLog::setLogToFileSource(std::function<bool()> source)
{
    QMutexLocker locker(&sourcesLock);
    logToFileSource = std::move(source);
}

// False when no source has been set. As with the clock, the source runs outside the lock.
bool SessionLog::logToFile()
{
    std::function<bool()> source;
    {
        QMutexLocker locker(&sourcesLock);
        source = logToFileSource;
    }
    return source && source();
}

QString SessionLog::filePath() const
{
    QMutexLocker locker(&m_lock);
    return m_filePath;
}

bool SessionLog::openFailed() const
{
    QMutexLocker locker(&m_lock);
    return m_openFailed;
}

// The caller must hold m_lock. On failure m_writer stays unset and m_openFailed is true, which
// makes log try again with its next line.
void SessionLog::openFile()
{
    const QString folder = logFolder();
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        printError(QStringLiteral("Unable to create the log folder %1").arg(folder));
        m_openFailed = true;
        return;
    }
    m_filePath = folder + QLatin1Char('/') + m_fileNameStem + QStringLiteral("-log-")
                 + now().date().toString(QStringLiteral("MMddyy")) + QStringLiteral(".txt");
    auto file = std::make_unique<QFile>(m_filePath);
    // Append mode keeps what earlier sessions with the same stem and date wrote. The permissions
    // apply when the file is created and limit it to its owner.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner)) {
        printError(QStringLiteral("Unable to open the log file %1: %2").arg(m_filePath, file->errorString()));
        m_openFailed = true;
        return;
    }
    m_writer = std::move(file);
    m_openFailed = false;
}

void SessionLog::writePending()
{
    if (!m_writer)
        return; // kept for the next successful open
    for (const QString &text : std::as_const(m_pending))
        writeLine(text);
    m_pending.clear();
}

void SessionLog::writeLine(const QString &text)
{
    if (!m_writer) {
        printError(QStringLiteral("The log file of %1 is not open").arg(m_connectionName));
        return;
    }
    // The separator goes before the text, so "a" and "b" are stored as "\na\nb" and the last line
    // has no ending of its own.
    QByteArray bytes(lineSeparator);
    bytes += text.toUtf8();
    // Flushed after every line, so a reader such as attachView finds it on disk at once; a short
    // write or failed flush is reported to stderr and not thrown.
    if (m_writer->write(bytes) != bytes.size() || !m_writer->flush())
        printError(QStringLiteral("Unable to write the log file %1: %2").arg(m_filePath, m_writer->errorString()));
}

void SessionLog::attachView(QPlainTextEdit *view)
{
    m_views.append(view);
    startThread([this] {
        QString path = filePath();
        QFile file(path);
        if (path.isEmpty())
            return; // no file was ever opened: nothing to show
        if (!file.open(QIODevice::ReadOnly)) {
            printError(QStringLiteral("Unable to read the log file %1").arg(path));
            return;
        }
        const QString content = QString::fromUtf8(file.readAll());
        // Lines end in LF, CR or CR LF; each comes back followed by "\n".
        QString text;
        text.reserve(content.size() + 1);
        qsizetype start = 0;
        // "a\r\nb" becomes "a\nb\n": the CR ends "a", the LF after it is skipped as part of the
        // same ending, and the unfinished "b" is added after the loop.
        for (qsizetype i = 0; i < content.size(); ++i) {
            const QChar c = content.at(i);
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
            text += QStringView(content).mid(start, i - start);
            text += QLatin1Char('\n');
            if (c == QLatin1Char('\r') && i + 1 < content.size() && content.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        if (start < content.size()) {
            text += QStringView(content).mid(start);
            text += QLatin1Char('\n');
        }
        appendToView(text);
    });
}

void SessionLog::detachView(QPlainTextEdit *view)
{
    m_views.removeAll(view);
}

void SessionLog::appendToView(const QString &text)
{
    UiHandoff::async(this, [this, text] { showInViews(text); });
}

void SessionLog::showInViews(const QString &text)
{
    for (const QPointer<QPlainTextEdit> &view : std::as_const(m_views)) {
        // A view destroyed without detachView leaves a null QPointer behind, which is skipped.
        if (!view)
            continue;
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        view->setTextCursor(cursor);
        view->ensureCursorVisible();
    }
}

void SessionLog::writeToFile(const QString &text)
{
    // Writes to the file alone, and neither queues the text nor retries a failed open as log does.
    QMutexLocker locker(&m_lock);
    if (m_openFailed || !m_writer)
        return;
    writeLine(text);
}

void SessionLog::log(const QString &text)
{
    if (logToFile()) {
        QMutexLocker locker(&m_lock);
        if (!m_fileWanted) {
            // Started with file logging off: this session has no file.
        } else if (!m_openerDone) {
            m_pending.append(text);
        } else {
            if (m_openFailed) {
                // Retries the open with each new line after a failure. Lines queued earlier are
                // written first, so they stay ahead of the current one.
                openFile();
                writePending();
            }
            if (m_writer)
                writeLine(text);
        }
    }
    UiHandoff::async(this, [this, text] { showInViews(text); });
}

void SessionLog::finishLog()
{
    QMutexLocker locker(&m_lock);
    if (m_writer) {
        m_writer->close();
        m_writer.reset();
    }
}
