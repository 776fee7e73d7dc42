#pragma once

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <algorithm>

// A rich-text label's link as its user meets it: the rectangle the link's
// text takes in the label, found through the label's own text document, and a
// click inside it.
namespace LinkClick {

// Where the label draws its document: the contents rectangle less margin and
// indent, with the document centred or pushed down as the vertical alignment
// says (the horizontal alignment lives in the document itself).
inline QPointF documentOrigin(const QLabel *label, const QTextDocument *document)
{
    QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        else if (align & Qt::AlignRight)
            area.setRight(area.right() - indent);
        else if (align & Qt::AlignTop)
            area.setTop(area.top() + indent);
        else if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indent);
    }
    const qreal height = document->documentLayout()->documentSize().height();
    qreal top = 0;
    if (align & Qt::AlignVCenter)
        top = qMax((area.height() - height) / 2, qreal(0));
    else if (align & Qt::AlignBottom)
        top = qMax(area.height() - height, qreal(0));
    return QPointF(area.x(), area.y() + top);
}

// The rectangle, in the label's coordinates, of the first link whose text is
// text (any link when text is empty); empty when the label shows none.
inline QRect linkRect(QLabel *label, const QString &text = {})
{
    // A label just added to a shown window is shown and laid out by posted events.
    if (!QTest::qWaitFor([label] { return label->isVisible() && !label->size().isEmpty(); }, 2000))
        return {};
    label->repaint(); // lays the document out at the label's width
    const auto *document = label->findChild<QTextDocument *>();
    if (!document)
        return {};
    const QPointF origin = documentOrigin(label, document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor() || (!text.isEmpty() && fragment.text() != text))
                continue;
            const int start = fragment.position() - block.position();
            const QTextLine line = layout->lineForTextPosition(start);
            if (!line.isValid())
                continue;
            const int end = qMin(start + fragment.length(), line.textStart() + line.textLength());
            const qreal left = line.cursorToX(start);
            const qreal right = line.cursorToX(end);
            const QRectF inDocument(layout->position() + QPointF(left, line.y()),
                                    QSizeF(right - left, line.height()));
            return inDocument.translated(origin).toAlignedRect();
        }
    }
    return {};
}

// Clicks the middle of the link; false when the label shows no such link.
inline bool click(QLabel *label, const QString &text = {})
{
    const QRect rect = linkRect(label, text);
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, rect.center());
    return true;
}

// The index-th shown label under root whose whole text is the link text,
// counted from the top (left to right on one line); a negative index counts
// from the bottom. Labels a rebuild has just thrown away are gone first.
inline QLabel *find(QWidget *root, const QString &text, int index = 0)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QList<QLabel *> found;
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(QLatin1String("<a "))
            && QTextDocumentFragment::fromHtml(label->text()).toPlainText() == text)
            found << label;
    std::sort(found.begin(), found.end(), [root](QLabel *a, QLabel *b) {
        const QPoint pa = a->mapTo(root, QPoint());
        const QPoint pb = b->mapTo(root, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    if (index < 0)
        index += found.size();
    return index >= 0 && index < found.size() ? found.at(index) : nullptr;
}

// Clicks the link of find(root, text, index); false when there is none.
inline bool click(QWidget *root, const QString &text, int index = 0)
{
    QLabel *label = find(root, text, index);
    return label && click(label);
}

} // namespace LinkClick
