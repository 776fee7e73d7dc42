#pragma once

#include <QString>

#include <stdexcept>

class QTextDocument;

// A malformed regular expression; what() is the expression error.
class PatternError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Searching and replacing in a document by character offsets. Remembers the
// last match so that it can be replaced. No wrap-around.
class FindReplaceAdapter
{
public:
    struct Match
    {
        int offset = -1;
        int length = 0;
        bool found() const { return offset >= 0; }
    };

    explicit FindReplaceAdapter(QTextDocument *document);

    // Forward: the first match starting at or after start. Backward: the
    // last match starting at or before start. Throws PatternError.
    Match find(int start, const QString &text, bool forward, bool matchCase, bool wholeWord, bool regularExpression);
    // Replaces the last match with the text taken literally, while selection
    // (the editor's) is still that match; returns the replaced range, or no
    // match when there was none to replace: no find before, another
    // selection, or the document no longer holds the match where it was found.
    Match replace(const QString &text, const Match &selection);

private:
    QTextDocument *m_document;
    Match m_last;
    QString m_lastText;
};
