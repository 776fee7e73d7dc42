/*
 * Keeps a plain-text document together with its file name, line end and dirty mark. load() detects
 * the file's line end, and save() writes the text back with it as UTF-8. Edits set the dirty mark
 * through contentsChange; a successful load or save and clear() reset it.
 */
#include "ui/TextFileDocument.h"

#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QSaveFile>

TextFileDocument::TextFileDocument(QObject *parent) : QTextDocument(parent)
{
    // QPlainTextEdit accepts only documents with this layout.
    setDocumentLayout(new QPlainTextDocumentLayout(this));
    connect(this, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed || added)
            m_dirty = true;
    });
}

void TextFileDocument::setFileName(const QString &fileName)
{
    m_fileName = fileName;
}

QString TextFileDocument::text() const
{
    // toRawText() keeps non-breaking spaces, which toPlainText() would turn into ordinary ones,
    // but it separates paragraphs with U+2029.
    QString raw = toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

void TextFileDocument::setText(const QString &text)
{
    // Unlike load(), this leaves the dirty mark and the line end alone.
    setPlainText(text);
}

QString TextFileDocument::fileText() const
{
    QString raw = toRawText();
    if (m_lineEnd == QLatin1String("\n"))
        return raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw.replace(QString(QChar::ParagraphSeparator), m_lineEnd);
}

void TextFileDocument::save()
{
    if (!m_fileName)
        throw std::logic_error("Can't save file with null name");
    // QSaveFile replaces the target only in commit(), so a failed write leaves the old file as it
    // was.
    QSaveFile file(*m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TextFileError(QStringLiteral("%1 (%2)").arg(*m_fileName, file.errorString()).toStdString());
    const QByteArray bytes = fileText().toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw TextFileError(QStringLiteral("%1 (%2)").arg(*m_fileName, file.errorString()).toStdString());
    m_dirty = false;
}

void TextFileDocument::load()
{
    if (!m_fileName)
        throw std::logic_error("Can't open file with null name");
    QFile file(*m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TextFileError(QStringLiteral("%1 (%2)").arg(*m_fileName, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    // readAll() has no way to return an error, so it is asked for separately.
    if (file.error() != QFileDevice::NoError)
        throw TextFileError(QStringLiteral("%1 (%2)").arg(*m_fileName, file.errorString()).toStdString());
    const QString content = QString::fromUtf8(bytes);
    // The first line end decides how the document writes its lines back.
    m_lineEnd = QStringLiteral("\n");
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] == QLatin1Char('\n'))
            break;
        if (content[i] == QLatin1Char('\r')) {
            // "a\r\nb" gives "\r\n" and "a\rb" gives "\r"; text without a line end keeps the "\n"
            // set above.
            m_lineEnd = (i + 1 < content.size() && content[i + 1] == QLatin1Char('\n')) ? QStringLiteral("\r\n")
                                                                                       : QStringLiteral("\r");
            break;
        }
    }
    setPlainText(content);
    // Has to follow setPlainText(), whose contentsChange sets the mark.
    m_dirty = false;
}

void TextFileDocument::clear()
{
    // Emptying the text can also set the mark, so it is reset afterwards. The line end of the last
    // load stays.
    QTextDocument::clear();
    m_dirty = false;
    m_fileName = QString(QLatin1String(""));
}
