#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a PDF file holds, read back with poppler's tools (scripts/setup
// installs them): the text of each page, laid out as on the page, and the
// first page's size ("595 x 842 pts (A4)"). Empty when the file cannot be read.
inline QString runPdfTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QStringList pdfPages(const QString &path)
{
    QStringList pages = runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

inline QString pdfPageSize(const QString &path)
{
    const QString info = runPdfTool(QStringLiteral("pdfinfo"), {path});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Page size:")))
            return line.mid(10).simplified();
    return QString();
}
