/*
 * Finds text in a QTextDocument and replaces the match found last. find lists all matches in a
 * plain copy of the document and then picks one by start and direction, keeping its range and text
 * in m_last and m_lastText. replace acts only if the caller's selection and the document still
 * agree with that memory, then forgets it, so each replacement needs a new find first.
 */
#include "ui/FindReplaceAdapter.h"

#include <QList>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Looks only at the characters on either side of the range; the start and end of the text count as
// boundaries. In "a cat_x", "cat" at offset 2 fails because the character at 5 is an underscore.
bool isWholeWord(const QString &text, int offset, int length)
{
    if (offset > 0 && isWordChar(text[offset - 1]))
        return false;
    const int end = offset + length;
    return end >= text.size() || !isWordChar(text[end]);
}

} // namespace

FindReplaceAdapter::FindReplaceAdapter(QTextDocument *document) : m_document(document)
{
}

FindReplaceAdapter::Match FindReplaceAdapter::find(int start, const QString &text, bool forward, bool matchCase,
                                                   bool wholeWord, bool regularExpression)
{
    // Forgetting the old match first means that an empty search text or a PatternError leaves
    // nothing for replace to act on.
    m_last = Match();
    if (text.isEmpty())
        return m_last;
    QString content = m_document->toRawText();
    // One character is swapped for one character, so offsets in the copy are also cursor positions
    // in the document.
    content.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));

    QList<Match> candidates;
    if (regularExpression) {
        // ^ and $ match at every line, as in an editor.
        QRegularExpression::PatternOptions options = QRegularExpression::MultilineOption;
        if (!matchCase)
            options |= QRegularExpression::CaseInsensitiveOption;
        QRegularExpression pattern(text, options);
        if (!pattern.isValid())
            throw PatternError(QStringLiteral("%1 near index %2\n%3")
                                   .arg(pattern.errorString())
                                   .arg(pattern.patternErrorOffset())
                                   .arg(text)
                                   .toStdString());
        auto it = pattern.globalMatch(content);
        while (it.hasNext()) {
            const auto m = it.next();
            // Patterns such as "x*" also match nothing at all; an empty match could not be
            // selected or replaced, so it is passed over.
            if (m.capturedLength() == 0)
                continue;
            candidates.append({int(m.capturedStart()), int(m.capturedLength())});
        }
    } else {
        const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // Moving on by one character keeps overlapping matches: "aa" in "aaa" is found at 0 and at
        // 1.
        for (qsizetype at = content.indexOf(text, 0, cs); at >= 0; at = content.indexOf(text, at + 1, cs)) {
            if (!wholeWord || isWholeWord(content, int(at), int(text.size())))
                candidates.append({int(at), int(text.size())});
        }
    }

    // Candidates are in ascending order. With matches at 2, 8 and 15 and start 10, forward takes
    // 15 and backward, reading from the end, takes 8.
    if (forward) {
        for (const Match &m : candidates)
            if (m.offset >= start) {
                m_last = m;
                break;
            }
    } else {
        for (auto it = candidates.crbegin(); it != candidates.crend(); ++it)
            if (it->offset <= start) {
                m_last = *it;
                break;
            }
    }
    m_lastText = m_last.found() ? content.mid(m_last.offset, m_last.length) : QString();
    return m_last;
}

FindReplaceAdapter::Match FindReplaceAdapter::replace(const QString &text, const Match &selection)
{
    // characterCount() includes the final paragraph separator, so the last usable position is one
    // less. The bound keeps setPosition within a document that has become shorter.
    if (!m_last.found() || selection.offset != m_last.offset || selection.length != m_last.length
        || m_last.offset + m_last.length > m_document->characterCount() - 1)
        return Match();
    // The text may have changed since the match was found: only the match
    // itself, still as it was found, is replaced.
    QString content = m_document->toRawText();
    content.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (content.mid(m_last.offset, m_last.length) != m_lastText) {
        m_last = Match();
        return Match();
    }
    QTextCursor cursor(m_document);
    // The first setPosition sets the anchor and the second extends the selection; insertText then
    // puts the new text in place of the selected range.
    cursor.setPosition(m_last.offset);
    cursor.setPosition(m_last.offset + m_last.length, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    const Match replaced{m_last.offset, int(text.size())};
    m_last = Match();
    return replaced;
}
