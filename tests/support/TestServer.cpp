/*
 * Turns the server.ini in a server's directory into a TestServer and runs the external fixture
 * program to start and stop further servers. A second server is started in the constructor,
 * described from its ini file once the start has succeeded, and stopped in the destructor by its
 * directory alone. Its pid is read from the same file and tells whether the process is stopped.
 */
#include "TestServer.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

#include <csignal>
#include <sys/types.h>

TestServer TestServer::fromDirectory(const QString &dir)
{
    TestServer s;
    QSettings ini(dir + QStringLiteral("/server.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("server"));
    // QSettings splits unquoted values at commas: DNs come back as lists.
    auto text = [&](const char *key) { return ini.value(QLatin1String(key)).toStringList().join(QLatin1Char(',')); };
    s.host = ini.value(QStringLiteral("host")).toString();
    s.port = ini.value(QStringLiteral("port")).toInt();
    s.ldapsPort = ini.value(QStringLiteral("ldapsPort")).toInt();
    s.baseDn = text("baseDn");
    s.rootDn = text("rootDn");
    s.rootPassword = ini.value(QStringLiteral("rootPassword")).toString();
    s.certificateFile = ini.value(QStringLiteral("certificate")).toString();
    s.privateKeyFile = ini.value(QStringLiteral("privateKey")).toString();
    s.directory = dir;
    return s;
}

const TestServer &TestServer::shared()
{
    static const TestServer server = fromDirectory(QStringLiteral(PELTAR_SLAPD_DIR));
    return server;
}

SecondServer::SecondServer(const QString &dir, bool empty, const QStringList &options)
    : m_dir(dir)
{
    QStringList args{QStringLiteral("start"), dir};
    if (empty)
        args << QStringLiteral("--empty");
    args << options;
    QProcess p;
    p.start(QStringLiteral(PELTAR_SLAPD_FIXTURE), args);
    // A start that fails or takes more than 60 seconds leaves m_server as it was made, with port
    // 0, so isValid() is false.
    if (p.waitForFinished(60000) && p.exitCode() == 0)
        m_server = TestServer::fromDirectory(dir);
}

SecondServer::~SecondServer()
{
    QProcess::execute(QStringLiteral(PELTAR_SLAPD_FIXTURE), {QStringLiteral("stop"), m_dir});
}

long long SecondServer::pid() const
{
    return QSettings(m_dir + QStringLiteral("/server.ini"), QSettings::IniFormat)
        .value(QStringLiteral("server/pid"))
        .toLongLong();
}

bool SecondServer::isStopped() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may hold a ')' itself, so the last one counts: in
    // "12 (slapd) T 1" the state letter is two characters further on.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "T";
}

SecondServer::Pause::Pause(long long pid) : m_pid(pid)
{
    ::kill(pid_t(m_pid), SIGSTOP);
}

SecondServer::Pause::~Pause()
{
    ::kill(pid_t(m_pid), SIGCONT);
}
