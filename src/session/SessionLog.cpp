/*
 * Numbers each logged line under m_lock, appends it to the day's file when file logging is on, and
 * queues it to the user-interface thread for the attached views. The file is opened on a
 * background thread, and lines logged before that ends wait in m_pending. Attaching a view starts
 * another thread that reads the file so far, while the view's live lines collect in m_loading;
 * finishLoading() joins the two by sequence number. m_lock guards the file state and counters,
 * m_threadsLock the thread list; the view tables have no lock and stay on the user-interface
 * thread.
 */
#include "session/SessionLog.h"

#include "certs/CertManager.h"
#include "platform/UiHandoff.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex sourcesLock;
std::function<bool()> logToFileSource;

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

const char *lineSeparator = "\n";

} // namespace

SessionLog::SessionLog(const QString &connectionName, QObject *parent)
    : LineLog(parent), m_connectionName(connectionName), m_fileNameStem(safeFileNameStem(connectionName))
{
    if (logToFile()) {
        m_fileWanted = true;
        m_openerDone = false;
        startThread([this] {
            QMutexLocker locker(&m_lock);
            openFile();
            m_openerDone = true;
            // The lock is still held here, so a woken loader goes on only after writePending() and
            // counts the pending lines as part of the file.
            m_openerFinished.wakeAll();
            writePending();
        });
    }
}

SessionLog::~SessionLog()
{
    // The threads use this object's lock and file, so they are joined before the file is closed
    // and the members go.
    waitForBackgroundWork();
    finishLog();
}

void SessionLog::startThread(std::function<void()> body)
{
    std::lock_guard<std::mutex> locker(m_threadsLock);
    // Loaders that have ended are joined here, so consoles opened again and
    // again leave no threads behind.
    for (auto it = m_threads.begin(); it != m_threads.end();) {
        // done is set as the thread's last step, so this join hardly waits; a thread still at work
        // is left for a later call.
        if (it->done->load()) {
            it->thread.join();
            it = m_threads.erase(it);
        } else {
            ++it;
        }
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    m_threads.push_back({std::thread([body = std::move(body), done] {
                             UiHandoff::runWorkerBody(body);
                             done->store(true);
                         }),
                         done});
}

int SessionLog::backgroundThreadCount() const
{
    std::lock_guard<std::mutex> locker(m_threadsLock);
    return int(m_threads.size());
}

void SessionLog::waitForBackgroundWork()
{
    // The list is swapped out under the lock and joined without it, so a thread being waited for
    // can still take m_threadsLock.
    std::vector<BackgroundThread> threads;
    {
        std::lock_guard<std::mutex> locker(m_threadsLock);
        threads.swap(m_threads);
    }
    for (BackgroundThread &thread : threads)
        thread.thread.join();
}

QString SessionLog::safeFileNameStem(const QString &connectionName)
{
    QString stem = connectionName;
    // Each listed character becomes one underscore, so the length stays the same: "host:389/a"
    // gives "host_389_a".
    for (QChar &c : stem) {
        if (QStringLiteral("*<>+/,.:;\"").contains(c))
            c = QLatin1Char('_');
    }
    return stem;
}

QString SessionLog::logFolder()
{
    return CertManager::settingsFolder() + QStringLiteral("/logs");
}

void SessionLog::setLogToFileSource(std::function<bool()> source)
{
    QMutexLocker locker(&sourcesLock);
    logToFileSource = std::move(source);
}

bool SessionLog::logToFile()
{
    std::function<bool()> source;
    {
        QMutexLocker locker(&sourcesLock);
        // Copied under the lock and called outside it, so a slow source holds up nobody and may
        // itself call setLogToFileSource(). With no source set, file logging is off.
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

void SessionLog::openFile()
{
    // The logs live in the settings folder, readable by their owner only,
    // and are never reached through a link someone else may have planted.
    const QString folder = logFolder();
    const QFileInfo settings(CertManager::settingsFolder());
    const QFileInfo logs(folder);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // exists() follows links, so a link to nothing looks like a missing folder; the isSymLink()
    // test keeps mkdir() away from it, and the next check refuses it.
    if ((!settings.exists() && !QDir().mkdir(settings.filePath(), ownerOnly))
        || (!logs.exists() && !logs.isSymLink() && !QDir().mkdir(folder, ownerOnly))) {
        printError(QStringLiteral("Unable to create the log folder %1").arg(folder));
        m_openFailed = true;
        return;
    }
    // A new QFileInfo is asked, because logs may still hold what it learned before mkdir().
    if (logs.isSymLink() || !QFileInfo(folder).isDir()) {
        printError(QStringLiteral("The log folder %1 is not a folder of its own").arg(folder));
        m_openFailed = true;
        return;
    }
    // The day is fixed when the file is opened: a session running past midnight goes on writing to
    // the same file.
    m_filePath = folder + QLatin1Char('/') + m_fileNameStem + QStringLiteral("-log-")
                 + now().date().toString(QStringLiteral("MMddyy")) + QStringLiteral(".txt");
    // O_NOFOLLOW makes the open fail when the file name itself is a link, O_APPEND puts each write
    // at the end, and the mode applies only to a file created here.
    const int fd = ::open(QFile::encodeName(m_filePath).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    auto file = std::make_unique<QFile>(m_filePath);
    if (fd < 0 || !file->open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        const QString reason = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file->errorString();
        // QFile takes over the descriptor only when its open() succeeds; after a failure it has to
        // be closed here.
        if (fd >= 0)
            ::close(fd);
        printError(QStringLiteral("Unable to open the log file %1: %2").arg(m_filePath, reason));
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
    for (const Line &line : std::as_const(m_pending))
        writeLine(line.text, line.sequence);
    m_pending.clear();
}

bool SessionLog::writeLine(const QString &text, quint64 sequence)
{
    if (!m_writer) {
        printError(QStringLiteral("The log file of %1 is not open").arg(m_connectionName));
        return false;
    }
    // The separator goes before the text, so logging "a" and "b" to a new file gives "\na\nb": the
    // last line has no line end until another follows.
    QByteArray bytes(lineSeparator);
    bytes += text.toUtf8();
    // Flushed line by line, so that a loader opening the file by its path finds every line already
    // counted in m_lastFileSequence.
    if (m_writer->write(bytes) != bytes.size() || !m_writer->flush()) {
        printError(QStringLiteral("Unable to write the log file %1: %2").arg(m_filePath, m_writer->errorString()));
        return false;
    }
    // Texts from writeToFile() carry 0 and leave the mark alone; it moves only with numbered log()
    // lines.
    if (sequence)
        m_lastFileSequence = sequence;
    return true;
}

namespace {

// The file's lines, each followed by "\n" (line ends LF, CR or CR LF).
QString linesOf(const QString &content)
{
    QString text;
    text.reserve(content.size() + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        text += QStringView(content).mid(start, i - start);
        text += QLatin1Char('\n');
        // CR LF is taken as one line end: "a\r\nb" gives "a\nb\n", where counting both characters
        // would add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < content.size() && content.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last line end is an unfinished line, the usual case for a log file, and gets
    // its line end here.
    if (start < content.size()) {
        text += QStringView(content).mid(start);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

void SessionLog::attachView(QObject *view, Appender append)
{
    m_views.append(view);
    m_appenders.insert(view, std::move(append));
    // Until the day's file is shown, the view's live lines wait, so that it
    // shows each line once and in order.
    m_loading.insert(view, {});
    QPointer<QObject> target(view);
    startThread([this, target] {
        QString content;
        quint64 upTo = 0;
        QString path;
        qint64 length = 0;
        {
            QMutexLocker locker(&m_lock);
            // The file being opened holds the day's earlier lines.
            while (!m_openerDone)
                m_openerFinished.wait(&m_lock);
            // Sequence and length are read under one lock. A line written between them would be in
            // the text read but above upTo, and the view would show it twice.
            upTo = m_lastFileSequence;
            path = m_filePath;
            length = m_writer ? m_writer->size() : QFileInfo(path).size();
        }
        // Read without the lock, so loggers never wait on it: the file only
        // grows, and its first length bytes are the lines up to upTo.
        if (!path.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                content = QString::fromUtf8(file.read(length));
            else
                printError(QStringLiteral("Unable to read the log file %1").arg(path));
        }
        const QString text = linesOf(content);
        UiHandoff::async(this, [this, target, text, upTo] { finishLoading(target, text, upTo); });
    });
}

void SessionLog::finishLoading(QObject *view, const QString &fileText, quint64 upTo)
{
    // Taking the entry ends the waiting: from here on showInViews() passes lines straight to the
    // view. A view destroyed meanwhile arrives as null.
    const QList<Line> waiting = m_loading.take(view);
    if (!view || !m_views.contains(view))
        return;
    m_shownFromFile.insert(view, upTo);
    QString text = fileText;
    for (const Line &line : waiting) {
        if (!line.inFile)
            text += line.text;
        else if (line.sequence > upTo)
            // Written after the file was read: shown as the file holds it, so
            // the view reads the same whichever came first.
            text += linesOf(QString::fromUtf8(lineSeparator) + line.text);
    }
    appendTo(view, text);
}

void SessionLog::detachView(QObject *view)
{
    m_views.removeAll(view);
    m_appenders.remove(view);
    m_loading.remove(view);
    m_shownFromFile.remove(view);
}

void SessionLog::appendToView(const QString &text)
{
    // Sequence 0 with inFile false means the text is never taken for one the file already showed.
    UiHandoff::async(this, [this, text] { showInViews(Line{text, 0, false}); });
}

void SessionLog::appendTo(QObject *view, const QString &text)
{
    if (const Appender append = m_appenders.value(view))
        append(text);
}

void SessionLog::showInViews(const Line &line)
{
    for (const QPointer<QObject> &view : std::as_const(m_views)) {
        if (!view)
            continue;
        auto loading = m_loading.find(view);
        if (loading != m_loading.end())
            loading->append(line);
        else if (!(line.inFile && line.sequence <= m_shownFromFile.value(view.data())))
            appendTo(view, line.text); // (a line the file already showed is not shown twice)
    }
}

void SessionLog::writeToFile(const QString &text)
{
    QMutexLocker locker(&m_lock);
    if (m_openFailed || !m_writer)
        return;
    writeLine(text, 0);
}

void SessionLog::log(const QString &text)
{
    Line line{text, 0, false};
    {
        QMutexLocker locker(&m_lock);
        // Numbered under the same lock that covers the write, so the file's order is the order of
        // the numbers. Lines that miss the file are numbered too.
        line.sequence = ++m_sequence;
        if (logToFile() && m_fileWanted) {
            // (A session started with file logging off has no file.)
            if (!m_openerDone) {
                m_pending.append(line);
                // Counted as in the file already, since the opener writes it before a loader can
                // read. Should the open fail, m_lastFileSequence stays below this number and the
                // view still shows the line.
                line.inFile = true;
            } else {
                // After a failed open, each further log() call tries again; on success the pending
                // lines go in first, ahead of this newer one.
                if (m_openFailed) {
                    openFile();
                    writePending();
                }
                // A failed write leaves inFile false, so the views show the line whatever they got
                // from the file.
                if (m_writer)
                    line.inFile = writeLine(text, line.sequence);
            }
        }
    }
    UiHandoff::async(this, [this, line] { showInViews(line); });
}

void SessionLog::finishLog()
{
    QMutexLocker locker(&m_lock);
    // May be called more than once: the destructor calls it again and then finds no writer. Once
    // an opened file is closed here, log() still reaches the views but writes nothing.
    if (m_writer) {
        m_writer->close();
        m_writer.reset();
    }
}
