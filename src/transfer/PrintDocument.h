#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <variant>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// A small print layout: pages of a set size in centimetres with margins, a
// header band and a footer band of three boxes each (on the first page, or
// on every page), and a body of wrapped text and tables that flows over as
// many pages as it needs. The contents inside the margins are drawn at the
// document's scale. A table repeats its header row on every page it runs
// onto. Laying out needs the device that will be painted, since text is
// measured in that device's fonts.
class PrintDocument
{
public:
    enum class Band { Header, Footer };
    // One box of a band: its text, or the number of the page it is on.
    struct Box
    {
        QString text;
        bool pageNumber = false;
    };
    // What the placeholders of a header or footer field stand for.
    struct Placeholders
    {
        QString connectionName;
        QString tabName;
        QDate date;
    };
    // A table's texts, copied when it is added. columnWidths are relative
    // (a view's pixel widths, say); the columns share the page's width by them.
    struct Table
    {
        QStringList headers;
        QList<double> columnWidths;
        QList<QStringList> rows;
    };
    // The model's header texts and shown texts of those columns and rows,
    // in the order given.
    static Table tableFrom(const QAbstractItemModel &model, const QList<int> &columns,
                           const QList<double> &columnWidths, const QList<int> &rows);

    // One laid-out piece of the body: a line of text, a table's header row
    // or one of its rows; item is the index of its text or table among the
    // body's items, index the line or row within it (-1 for a header row).
    // A row taller than a page is laid out in parts, one a page: a part
    // shows the row's lines from rowFrom on (in layout units below the
    // row's top padding) that end within it and after rowAfter, where the
    // part before ended.
    struct Piece
    {
        enum Kind { TextLine, TableHeader, TableRow };
        Kind kind;
        int item;
        int index;
        double top;    // from the top of the page's body, in layout units
        double height;
        double rowFrom = 0;
        double rowAfter = -1;
    };
    struct Page
    {
        bool header = false;
        bool footer = false;
        QList<Piece> pieces;
    };

    PrintDocument(const QSizeF &pageSizeCm, const QMarginsF &marginsCm, double scale, const QString &title);

    const QString &title() const { return m_title; }
    QSizeF pageSizeCm() const { return m_pageSize; }
    // Turns the page (the preview's orientation buttons): width and height
    // change places when the page does not yet lie that way.
    void setLandscape(bool landscape);
    // Another paper, given upright; the page keeps the way it lies.
    void setPaperCm(const QSizeF &uprightCm);
    QMarginsF marginsCm() const { return m_margins; }
    double scale() const { return m_scale; }

    // Adds a box to the band, filled by the placeholder rule: a text that is
    // exactly "[ConnectionName]", "[TabName]" or "[Date]" becomes that value
    // (the date as "Thu, Dec 31, '26"), exactly "[PageNum]" the page number;
    // any other text, a placeholder inside a longer one included, stays as
    // it is. The bands hold up to three boxes: left, middle, right.
    Box addPrintHeader(const QString &text, Band band, const Placeholders &values);
    static Box boxFor(const QString &text, const Placeholders &values);
    const QList<Box> &boxes(Band band) const { return band == Band::Header ? m_header : m_footer; }
    // A band is on the first page only unless it is set for every page.
    void setOnAllPages(Band band, bool all) { (band == Band::Header ? m_headerOnAll : m_footerOnAll) = all; }

    // The body, in order: text wrapped at the width less the indent, a
    // vertical space, a table.
    void addText(const QString &text, double pointSize, double indentCm);
    void addVerticalSpace(double cm);
    void addTable(const Table &table);

    // Lays the pages out for the device and answers how many there are.
    int layOut(const QPaintDevice *device);
    const QList<Page> &pages() const { return m_pages; }
    // What a box shows on that page.
    QString boxText(const Box &box, int pageIndex) const;
    // The text of a laid-out line, and a table row's cells.
    QString lineText(const Piece &piece) const;
    // Paints one laid-out page with the painter open on the device the
    // layout was made for, its origin at the paper's corner.
    void paintPage(QPainter &painter, int pageIndex) const;
    // Lays out and paints every page on the device, whose paper is already
    // set; false when the device cannot be painted.
    bool print(QPagedPaintDevice *device);

private:
    struct Line
    {
        QString text;
        double height;
        double ascent;
    };
    struct TextItem
    {
        QString text;
        double pointSize;
        double indentCm;
        QList<Line> lines;
    };
    struct SpaceItem
    {
        double cm;
    };
    struct TableItem
    {
        Table table;
        QList<double> columnLeft;  // layout units, one more than columns
        QList<QList<QList<Line>>> cells;  // row (-1 first: the header), column, lines
        QList<double> rowHeight;   // the header first
    };
    using Item = std::variant<TextItem, SpaceItem, TableItem>;

    static QList<Line> wrap(const QString &text, const QFont &font, double width, const QPaintDevice *device);
    QFont font(double pointSize, bool bold = false) const;
    double toUnitsX(double cm) const { return cm * m_unitsPerCmX; }
    double toUnitsY(double cm) const { return cm * m_unitsPerCmY; }
    double headerHeight() const;
    double footerHeight() const;
    void layOutTable(TableItem &table, const QPaintDevice *device);
    // Where a part of a row that starts at from and may show room ends and
    // what of it is left (see Piece); fits is false when not one line of it
    // ends within the room.
    struct RowCut
    {
        bool fits = false;
        double next = -1; // where the next part starts; -1: the row ends here
        double smallestEnd = 0; // the nearest line end past from
    };
    RowCut cutRow(const TableItem &table, int row, double from, double after, double room) const;
    void paintBand(QPainter &painter, Band band, double top, int pageIndex) const;
    void paintPiece(QPainter &painter, const Piece &piece, double bodyTop) const;

    QSizeF m_pageSize;
    QMarginsF m_margins;
    double m_scale;
    QString m_title;
    QList<Box> m_header;
    QList<Box> m_footer;
    bool m_headerOnAll = false;
    bool m_footerOnAll = false;
    QList<Item> m_items;

    // Set by layOut: layout units are the device's pixels at scale 1.
    const QPaintDevice *m_device = nullptr;
    double m_unitsPerCmX = 1;
    double m_unitsPerCmY = 1;
    QMarginsF m_marginUnits;  // device pixels
    QSizeF m_contentSize;     // layout units, inside the margins
    double m_bandLineHeight = 0;
    QList<Page> m_pages;
};
