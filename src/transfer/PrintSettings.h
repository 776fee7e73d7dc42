#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QSizeF>
#include <QString>

class Preferences;

// The print settings of the settings record, taken as one value: what the
// Page Setup dialog keeps as its snapshot and what printing reads. Margins
// are hundredths of a centimetre and scaling a percentage, as stored.
struct PrintSettings
{
    bool print_portrait = true;
    bool print_landscape = false;
    int print_scaling = 70;
    QString pageSize;
    int print_margin_top = 125;
    int print_margin_right = 125;
    int print_margin_bottom = 125;
    int print_margin_left = 100;
    QString print_header_left;
    QString print_header_middle;
    QString print_header_right;
    QString print_footer_left;
    QString print_footer_middle;
    QString print_footer_right;
    bool headerOnAllPages = false;
    bool footerOnAllPages = false;
    int print_header = 50;
    int print_footer = 50;

    static PrintSettings from(const Preferences &preferences);
    void storeInto(Preferences &preferences) const;

    // The paper sides in centimetres of one of the five paper names (the
    // name compared exactly); 1.0 for any other text.
    static double paperLongSideFor(const QString &name);
    static double paperShortSideFor(const QString &name);
    // The paper printing uses: the stored name when it is one of the five,
    // else "A4", so that a page always has real paper under it.
    static QString printablePaperName(const QString &name);
    // The standard sheet of that paper name, which the printer is given.
    static QPageSize standardPaper(const QString &name);

    // The laid-out page in centimetres: the short side wide and the long
    // side high, swapped for landscape.
    QSizeF pageSizeCm() const;
    QMarginsF marginsCm() const;
    // The scale of the page's contents; a stored scaling that is not a
    // positive percentage prints at normal size.
    double scale() const;
};
