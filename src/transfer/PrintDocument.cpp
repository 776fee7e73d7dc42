/*
 * Breaks texts, gaps and tables into pages for one paint device and paints those pages. The add
 * methods only collect contents; layOut() measures them with the device's fonts and notes on each
 * page which pieces it holds and where, and paintPage() draws from these notes. Positions are kept
 * in device units before scaling, because the painter applies m_scale at the end. Items added
 * after a layout appear only after another layOut(), while print() does the layout for its own
 * device first.
 */
#include "transfer/PrintDocument.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace {

// The bands' and the tables' text size; the SQL text brings its own.
constexpr double bandPointSize = 10;
// Measuring in layOutTable() and painting in paintPiece() both use this size; if they differed,
// the text would no longer match its cells.
constexpr double tablePointSize = 10;
// Inside the margins at least this much of the page stays for the contents,
// however large the stored margins are.
constexpr double smallestContentCm = 1;
// The bands: the header's boxes, 0.1 cm, a 0.02 cm line, 0.5 cm; the
// footer's 0.4 cm, a line, 0.4 cm, its boxes.
constexpr double headerGapCm = 0.1;
constexpr double headerLineCm = 0.02;
constexpr double headerAfterCm = 0.5;
constexpr double footerGapCm = 0.4;
constexpr double footerLineCm = 0.02;
// Kept free on all four sides of a cell, and converted with the horizontal resolution for the
// vertical sides as well.
constexpr double cellPaddingCm = 0.08;
// Lines thinner than a device pixel are still drawn one pixel wide, so they
// show in the preview's coarse pages too.
constexpr double gridLineCm = 0.01;
// Layout units (device pixels) that rounding may add to a height.
constexpr double layoutSlack = 0.01;

QString expandTabs(QString text)
{
    // A tab becomes four spaces wherever it stands; it does not advance to a tab stop.
    return text.replace(QLatin1Char('\t'), QStringLiteral("    "));
}

// Shrinks the two margins of one side pair so that at least `least` of the
// length stays between them.
void fitMargins(double length, double least, double &first, double &second)
{
    first = std::max(first, 0.0);
    second = std::max(second, 0.0);
    const double room = length - least;
    if (first + second <= room)
        return;
    // With a length of 21, 1 to be kept and margins of 15 and 10, the room is 20 and the factor
    // 0.8, so the margins become 12 and 8. A length no greater than the part to be kept gives the
    // factor 0 and no margins at all.
    const double factor = room > 0 && first + second > 0 ? room / (first + second) : 0;
    first *= factor;
    second *= factor;
}

} // namespace

// Copies the displayed texts, so later changes to the model do not reach the table. The two lists
// decide which columns and rows are taken and also their order.
PrintDocument::Table PrintDocument::tableFrom(const QAbstractItemModel &model, const QList<int> &columns,
                                              const QList<double> &columnWidths, const QList<int> &rows)
{
    Table table;
    table.columnWidths = columnWidths;
    for (int column : columns)
        table.headers << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    for (int row : rows) {
        QStringList cells;
        for (int column : columns)
            cells << model.index(row, column).data(Qt::DisplayRole).toString();
        table.rows << cells;
    }
    return table;
}

// A scale of zero or less becomes 1, because layOut() divides by it.
PrintDocument::PrintDocument(const QSizeF &pageSizeCm, const QMarginsF &marginsCm, double scale, const QString &title)
    : m_pageSize(pageSizeCm), m_margins(marginsCm), m_scale(scale > 0 ? scale : 1), m_title(title)
{
}

void PrintDocument::setLandscape(bool landscape)
{
    // The sides are swapped only when the page's shape disagrees with the wish: 21 x 29.7 with
    // true becomes 29.7 x 21, and a second call with true changes nothing.
    if ((m_pageSize.width() > m_pageSize.height()) != landscape)
        m_pageSize.transpose();
}

void PrintDocument::setPaperCm(const QSizeF &uprightCm)
{
    // Read from the old size before that is replaced, so that new paper keeps the orientation. The
    // new size is stood upright first and may therefore come in either shape.
    const bool landscape = m_pageSize.width() > m_pageSize.height();
    m_pageSize = uprightCm;
    if (m_pageSize.width() > m_pageSize.height())
        m_pageSize.transpose();
    setLandscape(landscape);
}

// A placeholder counts only when it is the whole text: "Page [PageNum]" is printed just as it
// stands.
PrintDocument::Box PrintDocument::boxFor(const QString &text, const Placeholders &values)
{
    if (text == QLatin1String("[ConnectionName]"))
        return {values.connectionName};
    if (text == QLatin1String("[TabName]"))
        return {values.tabName};
    // The C locale gives English day and month names whatever the user's language, and the doubled
    // quote in the format prints as one apostrophe.
    if (text == QLatin1String("[Date]"))
        return {QLocale::c().toString(values.date, QStringLiteral("ddd, MMM d, ''yy"))};
    // The number stays open here and is filled in by boxText() while painting, so that one box
    // serves all pages.
    if (text == QLatin1String("[PageNum]"))
        return {QString(), true};
    return {text};
}

// Boxes take their places from left to right in the order of the calls; paintBand() draws at most
// three of them.
PrintDocument::Box PrintDocument::addPrintHeader(const QString &text, Band band, const Placeholders &values)
{
    const Box box = boxFor(text, values);
    (band == Band::Header ? m_header : m_footer).append(box);
    return box;
}

void PrintDocument::addText(const QString &text, double pointSize, double indentCm)
{
    m_items.append(TextItem{expandTabs(text), pointSize, indentCm, {}});
}

void PrintDocument::addVerticalSpace(double cm)
{
    m_items.append(SpaceItem{cm});
}

void PrintDocument::addTable(const Table &table)
{
    // Column edges, cell lines and row heights stay empty until layOut() fills them through
    // layOutTable().
    m_items.append(TableItem{table, {}, {}, {}});
}

QFont PrintDocument::font(double pointSize, bool bold) const
{
    QFont f;
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QList<PrintDocument::Line> PrintDocument::wrap(const QString &text, const QFont &font, double width,
                                               const QPaintDevice *device)
{
    QList<Line> lines;
    const QFontMetricsF metrics(font, device);
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QString normal = text;
    // CR LF is replaced before the lone CR, or it would count as two line ends.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normal.split(QLatin1Char('\n'))) {
        // Blank lines get their height by hand. Splitting an empty text gives one empty paragraph,
        // so an empty cell still yields one line.
        if (paragraph.isEmpty()) {
            lines.append({QString(), metrics.lineSpacing(), metrics.ascent()});
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width can be zero or negative when a column is narrower than its padding.
            line.setLineWidth(std::max(width, 1.0));
            lines.append({paragraph.mid(line.textStart(), line.textLength()), std::max(line.height(), 1.0),
                          line.ascent()});
        }
        layout.endLayout();
    }
    return lines;
}

// Relies on m_bandLineHeight, so it is meaningful only once layOut() has set that.
double PrintDocument::headerHeight() const
{
    return m_bandLineHeight + toUnitsY(headerGapCm + headerLineCm + headerAfterCm);
}

double PrintDocument::footerHeight() const
{
    return toUnitsY(footerGapCm + footerLineCm + footerGapCm) + m_bandLineHeight;
}

void PrintDocument::layOutTable(TableItem &item, const QPaintDevice *device)
{
    const Table &table = item.table;
    const int columns = int(table.headers.size());
    // A missing or negative width counts as 0 and gives a column without room; only when no width
    // is positive do all columns get the same share.
    QList<double> weights;
    for (int c = 0; c < columns; ++c)
        weights << std::max(c < table.columnWidths.size() ? table.columnWidths.at(c) : 0.0, 0.0);
    double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (total <= 0) {
        weights.fill(1.0);
        total = columns;
    }
    // Holds one edge more than there are columns, the last being the table's right edge. Widths 1
    // and 3 on a content width of 400 give the edges 0, 100 and 400.
    item.columnLeft = {0};
    for (int c = 0; c < columns; ++c)
        item.columnLeft << item.columnLeft.last() + m_contentSize.width() * weights.at(c) / total;

    const double padding = toUnitsX(cellPaddingCm);
    const QFont headerFont = font(tablePointSize, true);
    const QFont cellFont = font(tablePointSize);
    const double lineSpacing = QFontMetricsF(cellFont, device).lineSpacing();
    item.cells.clear();
    item.rowHeight.clear();
    // Row -1 is the header, so in cells and rowHeight the table's row r stands at index r + 1.
    for (int row = -1; row < table.rows.size(); ++row) {
        const QStringList &texts = row < 0 ? table.headers : table.rows.at(row);
        QList<QList<Line>> cells;
        double height = lineSpacing;
        for (int c = 0; c < columns; ++c) {
            const double width = item.columnLeft.at(c + 1) - item.columnLeft.at(c) - 2 * padding;
            QList<Line> lines = wrap(c < texts.size() ? texts.at(c) : QString(), row < 0 ? headerFont : cellFont,
                                     width, device);
            double h = 0;
            for (const Line &line : lines)
                h += line.height;
            // The tallest cell sets the height of the row, with one line as the least.
            height = std::max(height, h);
            cells << lines;
        }
        item.cells << cells;
        item.rowHeight << height + 2 * padding;
    }
}

// Finds what a part of a tall row can show when it starts at offset from in the row's content and
// has the given room. Lines that end by after were printed by an earlier part and are passed over.
// In the result, fits tells that at least one remaining line ends inside the room, next is the
// highest top among those that do not (negative when none is left), and smallestEnd is the nearest
// end of a remaining line.
PrintDocument::RowCut PrintDocument::cutRow(const TableItem &table, int row, double from, double after,
                                            double room) const
{
    RowCut cut;
    cut.smallestEnd = -1;
    const double end = from + room;
    for (const QList<Line> &lines : table.cells.at(row + 1)) {
        double top = 0;
        for (const Line &line : lines) {
            const double bottom = top + line.height;
            // With lines of 10 units, from 0 and a room of 25, the lines ending at 10 and 20 fit,
            // and the third sets next to its top, 20.
            if (bottom > after + layoutSlack) {
                if (bottom <= end + layoutSlack)
                    cut.fits = true;
                else if (cut.next < 0 || top < cut.next)
                    cut.next = top;
                if (cut.smallestEnd < 0 || bottom < cut.smallestEnd)
                    cut.smallestEnd = bottom;
            }
            top = bottom;
        }
    }
    return cut;
}

int PrintDocument::layOut(const QPaintDevice *device)
{
    // Kept for paintBand(), which measures with it, so the device must live until the last page is
    // painted.
    m_device = device;
    // At 254 dots per inch this gives 100 units per centimetre.
    m_unitsPerCmX = device->logicalDpiX() / 2.54;
    m_unitsPerCmY = device->logicalDpiY() / 2.54;
    double left = m_margins.left(), right = m_margins.right(), top = m_margins.top(), bottom = m_margins.bottom();
    fitMargins(m_pageSize.width(), smallestContentCm, left, right);
    fitMargins(m_pageSize.height(), smallestContentCm, top, bottom);
    m_marginUnits = QMarginsF(toUnitsX(left), toUnitsY(top), toUnitsX(right), toUnitsY(bottom));
    // Divided by the scale because the painter multiplies by it later: at 0.5 the area is twice as
    // wide and high in layout units, and more text goes on a page. The margins are not divided,
    // since they are applied before scaling.
    m_contentSize = QSizeF(toUnitsX(m_pageSize.width() - left - right) / m_scale,
                           toUnitsY(m_pageSize.height() - top - bottom) / m_scale);
    m_bandLineHeight = QFontMetricsF(font(bandPointSize), device).lineSpacing();

    m_pages.clear();
    const auto newPage = [this] {
        Page page;
        const bool first = m_pages.isEmpty();
        // The first page shows its bands whenever they have boxes; the later pages only when the
        // band is meant for all pages.
        page.header = !m_header.isEmpty() && (first || m_headerOnAll);
        page.footer = !m_footer.isEmpty() && (first || m_footerOnAll);
        m_pages.append(page);
    };
    const auto bodyHeight = [this](const Page &page) {
        return m_contentSize.height() - (page.header ? headerHeight() : 0) - (page.footer ? footerHeight() : 0);
    };
    // Tells the room on a page after the first without adding one; it can differ from the current
    // page's room when a band appears only on the first.
    const auto laterBodyHeight = [&] {
        Page later;
        later.header = !m_header.isEmpty() && m_headerOnAll;
        later.footer = !m_footer.isEmpty() && m_footerOnAll;
        return bodyHeight(later);
    };
    newPage();
    // The next free position, counted from the top of the body, below the header band.
    double y = 0;
    // A piece goes on the page when it fits; one that fits on no page goes
    // alone on a page of its own and is cut there, so every page holds
    // something and the layout always ends.
    const auto place = [&](Piece piece) {
        if (y + piece.height > bodyHeight(m_pages.last()) && !m_pages.last().pieces.isEmpty()) {
            newPage();
            y = 0;
        }
        piece.top = y;
        m_pages.last().pieces.append(piece);
        y += piece.height;
    };

    for (int i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        if (auto *text = std::get_if<TextItem>(&item)) {
            text->lines = wrap(text->text, font(text->pointSize), m_contentSize.width() - toUnitsX(text->indentCm),
                               device);
            for (int l = 0; l < text->lines.size(); ++l)
                place({Piece::TextLine, i, l, 0, text->lines.at(l).height});
        } else if (auto *space = std::get_if<SpaceItem>(&item)) {
            // A gap is no piece and only moves the position. If it runs past the foot of a page
            // that holds something, the next piece starts a new page at 0 and the rest of the gap
            // is dropped.
            y += toUnitsY(space->cm);
        } else if (auto *table = std::get_if<TableItem>(&item)) {
            layOutTable(*table, device);
            const double headerRow = table->rowHeight.first();
            const auto placeHeader = [&] { place({Piece::TableHeader, i, -1, 0, headerRow}); };
            // The header row starts the table only where its first row fits
            // after it too.
            const double firstRow = table->rowHeight.size() > 1 ? table->rowHeight.at(1) : 0;
            if (y + headerRow + firstRow > bodyHeight(m_pages.last()) && !m_pages.last().pieces.isEmpty()) {
                newPage();
                y = 0;
            }
            placeHeader();
            const double padding = toUnitsX(cellPaddingCm);
            for (int r = 0; r + 1 < table->rowHeight.size(); ++r) {
                const double height = table->rowHeight.at(r + 1);
                // A row is cut only when it fits neither into the rest of this page nor on a later
                // page below the header row; otherwise place() moves it as a whole.
                if (height > bodyHeight(m_pages.last()) - y && height > laterBodyHeight() - headerRow) {
                    // Taller than a page: it goes on from page to page in
                    // parts, each page starting with the header row.
                    const double content = height - 2 * padding;
                    double from = 0;
                    // Below any line end, so the first part leaves no line out as already printed.
                    double after = -1;
                    for (;;) {
                        const Page &page = m_pages.last();
                        // True when the page holds at most a header row. Turning the page would
                        // then gain nothing, and without this test the loop could turn pages
                        // forever.
                        const bool fresh = page.pieces.isEmpty()
                                           || (page.pieces.size() == 1 && page.pieces.first().kind == Piece::TableHeader);
                        double window = bodyHeight(page) - y - 2 * padding;
                        RowCut cut = cutRow(*table, r, from, after, window);
                        if (!cut.fits && !fresh) {
                            newPage();
                            y = 0;
                            placeHeader();
                            continue;
                        }
                        if (!cut.fits) {
                            // A line taller than the page: shown cut at the page's foot.
                            window = cut.smallestEnd - from;
                            cut = cutRow(*table, r, from, after, window);
                        }
                        // The last part takes only what is left of the content; an earlier one
                        // fills its window.
                        const double shown = cut.next < 0 ? content - from : window;
                        // The part carries from and after, so that paintPiece() can pick the same
                        // lines again.
                        m_pages.last().pieces.append({Piece::TableRow, i, r, y, shown + 2 * padding, from, after});
                        y += shown + 2 * padding;
                        if (cut.next < 0)
                            break;
                        // Both values are needed because cells may have different line heights.
                        // With lines of 10 in one cell, 12 in another and a window of 25, the next
                        // part starts at 20. The second line of the other cell runs from 12 to 24
                        // and reaches into that part, but it ends before 25 and so is not printed
                        // twice.
                        after = from + window;
                        from = cut.next;
                        newPage();
                        y = 0;
                        placeHeader();
                    }
                    continue;
                }
                // place() does not tell whether it turned the page, so the page count is compared.
                const int pagesBefore = int(m_pages.size());
                place({Piece::TableRow, i, r, 0, height});
                if (m_pages.size() != pagesBefore) {
                    // The row went over: the new page starts with the header.
                    Piece row = m_pages.last().pieces.takeLast();
                    // Undoes the advance that place() made for the row. With a header row of 20
                    // units the row's top moves from 0 to 20.
                    y = 0;
                    placeHeader();
                    row.top = y;
                    m_pages.last().pieces.append(row);
                    y += row.height;
                }
            }
        }
    }
    return int(m_pages.size());
}

QString PrintDocument::boxText(const Box &box, int pageIndex) const
{
    return box.pageNumber ? QString::number(pageIndex + 1) : box.text;
}

// Gives a table row as its cells joined by tabs, with index -1 for the headers. A row cut over
// several pages yields its full text for each part.
QString PrintDocument::lineText(const Piece &piece) const
{
    const Item &item = m_items.at(piece.item);
    if (const auto *text = std::get_if<TextItem>(&item))
        return text->lines.at(piece.index).text;
    if (const auto *table = std::get_if<TableItem>(&item))
        return (piece.index < 0 ? table->table.headers : table->table.rows.at(piece.index)).join(QLatin1Char('\t'));
    return QString();
}

void PrintDocument::paintBand(QPainter &painter, Band band, double top, int pageIndex) const
{
    const QList<Box> &boxes = band == Band::Header ? m_header : m_footer;
    const QFont bandFont = font(bandPointSize);
    painter.setFont(bandFont);
    const QFontMetricsF metrics(bandFont, m_device);
    const double width = m_contentSize.width();
    // The last box keeps its own width at the right; the boxes before it
    // share the rest.
    const QString last = boxes.size() > 2 ? boxText(boxes.at(2), pageIndex) : QString();
    // Limited to the band's width, so that the share of the other boxes cannot become negative.
    const double lastWidth = std::min(metrics.horizontalAdvance(last), width);
    const int sharing = int(std::min<qsizetype>(boxes.size(), 2));
    // With a width of 500 and a last box of 60, the two others get 220 each and start at 0 and
    // 220, and the last starts at 440.
    const double share = sharing > 0 ? (width - lastWidth) / sharing : 0;
    const double gap = toUnitsX(0.2);
    for (int b = 0; b < boxes.size() && b < 3; ++b) {
        const QString text = boxText(boxes.at(b), pageIndex);
        // A sharing box gives up the gap at its right only when another box follows; text that is
        // too long for its box is shortened with an ellipsis.
        QRectF rect = b < 2 ? QRectF(b * share, top, share - (b + 1 < boxes.size() ? gap : 0), m_bandLineHeight)
                            : QRectF(width - lastWidth, top, lastWidth, m_bandLineHeight);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, rect.width()));
    }
}

void PrintDocument::paintPiece(QPainter &painter, const Piece &piece, double bodyTop) const
{
    const Item &item = m_items.at(piece.item);
    const double top = bodyTop + piece.top;
    if (const auto *text = std::get_if<TextItem>(&item)) {
        const Line &line = text->lines.at(piece.index);
        painter.setFont(font(text->pointSize));
        // drawText() with a point expects the baseline, hence the ascent added to the line's top.
        painter.drawText(QPointF(toUnitsX(text->indentCm), top + line.ascent), line.text);
        return;
    }
    const auto *table = std::get_if<TableItem>(&item);
    if (!table)
        return;
    const bool header = piece.kind == Piece::TableHeader;
    const QList<QList<Line>> &cells = table->cells.at(piece.index + 1);
    const double padding = toUnitsX(cellPaddingCm);
    const QRectF rowRect(0, top, table->columnLeft.last(), piece.height);
    if (header)
        painter.fillRect(rowRect, QColor(225, 230, 240));
    painter.setFont(font(tablePointSize, header));
    for (int c = 0; c < cells.size(); ++c) {
        const QRectF cell(table->columnLeft.at(c), top, table->columnLeft.at(c + 1) - table->columnLeft.at(c),
                          piece.height);
        painter.save();
        // Intersecting keeps the body clip set by paintPage() in force; replacing it would let a
        // tall row run into the footer.
        painter.setClipRect(cell, Qt::IntersectClip);
        // The lines of this part of the row (all of them, for a whole row).
        const double end = piece.rowFrom + piece.height - 2 * padding;
        double lineTop = 0;
        for (const Line &line : cells.at(c)) {
            const double bottom = lineTop + line.height;
            // Picks the lines that cutRow() counted for this part: they start in it, end in it and
            // were not printed by the part before. The slack absorbs rounding in the summed
            // heights.
            if (lineTop + layoutSlack >= piece.rowFrom && bottom <= end + layoutSlack
                && bottom > piece.rowAfter + layoutSlack)
                painter.drawText(QPointF(cell.left() + padding, top + padding + lineTop - piece.rowFrom + line.ascent),
                                 line.text);
            lineTop = bottom;
        }
        painter.restore();
    }
    // The grid is drawn after the cells, outside their clips, so that its lines are not cut at the
    // cell edges or covered by the header's fill.
    painter.save();
    painter.setPen(QPen(QColor(120, 120, 120), toUnitsX(gridLineCm)));
    painter.drawRect(rowRect);
    for (int c = 1; c < cells.size(); ++c)
        painter.drawLine(QPointF(table->columnLeft.at(c), top), QPointF(table->columnLeft.at(c), rowRect.bottom()));
    painter.restore();
}

void PrintDocument::paintPage(QPainter &painter, int pageIndex) const
{
    // Before the first layOut() there is no device, and nothing is painted.
    if (!m_device || pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    const Page &page = m_pages.at(pageIndex);
    painter.save();
    // Moved before scaling, so the margins keep their real size on paper at any scale.
    painter.translate(m_marginUnits.left(), m_marginUnits.top());
    painter.scale(m_scale, m_scale);
    painter.setPen(Qt::black);
    const double width = m_contentSize.width();
    double bodyTop = 0;
    double bodyBottom = m_contentSize.height();
    if (page.header) {
        paintBand(painter, Band::Header, 0, pageIndex);
        // Half the line's thickness is added because a pen is centred on the line it draws.
        const double lineY = m_bandLineHeight + toUnitsY(headerGapCm + headerLineCm / 2);
        painter.setPen(QPen(Qt::black, toUnitsY(headerLineCm)));
        painter.drawLine(QPointF(0, lineY), QPointF(width, lineY));
        painter.setPen(Qt::black);
        bodyTop = headerHeight();
    }
    if (page.footer) {
        bodyBottom -= footerHeight();
        const double lineY = bodyBottom + toUnitsY(footerGapCm + footerLineCm / 2);
        painter.setPen(QPen(Qt::black, toUnitsY(footerLineCm)));
        painter.drawLine(QPointF(0, lineY), QPointF(width, lineY));
        painter.setPen(Qt::black);
        paintBand(painter, Band::Footer, m_contentSize.height() - m_bandLineHeight, pageIndex);
    }
    // A piece too tall for any page is cut at the body's edge.
    painter.setClipRect(QRectF(0, bodyTop, width, std::max(bodyBottom - bodyTop, 0.0)));
    for (const Piece &piece : page.pieces)
        paintPiece(painter, piece, bodyTop);
    painter.restore();
}

bool PrintDocument::print(QPagedPaintDevice *device)
{
    // Laid out anew for this device, since a layout made for a preview rests on another resolution
    // and other font metrics.
    layOut(device);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // The pages a printer dialog chose, else all.
    const QPageRanges chosen = device->pageRanges();
    bool first = true;
    for (int i = 0; i < m_pages.size(); ++i) {
        // Page ranges count from 1, the loop from 0.
        if (!chosen.isEmpty() && !chosen.contains(i + 1))
            continue;
        // The device starts with a page already open. Testing the first printed page instead of
        // the index avoids a blank sheet when the range starts later, say at page 3.
        if (!first)
            device->newPage();
        first = false;
        paintPage(painter, i);
    }
    return painter.end();
}
