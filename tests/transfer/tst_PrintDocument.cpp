/*
 * Builds print documents from stored preferences, prints them on PDF files in temporary
 * directories, and compares the page layout with the text read back from the PDF. The printing
 * tests share one path: PrintSettings::from turns Preferences into settings, documentOf adds the
 * header and footer fields, the test adds text or a table, and print lays it out on a QPdfWriter.
 * pages() is read after printing and tells which pieces went on which page, while pdfPages tells
 * what reached the paper. Paper sizes, scaling and placeholder texts are checked from data tables,
 * without printing.
 */
#include "connections/Preferences.h"
#include "transfer/PrintDocument.h"
#include "transfer/PrintSettings.h"
#include "PdfText.h"

#include <QPageRanges>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <numeric>

namespace {

// Prints the document on a PDF file of its own page size.
bool printToPdf(PrintDocument &document, const QString &path)
{
    // The writer goes out of scope on return, so it has let go of the file before a caller reads
    // it with pdfPages.
    QPdfWriter writer(path);
    // The document measures in centimetres and QPageSize is given millimetres here: an A4 page of
    // 21 by 27 cm becomes 210 by 270 mm.
    writer.setPageSize(QPageSize(document.pageSizeCm() * 10, QPageSize::Millimeter));
    // The document already got its margins in its constructor. Margins on the writer as well would
    // shrink the area it can paint on below the page the document was laid out for.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(document.title());
    return document.print(&writer);
}

PrintDocument::Placeholders values()
{
    // A fixed date keeps the expected strings right on whatever day the tests run: 31 December
    // 2026 is a Thursday, shown as "Thu, Dec 31, '26".
    return {QStringLiteral("Fixture Server"), QStringLiteral("Table View"), QDate(2026, 12, 31)};
}

// A document with the stored default header and footer fields.
PrintDocument documentOf(const PrintSettings &settings)
{
    PrintDocument document(settings.pageSizeCm(), settings.marginsCm(), settings.scale(), QStringLiteral("Fixture"));
    using Band = PrintDocument::Band;
    // addPrintHeader is told the band but not the position, so the order of the calls, left,
    // middle, right, is what tells the three fields apart.
    for (const QString &text : {settings.print_header_left, settings.print_header_middle, settings.print_header_right})
        document.addPrintHeader(text, Band::Header, values());
    for (const QString &text : {settings.print_footer_left, settings.print_footer_middle, settings.print_footer_right})
        document.addPrintHeader(text, Band::Footer, values());
    // Kept out of the loops because it belongs to the band as a whole. With a switch off, the band
    // is expected on the first page alone.
    document.setOnAllPages(Band::Header, settings.headerOnAllPages);
    document.setOnAllPages(Band::Footer, settings.footerOnAllPages);
    return document;
}

// Counts from 1 and puts no line break after the last line, so lines collected from the pages and
// joined the same way compare equal. The quote after the number keeps uid='line1' from being found
// in uid='line10'.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("SELECT cn FROM ou=people WHERE uid='line%1'").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and the ending _data. The
// class has no fields, and the printing slots make their own documents and directories, so no slot
// depends on another having run.
class TestPrintDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paperSides_data();
    void paperSides();
    void pageFollowsTheSettings_data();
    void pageFollowsTheSettings();
    void placeholders_data();
    void placeholders();
    void textRunsOverPagesWithBands();
    void bandsOnEveryPageWhenSet();
    void tableRepeatsItsHeader();
    void scalingFitsMoreOnAPage();
    void marginsThatLeaveNoRoomStillEnd();
    void chosenPagesOnly();
    void aRowTallerThanAPageGoesOn();
};

void TestPrintDocument::paperSides_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("longSide");
    QTest::addColumn<double>("shortSide");
    // The paper used in the end, which differs from the name for unknown papers: "Letter" has raw
    // sides of 1.0 by 1.0, yet its page must get the 21.0 by 27.0 cm of A4.
    QTest::addColumn<QString>("printedOn");
    QTest::newRow("A5") << "A5" << 20.8 << 14.8 << "A5";
    QTest::newRow("A4") << "A4" << 27.0 << 21.0 << "A4";
    QTest::newRow("A3") << "A3" << 41.6 << 29.6 << "A3";
    QTest::newRow("Legal") << "Legal" << 35.56 << 21.59 << "Legal";
    QTest::newRow("Tabloid") << "Tabloid" << 43.18 << 27.94 << "Tabloid";
    // Names are compared exactly; any other text has sides of 1.0 and is
    // printed on A4.
    QTest::newRow("lower case") << "a4" << 1.0 << 1.0 << "A4";
    QTest::newRow("empty") << "" << 1.0 << 1.0 << "A4";
    QTest::newRow("Letter") << "Letter" << 1.0 << 1.0 << "A4";
}

void TestPrintDocument::paperSides()
{
    QFETCH(QString, name);
    QFETCH(double, longSide);
    QFETCH(double, shortSide);
    QFETCH(QString, printedOn);
    QCOMPARE(PrintSettings::paperLongSideFor(name), longSide);
    QCOMPARE(PrintSettings::paperShortSideFor(name), shortSide);
    QCOMPARE(PrintSettings::printablePaperName(name), printedOn);
    PrintSettings settings;
    settings.pageSize = name;
    // QSizeF takes the width first, so this also holds that settings made without preferences are
    // portrait: the short side is the width.
    QCOMPARE(settings.pageSizeCm(), QSizeF(PrintSettings::paperShortSideFor(printedOn),
                                           PrintSettings::paperLongSideFor(printedOn)));
    // The sheet under the page is the standard one of that name, and the
    // page lies on it.
    const QSizeF sheet = PrintSettings::standardPaper(name).size(QPageSize::Millimeter) / 10;
    // The page may be smaller than its sheet, so this is no test for equality: the A4 page is 27.0
    // cm long on a sheet of 29.7 cm. The 0.01 cm leaves room for rounding in the standard sizes.
    QVERIFY(sheet.width() + 0.01 >= settings.pageSizeCm().width());
    QVERIFY(sheet.height() + 0.01 >= settings.pageSizeCm().height());
}

void TestPrintDocument::pageFollowsTheSettings_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("scaling");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<double>("scale");
    QTest::newRow("A4 portrait") << "A4" << false << 70 << QSizeF(21, 27) << 0.7;
    // Landscape swaps the sides: 21.59 by 35.56 cm becomes 35.56 wide and 21.59 high. The scaling
    // is a percentage, so 100 gives a factor of 1.0.
    QTest::newRow("Legal landscape") << "Legal" << true << 100 << QSizeF(35.56, 21.59) << 1.0;
    // Two rules at once: the unknown name falls back to A4, 21 by 27 cm, and the sides are swapped
    // after that.
    QTest::newRow("unknown landscape") << "B5" << true << 50 << QSizeF(27, 21) << 0.5;
    // No stored scaling can make the contents vanish.
    QTest::newRow("no scaling") << "A5" << false << 0 << QSizeF(14.8, 20.8) << 1.0;
}

void TestPrintDocument::pageFollowsTheSettings()
{
    QFETCH(QString, paper);
    QFETCH(bool, landscape);
    QFETCH(int, scaling);
    QFETCH(QSizeF, page);
    QFETCH(double, scale);
    Preferences preferences;
    preferences.pageSize = paper;
    preferences.print_landscape = landscape;
    // The preferences hold the orientation in two flags. They are set as opposites so that they
    // cannot contradict each other.
    preferences.print_portrait = !landscape;
    preferences.print_scaling = scaling;
    const PrintSettings settings = PrintSettings::from(preferences);
    QCOMPARE(settings.pageSizeCm(), page);
    QCOMPARE(settings.scale(), scale);
    // The stored hundredths of a centimetre: 1.25 top, 1.25 right, 1.25
    // bottom, 1 left by default.
    QCOMPARE(settings.marginsCm(), QMarginsF(1.0, 1.25, 1.25, 1.25));
}

void TestPrintDocument::placeholders_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("pageNumber");
    QTest::newRow("connection") << "[ConnectionName]" << "Fixture Server" << false;
    QTest::newRow("tab") << "[TabName]" << "Table View" << false;
    QTest::newRow("date") << "[Date]" << "Thu, Dec 31, '26" << false;
    // The number differs from page to page, so the box cannot hold it as text: it gets an empty
    // text and a flag, and the number is filled in while printing.
    QTest::newRow("page number") << "[PageNum]" << "" << true;
    // A placeholder counts when it is the whole field. Within a longer text it stays as typed,
    // which is also why "Page [PageNum]" sets no flag.
    QTest::newRow("inside a longer text") << "x [Date]" << "x [Date]" << false;
    QTest::newRow("word before the page number") << "Page [PageNum]" << "Page [PageNum]" << false;
    QTest::newRow("other case") << "[date]" << "[date]" << false;
    QTest::newRow("plain") << "Quarterly listing" << "Quarterly listing" << false;
}

void TestPrintDocument::placeholders()
{
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(bool, pageNumber);
    const PrintDocument::Box box = PrintDocument::boxFor(field, values());
    QCOMPARE(box.text, shown);
    QCOMPARE(box.pageNumber, pageNumber);
}

void TestPrintDocument::textRunsOverPagesWithBands()
{
    QTemporaryDir dir;
    Preferences preferences;
    PrintSettings settings = PrintSettings::from(preferences);
    // A field that must come out unchanged, because its placeholder is not the whole text. It is
    // looked for in the PDF below.
    settings.print_footer_middle = QStringLiteral("x [Date]");
    PrintDocument document = documentOf(settings);
    document.addText(numberedLines(250), 10, 0.3);
    // Space after the last line must not count as a line: a piece with an empty text would add a
    // line break to the joined text and fail the comparison below.
    document.addVerticalSpace(0.2);
    const QString path = dir.filePath(QStringLiteral("sql.pdf"));
    QVERIFY(printToPdf(document, path));

    const QList<PrintDocument::Page> &pages = document.pages();
    // Three pages give at least one that is neither first nor last, so lines are carried over more
    // than one page break.
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // Header and footer on the first page only, as stored by default.
    QVERIFY(pages.first().header && pages.first().footer);
    for (int i = 1; i < pages.size(); ++i)
        QVERIFY(!pages.at(i).header && !pages.at(i).footer);
    // Every line once, in order, over the pages.
    QStringList lines;
    for (const PrintDocument::Page &page : pages)
        for (const PrintDocument::Piece &piece : page.pieces)
            lines << document.lineText(piece);
    // One comparison of the joined text finds a line that was lost, doubled or moved at a page
    // break.
    QCOMPARE(lines.join(QLatin1Char('\n')), numberedLines(250));

    const QStringList text = pdfPages(path);
    QCOMPARE(text.size(), pages.size());
    QVERIFY(text.first().contains(QStringLiteral("Fixture Server")));
    QVERIFY(text.first().contains(QStringLiteral("Table View")));
    QVERIFY(text.first().contains(QStringLiteral("Thu, Dec 31, '26")));
    QVERIFY(text.first().contains(QStringLiteral("x [Date]")));
    QVERIFY(text.first().contains(QStringLiteral("uid='line1'")));
    // The flags checked above describe the layout; this checks that the header was not painted on
    // the second page either.
    QVERIFY(!text.at(1).contains(QStringLiteral("Fixture Server")));
    QVERIFY(text.last().contains(QStringLiteral("uid='line250'")));
}

void TestPrintDocument::bandsOnEveryPageWhenSet()
{
    QTemporaryDir dir;
    PrintSettings settings = PrintSettings::from(Preferences());
    // Both switches are off by default, so they are set before documentOf hands them to the
    // document.
    settings.headerOnAllPages = true;
    settings.footerOnAllPages = true;
    PrintDocument document = documentOf(settings);
    document.addText(numberedLines(250), 10, 0.3);
    const QString path = dir.filePath(QStringLiteral("all.pdf"));
    QVERIFY(printToPdf(document, path));
    const QStringList text = pdfPages(path);
    QVERIFY(text.size() >= 3);
    for (int i = 0; i < text.size(); ++i) {
        QVERIFY2(text.at(i).contains(QStringLiteral("Fixture Server")), qPrintable(QString::number(i)));
        // The page number stands alone at the end of the footer's line.
        const QString footer = text.at(i).trimmed().section(QLatin1Char('\n'), -1).simplified();
        // simplified() has turned the gaps between the fields into single spaces. The space before
        // the number makes sure it stands apart: the first page, with i at 0, must end in " 1",
        // which "11" does not.
        QVERIFY2(footer.endsWith(QStringLiteral(" %1").arg(i + 1)), qPrintable(footer));
        QVERIFY(footer.startsWith(QStringLiteral("Thu, Dec 31, '26")));
    }
}

void TestPrintDocument::tableRepeatsItsHeader()
{
    QTemporaryDir dir;
    QStandardItemModel model(200, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Value"), QStringLiteral("Hidden")});
    for (int row = 0; row < 200; ++row) {
        // The model takes over the items, so nothing here deletes them.
        model.setItem(row, 0, new QStandardItem(QStringLiteral("description")));
        model.setItem(row, 1, new QStandardItem(QStringLiteral("value number %1").arg(row)));
        model.setItem(row, 2, new QStandardItem(QStringLiteral("not shown")));
    }
    // One very long value wraps inside its cell.
    model.item(7, 1)->setText(QStringLiteral("long ").repeated(80) + QStringLiteral("end of seven"));
    // Leaving out row 3 gives 199 rows, and from there a row's place in the table is one less than
    // its row in the model.
    QList<int> rows;
    for (int row = 0; row < 200; row += 1)
        if (row != 3)
            rows << row;
    PrintDocument document = documentOf(PrintSettings::from(Preferences()));
    // Columns print in the order given, so Value comes before Attribute, with the widths listed in
    // the same order. Column 2 is not named and must not appear on paper.
    document.addTable(PrintDocument::tableFrom(model, {1, 0}, {300, 100}, rows));
    const QString path = dir.filePath(QStringLiteral("table.pdf"));
    QVERIFY(printToPdf(document, path));

    const QList<PrintDocument::Page> &pages = document.pages();
    QVERIFY(pages.size() >= 3);
    QList<int> printed;
    for (const PrintDocument::Page &page : pages) {
        // The header row is laid out again at the top of each page, as a piece of its own, so rows
        // on a page start at its second piece.
        QCOMPARE(page.pieces.first().kind, PrintDocument::Piece::TableHeader);
        for (const PrintDocument::Piece &piece : page.pieces)
            if (piece.kind == PrintDocument::Piece::TableRow)
                printed << piece.index;
    }
    // A piece's index counts the chosen rows, not those of the model, so 0 to 198 is expected
    // without a gap although row 3 is missing.
    QList<int> all(rows.size());
    std::iota(all.begin(), all.end(), 0);
    QCOMPARE(printed, all);
    // Piece 0 is the header, so piece 7 is the seventh row printed. The model rows 0, 1, 2, 4, 5,
    // 6 and 7 come first, which makes it the long row 7.
    const PrintDocument::Piece &seventh = pages.first().pieces.at(7);
    QCOMPARE(seventh.index, 7 - 1); // row 3 is not shown
    // Piece 1 is an ordinary row of one line. The text of more than 400 characters must make its
    // row more than twice as high.
    QVERIFY(seventh.height > 2 * pages.first().pieces.at(1).height);

    const QStringList text = pdfPages(path);
    QCOMPARE(text.size(), pages.size());
    for (const QString &page : text) {
        QVERIFY(page.contains(QStringLiteral("Value")));
        QVERIFY(page.contains(QStringLiteral("Attribute")));
        QVERIFY(!page.contains(QStringLiteral("not shown")));
    }
    // White space is asked for after the number because "value number 3" is also the start of
    // "value number 30". The same pattern with 4 shows that it does find a row that is printed.
    QVERIFY(!text.first().contains(QRegularExpression(QStringLiteral("value number 3\\s"))));
    QVERIFY(text.first().contains(QRegularExpression(QStringLiteral("value number 4\\s"))));
    QVERIFY(text.first().contains(QStringLiteral("end of seven")));
    QVERIFY(text.last().contains(QStringLiteral("value number 199")));
}

void TestPrintDocument::scalingFitsMoreOnAPage()
{
    QTemporaryDir dir;
    // Returns the page count for the same 300 lines at a given scaling. The runs write over one
    // file, which is not read back.
    const auto pagesAt = [&](int scaling) {
        Preferences preferences;
        preferences.print_scaling = scaling;
        PrintDocument document = documentOf(PrintSettings::from(preferences));
        document.addText(numberedLines(300), 10, 0.3);
        printToPdf(document, dir.filePath(QStringLiteral("scaled.pdf")));
        return document.pages().size();
    };
    const auto full = pagesAt(100);
    const auto half = pagesAt(50);
    // Integer arithmetic from left to right: with 4 pages at half size, 4 * 3 / 2 is 6, so full
    // size must take at least 7.
    QVERIFY2(half * 3 / 2 < full, qPrintable(QStringLiteral("%1 %2").arg(half).arg(full)));
}

void TestPrintDocument::marginsThatLeaveNoRoomStillEnd()
{
    // A bottom margin of 50 cm is more than any paper has.
    QTemporaryDir dir;
    Preferences preferences;
    // In hundredths of a centimetre, so 5000 is 50 cm. An A5 page is 20.8 cm high, which leaves
    // less than nothing between the margins.
    preferences.print_margin_bottom = 5000;
    preferences.pageSize = QStringLiteral("A5");
    PrintDocument document = documentOf(PrintSettings::from(preferences));
    document.addText(numberedLines(20), 10, 0.3);
    const QString path = dir.filePath(QStringLiteral("tight.pdf"));
    QVERIFY(printToPdf(document, path));
    // With no room at all, a page must still take at least one line, or the layout would not end.
    // The 20 lines then need 20 pages at most, and none of them is empty.
    QVERIFY(document.pages().size() <= 20);
    for (const PrintDocument::Page &page : document.pages())
        QVERIFY(!page.pieces.isEmpty());
    QCOMPARE(pdfPages(path).size(), document.pages().size());
}

void TestPrintDocument::chosenPagesOnly()
{
    QTemporaryDir dir;
    PrintSettings settings = PrintSettings::from(Preferences());
    // By default page 2 would have no footer, and so no page number to recognise it by.
    settings.footerOnAllPages = true;
    PrintDocument document = documentOf(settings);
    document.addText(numberedLines(250), 10, 0.3);
    const QString path = dir.filePath(QStringLiteral("range.pdf"));
    {
        // The page range has to be on the writer before printing, so printToPdf is not used. The
        // block ends the writer before the file is read.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(document.pageSizeCm() * 10, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPageRanges ranges;
        // QPageRanges counts from 1, so this is the second page, at index 1 in pages().
        ranges.addPage(2);
        writer.setPageRanges(ranges);
        QVERIFY(document.print(&writer));
    }
    const QStringList text = pdfPages(path);
    QCOMPARE(text.size(), 1);
    // The number is the page's place in the whole document: it reads 2 although it is the first
    // page in the file.
    QVERIFY(text.first().trimmed().endsWith(QLatin1Char('2')));
}

// A row taller than a page is not cut: it goes on over the next pages,
// each of them starting with the header row, every line once and in order.
void TestPrintDocument::aRowTallerThanAPageGoesOn()
{
    QTemporaryDir dir;
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Value")});
    QStringList lines;
    // Numbers are padded to three digits, 1 as "001", so no line is the beginning of another.
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("row line %1").arg(i, 3, 10, QLatin1Char('0'));
    model.setItem(0, 0, new QStandardItem(QStringLiteral("cn")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("before")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("userCertificate")));
    // The line breaks stay inside one cell, so all 300 lines belong to a single row.
    model.setItem(1, 1, new QStandardItem(lines.join(QLatin1Char('\n'))));
    model.setItem(2, 0, new QStandardItem(QStringLiteral("sn")));
    model.setItem(2, 1, new QStandardItem(QStringLiteral("after")));
    PrintDocument document = documentOf(PrintSettings::from(Preferences()));
    document.addTable(PrintDocument::tableFrom(model, {0, 1}, {100, 300}, {0, 1, 2}));
    const QString path = dir.filePath(QStringLiteral("tall.pdf"));
    QVERIFY(printToPdf(document, path));

    const QList<PrintDocument::Page> &pages = document.pages();
    const QStringList text = pdfPages(path);
    // On failure the message gives the page count and the text of the pages.
    QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size()) + text.join(QLatin1Char('|'))));
    for (const PrintDocument::Page &page : pages)
        QCOMPARE(page.pieces.first().kind, PrintDocument::Piece::TableHeader);
    QCOMPARE(text.size(), pages.size());
    QStringList printed;
    for (const QString &page : text) {
        QVERIFY(page.contains(QStringLiteral("Attribute")));
        const QRegularExpression line(QStringLiteral("row line (\\d+)"));
        // globalMatch goes through a page from start to end, and captured(0) is the whole match,
        // so the collected strings have the form in which the lines were built.
        for (auto m = line.globalMatch(page); m.hasNext();)
            printed << m.next().captured(0);
    }
    // A line cut in two, repeated or dropped where the row goes on to the next page would make the
    // lists differ.
    QCOMPARE(printed, lines);
    QVERIFY(text.first().contains(QStringLiteral("before")));
    // The short rows around the tall one show that it starts on the first page and that the table
    // goes on after its end.
    QVERIFY(text.last().contains(QStringLiteral("after")));
}

// The class is declared in a .cpp file, so the generated .moc file has to be included below for
// its Q_OBJECT code to be built.
QTEST_MAIN(TestPrintDocument)
#include "tst_PrintDocument.moc"
