/*
 * Converts between the stored preference values and the units that page layout and printing use.
 * The copy functions move one group of settings out of the preferences and back. The paper
 * functions share a single lookup, which pairs a name's position in the list of format names with
 * a row of a fixed table. Page size and the standard sheet first replace an unknown name with A4,
 * while the plain side lookups answer 1.0 for it.
 */
#include "transfer/PrintSettings.h"

#include "connections/Preferences.h"
#include "connections/StaticText.h"

namespace {

struct PaperSides
{
    double longSide;
    double shortSide;
    QPageSize::PageSizeId sheet;
};

// In the order of StaticText::print_formatNames. The A sizes are the
// program's own (27 cm, not 29.7, for A4): pages are laid out on them and
// printed on the standard sheet of the same name.
const PaperSides paperTable[] = {
    {20.8, 14.8, QPageSize::A5},        {27, 21, QPageSize::A4},           {41.6, 29.6, QPageSize::A3},
    {35.56, 21.59, QPageSize::Legal},   {43.18, 27.94, QPageSize::Tabloid},
};

// Names and table rows are matched by position alone, so a name added, removed or moved in the
// list needs the same change in the table. The upper bound keeps a list longer than the table from
// reading past its end.
const PaperSides *sidesOf(const QString &name)
{
    const qsizetype index = StaticText::print_formatNames.indexOf(name);
    return index >= 0 && index < qsizetype(std::size(paperTable)) ? &paperTable[index] : nullptr;
}

} // namespace

PrintSettings PrintSettings::from(const Preferences &p)
{
    PrintSettings s;
    s.print_portrait = p.print_portrait;
    s.print_landscape = p.print_landscape;
    s.print_scaling = p.print_scaling;
    s.pageSize = p.pageSize;
    s.print_margin_top = p.print_margin_top;
    s.print_margin_right = p.print_margin_right;
    s.print_margin_bottom = p.print_margin_bottom;
    s.print_margin_left = p.print_margin_left;
    s.print_header_left = p.print_header_left;
    s.print_header_middle = p.print_header_middle;
    s.print_header_right = p.print_header_right;
    s.print_footer_left = p.print_footer_left;
    s.print_footer_middle = p.print_footer_middle;
    s.print_footer_right = p.print_footer_right;
    s.headerOnAllPages = p.headerOnAllPages;
    s.footerOnAllPages = p.footerOnAllPages;
    s.print_header = p.print_header;
    s.print_footer = p.print_footer;
    return s;
}

// Writes the same fields that from() reads and leaves the rest of the preferences untouched. A new
// setting has to be added to both functions, or it is lost on the way through.
void PrintSettings::storeInto(Preferences &p) const
{
    p.print_portrait = print_portrait;
    p.print_landscape = print_landscape;
    p.print_scaling = print_scaling;
    p.pageSize = pageSize;
    p.print_margin_top = print_margin_top;
    p.print_margin_right = print_margin_right;
    p.print_margin_bottom = print_margin_bottom;
    p.print_margin_left = print_margin_left;
    p.print_header_left = print_header_left;
    p.print_header_middle = print_header_middle;
    p.print_header_right = print_header_right;
    p.print_footer_left = print_footer_left;
    p.print_footer_middle = print_footer_middle;
    p.print_footer_right = print_footer_right;
    p.headerOnAllPages = headerOnAllPages;
    p.footerOnAllPages = footerOnAllPages;
    p.print_header = print_header;
    p.print_footer = print_footer;
}

double PrintSettings::paperLongSideFor(const QString &name)
{
    const PaperSides *sides = sidesOf(name);
    return sides ? sides->longSide : 1.0;
}

double PrintSettings::paperShortSideFor(const QString &name)
{
    const PaperSides *sides = sidesOf(name);
    return sides ? sides->shortSide : 1.0;
}

QString PrintSettings::printablePaperName(const QString &name)
{
    return sidesOf(name) ? name : QStringLiteral("A4");
}

QPageSize PrintSettings::standardPaper(const QString &name)
{
    // The result is dereferenced unchecked, which relies on "A4" being among the format names
    // within the table's range.
    return QPageSize(sidesOf(printablePaperName(name))->sheet);
}

QSizeF PrintSettings::pageSizeCm() const
{
    const QString paper = printablePaperName(pageSize);
    const double shortSide = paperShortSideFor(paper);
    const double longSide = paperLongSideFor(paper);
    // Only the landscape flag decides; print_portrait is not consulted. A4 gives 21 by 27 upright
    // and 27 by 21 in landscape.
    return print_landscape ? QSizeF(longSide, shortSide) : QSizeF(shortSide, longSide);
}

QMarginsF PrintSettings::marginsCm() const
{
    // QMarginsF takes left, top, right, bottom, unlike the field order. A stored 125 becomes 1.25
    // cm.
    return QMarginsF(print_margin_left / 100.0, print_margin_top / 100.0, print_margin_right / 100.0,
                     print_margin_bottom / 100.0);
}

double PrintSettings::scale() const
{
    return print_scaling > 0 ? print_scaling / 100.0 : 1.0;
}
