// Draws the program's images: the splash bitmap, the window icon and the row,
// status and menu icons. Run by render-images; its output is committed.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Paints a fixed set of small pictures with QPainter and writes them to disk, followed by a Qt
// resource file that lists them. The helper functions each paint one motif in small grid units
// with the shared colours below, and leave pen, brush and sometimes the transform changed. That
// does no harm between images, because render() gives every drawing a fresh painter on a
// transparent canvas. main() holds a table from name to size and drawing callback, saves its
// entries as PNG, then the icon and the bitmaps. The resource file comes last, and the first
// failed save ends the run with exit code 1.
const QColor ink(40, 52, 70);
const QColor blue(47, 111, 179);
const QColor lightBlue(150, 190, 232);
const QColor folderBack(214, 160, 52);
const QColor folderFront(246, 200, 92);
const QColor green(60, 150, 70);
const QColor red(196, 48, 48);
const QColor paper(250, 250, 246);

using Draw = std::function<void(QPainter &, int w, int h)>;

// The canvas is w by h pixels and the callback gets the same numbers, but nothing is scaled here:
// a drawing made for a 16 by 16 grid fits another size only if the callback scales the painter
// itself. The painter is declared after the image, so it is destroyed first; a painter must not
// outlive the image it paints on.
QImage render(int w, int h, const Draw &draw)
{
    // A new QImage holds uninitialised pixels, so the transparent fill is what makes the unpainted
    // area empty. The premultiplied format is the one Qt's raster painter blends into most
    // directly.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // With antialiasing on, a coordinate means a point between pixels. A line of width 1 at y =
    // 3.5 covers the row from 3 to 4 exactly, while at y = 3 it would smear over two rows at half
    // strength. That is why so many coordinates in the drawings end in .5.
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, w, h);
    return image;
}

// Two condition boxes joined into one: the filter rows' join.
void join(QPainter &p, int w)
{
    // The division is done in floating point, since an integer 11 / 16 would be 0 and scale
    // everything away. For the 11 pixel image k is 0.6875, which shrinks the pens too: the 1.6
    // wide line becomes 1.1 pixels. One factor serves both axes, so the image has to be square.
    const qreal k = w / 16.0;
    p.scale(k, k);
    p.setPen(QPen(ink, 0.9));
    p.setBrush(lightBlue);
    p.drawRect(QRectF(1.5, 1.5, 6, 4));
    p.drawRect(QRectF(1.5, 10.5, 6, 4));
    p.setPen(QPen(green, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills an open path as if it were closed, so with the light blue brush still set the
    // bracket between the boxes would turn into a solid block.
    p.setBrush(Qt::NoBrush);
    QPainterPath lines;
    // The bracket starts at the middle of the upper box's right edge (1.5 + 6 = 7.5 across, 1.5 +
    // 4 / 2 = 3.5 down) and ends at the same place on the lower box, 12.5 down. The second moveTo
    // starts a separate stroke at y = 8, halfway between the two, for the line that leads out.
    lines.moveTo(7.5, 3.5);
    lines.lineTo(10.5, 3.5);
    lines.lineTo(10.5, 12.5);
    lines.lineTo(7.5, 12.5);
    lines.moveTo(10.5, 8);
    lines.lineTo(14.5, 8);
    p.drawPath(lines);
}

// Layers the folder from back to front on a 16 by 16 grid: the back with its tab, the sheet if
// filled, then the front flap, which covers the lower part of both. The order makes the overlap,
// so it can't be changed. Smaller sizes are made by callers that scale the painter first.
void folder(QPainter &p, bool open, bool filled)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(folderBack);
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    // The sheet reaches from y = 4 to 10, but the flap painted next starts at 6.5 when closed and
    // 7.5 when open. So just the upper strip with the line at y = 6 stays visible; the line at y =
    // 8 is painted over in both states.
    if (filled) {
        p.setBrush(paper);
        p.drawRect(QRectF(3.5, 4, 9, 6));
        p.setPen(QPen(lightBlue, 1));
        p.drawLine(QPointF(5, 6), QPointF(11, 6));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        // The flap below is outlined with the pen that is current then, so the ink pen has to come
        // back after the sheet's pale lines, or a filled folder would get a light blue front edge.
        p.setPen(QPen(ink, 0.8));
    }
    p.setBrush(folderFront);
    QPainterPath front;
    // The open flap is a parallelogram whose top edge sits 2 units to the right of its bottom
    // edge, which makes it look tilted forward. The closed flap is an upright rectangle as wide as
    // the back.
    if (open) {
        front.moveTo(3.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.5, 13.5);
        front.lineTo(1.5, 13.5);
    } else {
        front.moveTo(1.5, 6.5);
        front.lineTo(14.5, 6.5);
        front.lineTo(14.5, 13.5);
        front.lineTo(1.5, 13.5);
    }
    front.closeSubpath();
    p.drawPath(front);
}

// Paints a head over a pair of shoulders with (x, y) as the corner of the figure's own grid and s
// as its scale. The shoulders run from x + 1 * s to x + 13 * s and stand at y + 14.5 * s. With x =
// 0.5, y = 0.2 and s = 0.9 that gives a right edge at 12.2 and a base at 13.25, which fits 14 by
// 14. The outline stays 0.8 wide whatever s is.
void person(QPainter &p, double x, double y, double s, const QColor &colour)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QRectF(x + 4 * s, y + 0.5 * s, 6 * s, 6 * s));
    p.setBrush(colour);
    QPainterPath body;
    body.moveTo(x + 1 * s, y + 14.5 * s);
    // Both control points lie at y + 8 * s, but a cubic curve does not reach them: its top is at
    // 0.25 * 14.5 + 0.75 * 8 = 9.625 units, which leaves a gap below the head, whose lower edge is
    // at 6.5.
    body.cubicTo(x + 1 * s, y + 8 * s, x + 13 * s, y + 8 * s, x + 13 * s, y + 14.5 * s);
    body.closeSubpath();
    p.drawPath(body);
}

// The box is painted the same way in both states and the tick is added on top, so the box does not
// shift when a view swaps the two images.
void checkBox(QPainter &p, bool checked)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1.5, 1.5);
    if (checked) {
        p.setPen(QPen(green, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(4.5, 8);
        tick.lineTo(7, 10.5);
        tick.lineTo(11.5, 5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

// Paints a sheet with pale ruled lines, in whatever units the painter has. It leaves a light blue
// pen and the paper brush behind, so a caller that goes on drawing has to set its own.
void page(QPainter &p, QRectF r)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(paper);
    p.drawRect(r);
    p.setPen(QPen(lightBlue, 1));
    // The lines are 2.5 units apart and stop more than 1 unit above the lower edge. For a sheet 13
    // high with its top at 1.5 the bottom is 14.5, so lines fall at 4, 6.5, 9 and 11.5; the next,
    // at 14, is no longer below 13.5. A sheet less than 3.5 high gets no line.
    for (double y = r.top() + 2.5; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 1.5, y), QPointF(r.right() - 1.5, y));
}

// The flag changes the fill colours and nothing else: blue and green when active, two greys when
// not, so the pair of icons has the same outline.
void server(QPainter &p, bool active)
{
    // A directory tree's top: a small tree of three nodes.
    p.setPen(QPen(ink, 1));
    // The connecting lines go first because their ends lie inside the nodes: the top line starts
    // at y = 5 while the upper node reaches down to 6, and the side lines end at 11 inside nodes
    // that begin at 10.5. The ellipses painted afterwards hide those ends.
    p.drawLine(QPointF(8, 5), QPointF(8, 9));
    p.drawLine(QPointF(4, 9), QPointF(12, 9));
    p.drawLine(QPointF(4, 9), QPointF(4, 11));
    p.drawLine(QPointF(12, 9), QPointF(12, 11));
    p.setBrush(active ? blue : QColor(190, 196, 204));
    p.drawEllipse(QRectF(5, 1, 6, 5));
    p.setBrush(active ? green : QColor(210, 214, 220));
    p.drawEllipse(QRectF(1.5, 10.5, 5, 4.5));
    p.drawEllipse(QRectF(9.5, 10.5, 5, 4.5));
}

void console(QPainter &p, double s, bool hide)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(QColor(30, 36, 48));
    p.drawRoundedRect(QRectF(0.5, 0.5 + s * 0.1, 13 * s - 1, 12 * s - 1), 1, 1);
    // The lower bound keeps the prompt at least one pixel thick, where 0.69 alone would look
    // washed out at the small size.
    p.setPen(QPen(QColor(120, 230, 120), qMax(1.0, s)));
    p.drawLine(QPointF(2.5 * s, 4 * s), QPointF(4.5 * s, 6 * s));
    p.drawLine(QPointF(4.5 * s, 6 * s), QPointF(2.5 * s, 8 * s));
    // The cursor line after the prompt is left out of small images: at s = 0.69 the test fails and
    // the prompt stands alone.
    if (s > 0.8)
        p.drawLine(QPointF(6 * s, 9 * s), QPointF(10 * s, 9 * s));
    if (hide) {
        // The stroke is painted last, over the finished window, with a fixed width of 1.4 so that
        // it stays readable at 9 by 9.
        p.setPen(QPen(red, 1.4));
        p.drawLine(QPointF(1, 1), QPointF(13 * s - 1, 12 * s - 1));
    }
}

// Works on a grid about 12.5 units wide, so s = 1.05 reaches 13.1 pixels for the 14 pixel image
// and s = 0.67 reaches 8.4 for the 9 pixel one. The link is painted before the two nodes, which
// cover its ends.
void plug(QPainter &p, double s, bool close)
{
    // Connections: two linked nodes.
    p.setPen(QPen(ink, qMax(0.8, s * 0.9)));
    p.drawLine(QPointF(3 * s, 10 * s), QPointF(10 * s, 3 * s));
    p.setBrush(blue);
    p.drawEllipse(QRectF(0.5, 7 * s, 5 * s, 5 * s));
    p.setBrush(green);
    p.drawEllipse(QRectF(7.5 * s, 0.5, 5 * s, 5 * s));
    if (close) {
        p.setPen(QPen(red, 1.4));
        p.drawLine(QPointF(1, 1), QPointF(13 * s - 1, 13 * s - 1));
    }
}

// Paints a window of 14 by 14 with a strip along its bottom. With show set the strip is blue and a
// white chevron points down (its middle point is at y = 12, below the ends at 10); otherwise the
// strip is grey and an ink chevron points up.
void pane(QPainter &p, bool show)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, 13, 13));
    p.setBrush(show ? blue : QColor(200, 205, 212));
    p.drawRect(QRectF(0.5, 8.5, 13, 5));
    p.setPen(QPen(show ? Qt::white : ink, 1.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath arrow;
    if (show) {
        arrow.moveTo(4.5, 10);
        arrow.lineTo(7, 12);
        arrow.lineTo(9.5, 10);
    } else {
        arrow.moveTo(4.5, 12);
        arrow.lineTo(7, 10);
        arrow.lineTo(9.5, 12);
    }
    p.drawPath(arrow);
}

// Drawn directly in 14 by 14 pixels, shackle first, so that the body painted afterwards hides the
// shackle's lower ends: the straight parts reach y = 7 while the body begins at 6.5.
void lock(QPainter &p)
{
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, from three o'clock counter-clockwise, so 180 * 16
    // is the upper half of the ellipse. The rectangle is 8 high from y = 1, which puts the ends of
    // the arc at y = 5, where the two straight lines take over.
    p.drawArc(QRectF(3.5, 1, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(3.5, 5), QPointF(3.5, 7));
    p.drawLine(QPointF(10.5, 5), QPointF(10.5, 7));
    p.setPen(QPen(ink, 0.8));
    p.setBrush(folderFront);
    p.drawRoundedRect(QRectF(1.5, 6.5, 11, 7), 1, 1);
    p.setBrush(ink);
    p.drawEllipse(QRectF(6, 8.5, 2, 2));
}

// Paints a small tree on a rounded blue tile. All coordinates are on a 16 by 16 grid and the scale
// comes from the width, so other square sizes can be made from the same drawing.
void appIcon(QPainter &p, int w)
{
    const double s = w / 16.0;
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    // The gradient's end points are in the painter's scaled units, so 0 to 16 spans the whole tile
    // at any width.
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, QColor(60, 130, 205));
    g.setColorAt(1, QColor(30, 70, 140));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(Qt::white, 1.2));
    p.drawLine(QPointF(8, 4.5), QPointF(8, 8));
    p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    p.drawLine(QPointF(4.5, 8), QPointF(4.5, 10.5));
    p.drawLine(QPointF(11.5, 8), QPointF(11.5, 10.5));
    // The nodes need no outline, so the white line pen is switched off before them; they are
    // painted last to cover the line ends.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 90));
    p.drawEllipse(QRectF(5.5, 2, 5, 4));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2.5, 10, 4, 4));
    p.drawEllipse(QRectF(9.5, 10, 4, 4));
}

// A short word on a coloured card (file kinds, SQL, the font).
void badge(QPainter &p, const QString &text, const QColor &colour, double pixelSize)
{
    // The border is derived from the card's own colour, darkened by the factor 1.4, so a new badge
    // needs just one colour.
    p.setPen(QPen(colour.darker(140), 0.8));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is in pixels, not points, so the screen's resolution does not change it; a fraction
    // is cut off. The callers here use 6 for three letters and 5 for the four of LDIF, which have
    // to fit the 15 units of the card. If the named font isn't installed, Qt picks another and the
    // word's width changes.
    font.setPixelSize(int(pixelSize));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text rectangle is larger than the card but has the same centre, (8, 8), so the word sits
    // in the middle of the card.
    p.drawText(QRectF(0, 2, 16, 12), Qt::AlignCenter, text);
}

// A round arrow head pointing left (dir -1) or right (dir 1), with its shaft.
void arrow(QPainter &p, int dir, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath path;
    // Every x is written as the centre plus or minus a multiple of dir, which mirrors the shape
    // around x = 8. With dir 1 the tip is at 15, the head's base at 9 and the shaft's end at 2;
    // with dir -1 they are at 1, 7 and 14. Any other value of dir would distort the arrow.
    const double c = 8;
    path.moveTo(c + dir * 7, 8);
    path.lineTo(c + dir * 1, 2);
    path.lineTo(c + dir * 1, 5.5);
    path.lineTo(c - dir * 6, 5.5);
    path.lineTo(c - dir * 6, 10.5);
    path.lineTo(c + dir * 1, 10.5);
    path.lineTo(c + dir * 1, 14);
    path.closeSubpath();
    p.drawPath(path);
}

// A curved arrow for undo (dir -1) and redo (dir 1).
void turn(QPainter &p, int dir)
{
    p.setPen(QPen(blue, 1.8, Qt::SolidLine, Qt::RoundCap));
    // The curve is open, and drawPath would fill the area between it and the straight line joining
    // its ends if a brush were set.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(8 - dir * 5, 6);
    path.cubicTo(8 - dir * 1, 2, 8 + dir * 6, 4, 8 + dir * 5, 11);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    QPolygonF head;
    head << QPointF(8 - dir * 7.5, 3.5) << QPointF(8 - dir * 6.5, 9) << QPointF(8 - dir * 2, 6.5);
    p.drawPolygon(head);
}

// The quick search operators, drawn 9 by 9.
void operatorSign(QPainter &p, const QString &sign)
{
    p.setPen(QPen(ink, 1.1));
    const bool lower = sign == QLatin1String("<=") || sign == QLatin1String(">=");
    // The two bars lie at 3.2 and 5.8, evenly around the middle of the 9 pixel image. For <= and
    // >= they move down to 6 and 8 to make room for the angle above them, which takes the rows
    // from 0.8 to 4.8.
    const double y1 = lower ? 6 : 3.2, y2 = lower ? 8 : 5.8;
    if (sign == QLatin1String("~=")) {
        QPainterPath wave;
        // No brush is set in this function: the wave stays a bare line because a fresh painter
        // starts without one. A caller that had set a brush before would get the wave filled.
        wave.moveTo(1, 3);
        wave.cubicTo(3, 1, 5, 5, 8, 2.5);
        p.drawPath(wave);
        p.drawLine(QPointF(1, 6), QPointF(8, 6));
        return;
    }
    if (lower) {
        // d turns the angle around: for >= it is 1, so the stroke runs from x = 1.5 to the point
        // at 7.5 and back, opening to the left; for <= it is -1 and the point lies at 1.5.
        const int d = sign == QLatin1String(">=") ? 1 : -1;
        p.drawLine(QPointF(4.5 - d * 3, 0.8), QPointF(4.5 + d * 3, 2.8));
        p.drawLine(QPointF(4.5 + d * 3, 2.8), QPointF(4.5 - d * 3, 4.8));
    }
    p.drawLine(QPointF(1, y1), QPointF(8, y1));
    p.drawLine(QPointF(1, y2), QPointF(8, y2));
    // The slash is added to the plain equals sign and passes through the centre (4.5, 4.5). A text
    // that matches none of the tests in this function comes out as a plain equals sign.
    if (sign == QLatin1String("!="))
        p.drawLine(QPointF(6, 0.5), QPointF(3, 8.5));
}

// Works in two passes. The card is painted with soft edges on a transparent image, then copied
// pixel by pixel into an image without alpha, where transparency is expressed by one fixed colour.
QImage splash()
{
    const int w = 435, h = 300;
    QImage card(w, h, QImage::Format_ARGB32);
    card.fill(Qt::transparent);
    {
        // The painter sits in a block of its own so that it has finished with the card before the
        // loop below reads the pixels.
        QPainter p(&card);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(2, 8, 428, 290), 18, 18);
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(34, 62, 108));
        g.setColorAt(1, QColor(16, 28, 52));
        p.fillPath(shape, g);
        p.setPen(QPen(QColor(120, 170, 230), 2));
        p.drawPath(shape);

        // A directory tree drawn on the right.
        p.setPen(QPen(QColor(130, 180, 235, 200), 3));
        // The tree's joints are named so that the lines and the circles use the same centres. The
        // leaves hang in pairs: the first two belong to mid1, the last two to mid2. Move one and
        // its line follows.
        const QPointF root(330, 70), mid1(280, 140), mid2(380, 140);
        const QPointF leaves[] = {{250, 205}, {305, 205}, {355, 205}, {405, 205}};
        p.drawLine(root, mid1);
        p.drawLine(root, mid2);
        p.drawLine(mid1, leaves[0]);
        p.drawLine(mid1, leaves[1]);
        p.drawLine(mid2, leaves[2]);
        p.drawLine(mid2, leaves[3]);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(255, 200, 80));
        // This form of drawEllipse takes a centre and two radii, not a rectangle, so the circle is
        // 32 pixels across.
        p.drawEllipse(root, 16, 16);
        p.setBrush(QColor(80, 150, 230));
        p.drawEllipse(mid1, 12, 12);
        p.drawEllipse(mid2, 12, 12);
        p.setBrush(QColor(110, 200, 130));
        for (const QPointF &leaf : leaves)
            p.drawEllipse(leaf, 9, 9);

        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(54);
        title.setBold(true);
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(QRectF(30, 70, 220, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Peltar"));
        QFont sub(QStringLiteral("DejaVu Sans"));
        sub.setPixelSize(15);
        p.setFont(sub);
        p.setPen(QColor(190, 215, 245));
        // The text column must stay clear of the tree. This widest line at its height ends at 32 +
        // 230 = 262, while the circle of mid1 begins at 280 - 12 = 268.
        p.drawText(QRectF(32, 138, 230, 24), Qt::AlignLeft, QStringLiteral("LDAP directory browser"));
        QFont small(QStringLiteral("DejaVu Sans"));
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor(150, 175, 210));
        p.drawText(QRectF(32, 240, 300, 20), Qt::AlignLeft, QStringLiteral("Vantrel - Peltar"));
        p.drawText(QRectF(32, 258, 300, 20), Qt::AlignLeft, QStringLiteral("Loading..."));
    }
    // Every pixel outside the card gets exactly the transparent colour of the
    // shaped splash; the card's own edge pixels become opaque.
    QImage out(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // pixelColor returns the colour with its alpha separate. An edge pixel with alpha 200
            // is therefore written below with its own full colour, not darkened and not mixed with
            // the key colour.
            const QColor c = card.pixelColor(x, y);
            // The cut is at about half coverage: alpha 127 becomes the key colour, 128 stays part
            // of the card. The key is close to the palette's red but not equal to it (198, 53, 53
            // against 196, 48, 48), so the constant can't stand in for it.
            if (c.alpha() < 128)
                out.setPixelColor(x, y, QColor(198, 53, 53));
            else
                out.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue()));
        }
    }
    return out;
}


// Builds the outline as one path around (cx, cy) and adds the hole to the same path, so a single
// drawPath call fills and outlines both. r is the distance to the tips of the teeth; the grooves
// lie at 0.72 * r and the hole has the radius 0.3 * r. For r = 7 these are 5.04 and 2.1.
void gear(QPainter &p, double cx, double cy, double r)
{
    // A cog: eight teeth around a ring with a hole.
    QPainterPath cog;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth (even) and groove (odd). Step 0 covers
    // -11.25 to 11.25 degrees at the outer radius, step 1 goes on from 11.25 to 33.75 at the inner
    // one. Since one step ends at the angle where the next begins, the line between them runs
    // straight towards the centre and forms the tooth's flank.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        const double rr = i % 2 == 0 ? r : r * 0.72;
        const QPointF p0(cx + rr * std::cos(a0), cy + rr * std::sin(a0));
        const QPointF p1(cx + rr * std::cos(a1), cy + rr * std::sin(a1));
        // The first point has to be a moveTo: a new path stands at (0, 0), and a lineTo would add
        // a line from the image's corner.
        if (i == 0)
            cog.moveTo(p0);
        else
            cog.lineTo(p0);
        cog.lineTo(p1);
    }
    cog.closeSubpath();
    cog.addEllipse(QPointF(cx, cy), r * 0.3, r * 0.3);
    // A point in the hole lies inside both outlines, and under the odd-even rule an even count
    // means not filled. With the winding rule the hole could be filled in, depending on the
    // direction of the two outlines.
    cog.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(ink, 0.8));
    p.setBrush(QColor(150, 160, 175));
    p.drawPath(cog);
}

// The New Connection wizard's banner: a server, a plug and a spark.
// The pale blue rounded ground of the 64 by 64 banners.
void bannerBackground(QPainter &p)
{
    // The gradient runs over the full 64 pixels of the banner's height, in unscaled units. The
    // function leaves the painter without a pen and with the gradient as its brush, so a banner
    // must set a pen before it draws lines or outlined shapes.
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(232, 240, 250));
    g.setColorAt(1, QColor(196, 214, 238));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 8, 8);
}

// Builds the picture from left to right: a cabinet, a link and a round node with a plus sign. The
// coordinates are absolute in 64 by 64, so the size passed to render() can't be changed alone.
QImage wizardBanner()
{
    const int w = 64, h = 64;
    QImage image = render(w, h, [](QPainter &p, int, int) {
        bannerBackground(p);
        // server cabinet
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(70, 84, 104));
        p.drawRoundedRect(QRectF(10, 8, 24, 46), 3, 3);
        p.setBrush(QColor(110, 126, 150));
        // The bays start at y = 13, 26 and 39 and are 8 high, so the last ends at 47, inside the
        // cabinet's lower edge at 54. The lights in the next loop use the same step of 13; each is
        // centred on its bay, for the first at 15.5 + 1.5 = 13 + 4 = 17.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(13, 13 + i * 13, 18, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(26, 15.5 + i * 13, 3, 3));
        // link to a new node
        p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::RoundCap));
        // The link runs from the cabinet's edge at 34 to 47, past the node's left edge at 44, and
        // the node is painted over that end. The plus that follows is centred on the node at (51,
        // 31).
        p.drawLine(QPointF(34, 31), QPointF(47, 31));
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(255, 210, 90));
        p.drawEllipse(QRectF(44, 24, 14, 14));
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(51, 27.5), QPointF(51, 34.5));
        p.drawLine(QPointF(47.5, 31), QPointF(54.5, 31));
    });
    // RGB888 has no alpha channel, so the saved bitmap is fully opaque. The conversion comes after
    // render() has returned, when no painter is using the image any more.
    return image.convertToFormat(QImage::Format_RGB888);
}
// The SQL History banner: a list of statements beside a clock.
QImage historyBanner()
{
    QImage image = render(64, 64, [](QPainter &p, int, int) {
        bannerBackground(p);
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 10, 34, 44));
        p.setPen(QPen(QColor(110, 126, 150), 2, Qt::SolidLine, Qt::RoundCap));
        // Five lines, 8 apart, from y = 17 to 49. Those with an odd index end at 28 and the others
        // at 34, which gives the ragged right edge of text.
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(11, 17 + i * 8), QPointF(i % 2 ? 28 : 34, 17 + i * 8));
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(255, 226, 140));
        // The clock is painted after the sheet and overlaps its right edge (34 against 40). Its
        // centre is (46, 42), where both hands start.
        p.drawEllipse(QRectF(34, 30, 24, 24));
        p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(46, 42), QPointF(46, 34));
        p.drawLine(QPointF(46, 42), QPointF(52, 45));
    });
    return image.convertToFormat(QImage::Format_RGB888);
}

// The export banner: a sheet of rows with an arrow leaving it.
QImage exportBanner()
{
    QImage image = render(64, 64, [](QPainter &p, int, int) {
        bannerBackground(p);
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 8, 32, 46));
        p.setPen(QPen(QColor(150, 165, 190), 1));
        // The row lines run from 7 to 37, one unit inside the sheet's border on both sides, so the
        // darker outline is not painted over. They lie at y = 17, 26, 35 and 44.
        for (int i = 1; i < 5; ++i)
            p.drawLine(QPointF(7, 8 + i * 9), QPointF(37, 8 + i * 9));
        p.drawLine(QPointF(18, 9), QPointF(18, 53));
        p.setPen(QPen(green, 4, Qt::SolidLine, Qt::RoundCap));
        // The shaft ends at 54, and its round cap reaches 56. The head painted over it is still
        // 6.4 high there, more than the shaft's 4, so the cap disappears inside it.
        p.drawLine(QPointF(30, 31), QPointF(54, 31));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(50, 23), QPointF(60, 31), QPointF(50, 39)}));
    });
    return image.convertToFormat(QImage::Format_RGB888);
}

// The banner of the SQL update and delete runs: a table of rows, one being
// rewritten by a pencil.
QImage changeBanner()
{
    QImage image = render(64, 64, [](QPainter &p, int, int) {
        bannerBackground(p);
        // the table
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 10, 38, 42));
        p.setBrush(QColor(110, 126, 150));
        p.drawRect(QRectF(8, 10, 38, 8));
        p.setPen(QPen(QColor(150, 165, 190), 1));
        // Below the header, which ends at y = 18, the lines fall at 26.5, 35 and 43.5. The
        // highlighted row painted later runs from 27 to 35 and so fills the space between the
        // first two; it also covers the column line within that row.
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(9, 18 + i * 8.5), QPointF(45, 18 + i * 8.5));
        p.drawLine(QPointF(22, 19), QPointF(22, 51));
        // the row being changed
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 226, 140));
        p.drawRect(QRectF(9, 27, 36, 8));
        // the pencil
        p.save();
        // The pencil is described upright in its own coordinates with the origin where wood meets
        // point. Moving before rotating keeps (46, 30) as that spot; the other way round the
        // offset would be turned as well. After the turn by 45 degrees the tip at (0, 6) lands
        // near (41.8, 34.2), inside the highlighted row, and the other end near (58.7, 17.3).
        p.translate(46, 30);
        p.rotate(45);
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(240, 170, 40));
        p.drawRect(QRectF(-3, -18, 6, 18));
        p.setBrush(QColor(240, 210, 170));
        p.drawPolygon(QPolygonF({QPointF(-3, 0), QPointF(3, 0), QPointF(0, 6)}));
        p.restore();
    });
    return image.convertToFormat(QImage::Format_RGB888);
}

// Undo (dir -1) and redo (dir 1) at 9 by 9, where the large curved arrow's
// head would vanish: a hook with a broad head.
void smallTurn(QPainter &p, int dir)
{
    // Mirrors an x coordinate in the 9 pixel width: with a negative dir 7 stays 7, otherwise it
    // becomes 2. Every x below goes through this function, so one set of numbers serves both
    // directions; a point added without it would stay on the same side in both.
    const auto x = [dir](double v) { return dir < 0 ? v : 9 - v; };
    p.setPen(QPen(blue, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(x(7), 8);
    hook.cubicTo(x(9), 5, x(7), 3.5, x(3.5), 3.5);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    // The hook ends at 3.5, just inside the head, whose base is at 4 and whose tip is at 0.3, so
    // no gap shows between line and head.
    p.drawPolygon(QPolygonF({QPointF(x(0.3), 3.5), QPointF(x(4), 0.3), QPointF(x(4), 6.7)}));
}

// A floppy disk on a 16 by 16 grid: saving. Its label is left off where the
// image is too small to show it.
void disk(QPainter &p, double penWidth, bool label)
{
    // The width is a parameter because callers scale the painter, and the pen shrinks with it: 1.2
    // at 9 / 16 is about 0.7 pixels, close to the 0.8 of the full-size image.
    p.setPen(QPen(ink, penWidth));
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(paper);
    p.drawRect(QRectF(4, 1.5, 8, 5));
    if (label) {
        // The label reaches down to 9 + 5.5 = 14.5, the disk's own lower edge.
        p.setBrush(lightBlue);
        p.drawRect(QRectF(4, 9, 8, 5.5));
    }
}

// A certificate on a 16 by 13 grid: a sheet with text and a red seal on its
// ribbons.
void certificate(QPainter &p)
{
    p.setPen(QPen(ink, 0.8));
    p.setBrush(paper);
    p.drawRect(QRectF(0.5, 0.5, 15, 10));
    p.setPen(QPen(lightBlue, 1));
    // The text lines stop at 10 and 8 to leave room for the seal, which covers x from 10 to 15 and
    // y from 5.5 to 10.5.
    p.drawLine(QPointF(2.5, 3), QPointF(10, 3));
    p.drawLine(QPointF(2.5, 5.5), QPointF(8, 5.5));
    p.setPen(QPen(ink, 0.6));
    p.setBrush(red);
    p.drawEllipse(QRectF(10, 5.5, 5, 5));
    // The ribbons hang from the seal's lower edge at 10.5 down to 12.5, past the end of the sheet.
    // They are the reason the grid needs 13 rows, and a caller has to leave room for them.
    p.drawLine(QPointF(11.5, 10.5), QPointF(11, 12.5));
    p.drawLine(QPointF(13.5, 10.5), QPointF(14, 12.5));
}

// The key store buttons, 32 by 32: a certificate in the upper left, the
// button's own sign in the lower right.
void certificateButton(QPainter &p)
{
    // The saved state keeps the move and the scale from leaking out: the sign added next is drawn
    // in plain 32 by 32 coordinates. Without the restore, a sign at x = 17.5 would land at 1 +
    // 17.5 * 1.55 = 28.1. The certificate itself ends near 25 across and 21.4 down.
    p.save();
    p.translate(1, 2);
    p.scale(1.55, 1.55);
    certificate(p);
    p.restore();
}

// A key lying from its bow at (x, y) down to the right, s times the 16 by 16 key.
void key(QPainter &p, double x, double y, double s)
{
    const QColor gold(230, 170, 20);
    p.save();
    // Moving comes before scaling so that x and y stay in the caller's units. With x = 12 and s =
    // 1.25 the shaft's end at 12.5 lands at 12 + 15.6 = 27.6. Pen widths grow with s too.
    p.translate(x, y);
    p.scale(s, s);
    p.setPen(QPen(ink, 0.8));
    p.setBrush(gold);
    p.drawEllipse(QRectF(0, 0, 7, 7));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 2.5, 2.5));
    p.setPen(QPen(gold.darker(130), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(12.5, 12.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(11, 8));
    p.drawLine(QPointF(11.5, 11.5), QPointF(13, 10));
    p.restore();
}

// A round badge with a white plus, or a cross, in a 32 by 32 image's lower
// right corner.
void cornerSign(QPainter &p, const QColor &colour, bool cross)
{
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawEllipse(QRectF(17.5, 17.5, 13, 13));
    // The origin moves to the badge's centre (17.5 + 6.5 = 24), so that the same two strokes make
    // a plus or, turned by 45 degrees around that point, a cross. The transform is not undone, so
    // this sign has to be the last thing drawn on the image.
    p.translate(24, 24);
    if (cross)
        p.rotate(45);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(0, -4), QPointF(0, 4));
    p.drawLine(QPointF(-4, 0), QPointF(4, 0));
}

// A puzzle piece: a certificate's extensions.
void extensionPiece(QPainter &p, const QColor &colour)
{
    QPainterPath piece;
    piece.moveTo(2.5, 5.5);
    piece.lineTo(5.5, 5.5);
    // Unlike drawArc, arcTo counts in whole degrees; a negative sweep goes clockwise. From 200
    // degrees over the top to -20 gives a knob wider than its neck. arcTo first draws a line from
    // the current point to the start of the arc, which forms the neck, so the path stays one
    // closed outline. The second arc does the same on the right side.
    piece.arcTo(QRectF(5.5, 2, 3.5, 3.5), 200, -220);
    piece.lineTo(11.5, 5.5);
    piece.lineTo(11.5, 8);
    piece.arcTo(QRectF(11, 7.5, 3.5, 3.5), 110, -220);
    piece.lineTo(11.5, 14.5);
    piece.lineTo(2.5, 14.5);
    piece.closeSubpath();
    p.setPen(QPen(colour.darker(150), 0.8));
    p.setBrush(colour);
    p.drawPath(piece);
}

// A class box: a header bar over a body, as in a class diagram.
void classBox(QPainter &p, const QRectF &r, const QColor &header)
{
    // The header is painted over the body with the same outline pen, so its lower edge doubles as
    // the dividing line. It is always 2.5 high, whatever the rectangle's height, so r should be
    // clearly taller than that.
    p.setPen(QPen(ink, 0.8));
    p.setBrush(paper);
    p.drawRect(r);
    p.setBrush(header);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 2.5));
}

// The welcome page's picture: a directory tree on the banners' ground.
QImage welcomeImage()
{
    QImage image = render(122, 146, [](QPainter &p, int w, int h) {
        // The ground fills the whole rectangle, without the rounded corners of the small banners,
        // since the strip from welcomeBackground() has to continue it at the sides. Its colours
        // and height must stay equal to those used there, or the seam becomes visible.
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(232, 240, 250));
        g.setColorAt(1, QColor(196, 214, 238));
        p.fillRect(QRectF(0, 0, w, h), g);
        p.setPen(QPen(QColor(110, 126, 150), 2));
        const QPointF root(61, 30), mid1(36, 72), mid2(86, 72);
        const QPointF leaves[] = {{20, 114}, {50, 114}, {74, 114}, {102, 114}};
        // All lines are painted before the first node, so the nodes cover the ends that meet at
        // their centres.
        p.drawLine(root, mid1);
        p.drawLine(root, mid2);
        p.drawLine(mid1, leaves[0]);
        p.drawLine(mid1, leaves[1]);
        p.drawLine(mid2, leaves[2]);
        p.drawLine(mid2, leaves[3]);
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(255, 210, 90));
        p.drawEllipse(root, 13, 13);
        p.setBrush(blue);
        p.drawEllipse(mid1, 10, 10);
        p.drawEllipse(mid2, 10, 10);
        p.setBrush(green);
        for (const QPointF &leaf : leaves)
            p.drawEllipse(leaf, 8, 8);
    });
    return image.convertToFormat(QImage::Format_RGB888);
}

// The strip the welcome page repeats across its width behind the picture.
QImage welcomeBackground()
{
    // One pixel is enough for the width because the gradient changes from top to bottom only;
    // repeated sideways, it gives an even surface. The height of 146 matches the picture.
    QImage image = render(1, 146, [](QPainter &p, int w, int h) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(232, 240, 250));
        g.setColorAt(1, QColor(196, 214, 238));
        p.fillRect(QRectF(0, 0, w, h), g);
    });
    return image.convertToFormat(QImage::Format_RGB888);
}
} // namespace

// Takes the output directory as its first argument (the current directory if absent) and the path
// of the resource file as its second (images.qrc in the output directory if absent). Returns 0
// when everything was saved and 1 at the first image that can't be saved or if the resource file
// can't be opened; files written before that point remain.
int main(int argc, char **argv)
{
    // Has to exist before any text is drawn, because Qt's fonts need the application object. It
    // also removes the options it knows, such as -platform, from argc and argv, which is why the
    // program's own arguments are read after it.
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates missing parent directories as well. image.save() does not create directories, so
    // without this the first save into a new directory would fail.
    QDir().mkpath(out);

    // One row of the table below: the pixel size for render() and the callback that paints it. The
    // braces in the table fill the members in this order.
    struct Icon
    {
        int w, h;
        Draw draw;
    };
    // The key becomes both the PNG's file name and part of its resource path, so its exact
    // spelling matters, and two rows can't share a key. The size comes from the numbers in the
    // row; the one in the name is not read. Since the map is sorted, images and resource lines
    // come out in the same order wherever a row is added.
    const std::map<QString, Icon> icons = {
        {QStringLiteral("Icon_ClosedFolder_Empty_16x16"), {16, 16, [](QPainter &p, int, int) { folder(p, false, false); }}},
        {QStringLiteral("Icon_OpenFolder_Empty_16x16"), {16, 16, [](QPainter &p, int, int) { folder(p, true, false); }}},
        {QStringLiteral("Icon_ClosedFolder_16x16"), {16, 16, [](QPainter &p, int, int) { folder(p, false, true); }}},
        {QStringLiteral("Icon_OpenFolder_16x16"), {16, 16, [](QPainter &p, int, int) { folder(p, true, true); }}},
        {QStringLiteral("Attributes_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(2.5, 1.5, 11, 13));
             p.setBrush(blue);
             p.setPen(Qt::NoPen);
             // The markers step by 2.5 like the ruled lines of page(). For y = 3.5 the marker
             // covers 3 to 4.5, across the sheet's first line at 4. They cover the left ends of
             // the lines, so page() has to be drawn first.
             for (double y = 3.5; y < 13; y += 2.5)
                 p.drawRect(QRectF(3.5, y - 0.5, 2, 1.5));
         }}},
        {QStringLiteral("User_16x16"), {16, 16, [](QPainter &p, int, int) { person(p, 1, 0.5, 1.0, blue); }}},
        {QStringLiteral("User_14x14"), {14, 14, [](QPainter &p, int, int) { person(p, 0.5, 0.2, 0.9, blue); }}},
        {QStringLiteral("Group_16x16"), {16, 16, [](QPainter &p, int, int) {
             // The figure painted first stands behind: the second one, lower and further left,
             // covers part of it. The group images with more figures work the same way.
             person(p, 4, 1, 0.75, green);
             person(p, 0, 4, 0.8, blue);
         }}},
        // The membership dialogs and the properties dialogs.
        {QStringLiteral("UserGroupUnkown_16x16"), {16, 16, [](QPainter &p, int, int) {
             person(p, 1, 0.5, 1.0, QColor(150, 155, 165));
         }}},
        {QStringLiteral("Usermanagement_24x32"), {24, 32, [](QPainter &p, int, int) {
             person(p, 1, 4, 1.5, blue);
             person(p, 12, 19, 0.8, green);
         }}},
        {QStringLiteral("Groupmanagement_24x32"), {24, 32, [](QPainter &p, int, int) {
             person(p, 6, 4, 1.1, green);
             person(p, 0, 12, 1.2, blue);
             person(p, 10, 16, 0.95, QColor(230, 170, 20));
         }}},
        {QStringLiteral("AttributeProperties_32x32"), {32, 32, [](QPainter &p, int, int) {
             page(p, QRectF(4.5, 2.5, 20, 26));
             p.setPen(QPen(ink, 1));
             p.setBrush(blue);
             p.drawEllipse(QRectF(17, 17, 13, 13));
             p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(23.5, 22.5), QPointF(23.5, 27));
             // A single point drawn with a round cap becomes a dot as wide as the pen, here 2
             // pixels: the dot of the letter i.
             p.drawPoint(QPointF(23.5, 19.8));
         }}},
        {QStringLiteral("Entry_Properties_32x32"), {32, 32, [](QPainter &p, int, int) {
             page(p, QRectF(4.5, 2.5, 20, 26));
             person(p, 14, 14, 1.1, blue);
         }}},
        {QStringLiteral("Checked_16x16"), {16, 16, [](QPainter &p, int, int) { checkBox(p, true); }}},
        {QStringLiteral("Unchecked_16x16"), {16, 16, [](QPainter &p, int, int) { checkBox(p, false); }}},
        {QStringLiteral("Certificate_16x13"), {16, 13, [](QPainter &p, int, int) { certificate(p); }}},
        {QStringLiteral("LdapTop_16x16"), {16, 16, [](QPainter &p, int, int) { server(p, true); }}},
        {QStringLiteral("LdapTopEmpty_16x16"), {16, 16, [](QPainter &p, int, int) { server(p, false); }}},
        {QStringLiteral("Lock_14x14"), {14, 14, [](QPainter &p, int, int) { lock(p); }}},
        {QStringLiteral("Console_14x14"), {14, 14, [](QPainter &p, int, int) { console(p, 1.07, false); }}},
        {QStringLiteral("Console_9x9"), {9, 9, [](QPainter &p, int, int) { console(p, 0.69, false); }}},
        {QStringLiteral("HideConsole_9x9"), {9, 9, [](QPainter &p, int, int) { console(p, 0.69, true); }}},
        {QStringLiteral("Connections_14x14"), {14, 14, [](QPainter &p, int, int) { plug(p, 1.05, false); }}},
        {QStringLiteral("Connections_9x9"), {9, 9, [](QPainter &p, int, int) { plug(p, 0.67, false); }}},
        {QStringLiteral("CloseConnections9x9"), {9, 9, [](QPainter &p, int, int) { plug(p, 0.67, true); }}},
        {QStringLiteral("ShowBottomPane_14x14"), {14, 14, [](QPainter &p, int, int) { pane(p, true); }}},
        {QStringLiteral("HideBottomPane_14x14"), {14, 14, [](QPainter &p, int, int) { pane(p, false); }}},
        {QStringLiteral("NewWindow_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(1.5, 3.5, 12, 11));
             p.setBrush(blue);
             p.drawRect(QRectF(1.5, 3.5, 12, 3));
             p.setPen(QPen(QColor(230, 170, 20), 1.6));
             p.drawLine(QPointF(13, 0.5), QPointF(13, 5.5));
             p.drawLine(QPointF(10.5, 3), QPointF(15.5, 3));
         }}},
        {QStringLiteral("Copy_16x16"), {16, 16, [](QPainter &p, int, int) {
             // The second sheet is opaque and lies 4 to the right and 3 below, so it hides the
             // overlapped part of the first.
             page(p, QRectF(1.5, 1.5, 9, 10));
             page(p, QRectF(5.5, 4.5, 9, 10));
         }}},
        {QStringLiteral("Paste_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(folderBack);
             p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
             p.setBrush(QColor(180, 180, 180));
             p.drawRect(QRectF(4, 1, 5, 3));
             page(p, QRectF(6.5, 6.5, 8, 9));
         }}},
        {QStringLiteral("Delete_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(red, 2.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }}},
        // The filter rows' add and remove buttons.
        {QStringLiteral("Add_8x8"), {8, 8, [](QPainter &p, int, int) {
             // Flat caps end the strokes exactly at 0.5 and 7.5. Round caps on a pen 2 wide would
             // reach 1 further, to -0.5 and 8.5, and be cut off at the image's edge.
             p.setPen(QPen(green, 2, Qt::SolidLine, Qt::FlatCap));
             p.drawLine(QPointF(4, 0.5), QPointF(4, 7.5));
             p.drawLine(QPointF(0.5, 4), QPointF(7.5, 4));
         }}},
        {QStringLiteral("Minus_8x8"), {8, 8, [](QPainter &p, int, int) {
             p.setPen(QPen(red, 2, Qt::SolidLine, Qt::FlatCap));
             p.drawLine(QPointF(0.5, 4), QPointF(7.5, 4));
         }}},
        {QStringLiteral("Bind_16x16"), {16, 16, [](QPainter &p, int, int) {
             // A key: the bind and rebind windows.
             p.setPen(QPen(ink, 0.8));
             p.setBrush(QColor(230, 170, 20));
             // These are the coordinates of key() at scale 1, moved by 1.5: the shaft's 6 and 12.5
             // there are 7.5 and 14 here. A change to the key's shape has to be made in both
             // places if they are to stay alike.
             p.drawEllipse(QRectF(1.5, 1.5, 7, 7));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(3.5, 3.5, 2.5, 2.5));
             p.setPen(QPen(QColor(230, 170, 20).darker(130), 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7.5, 7.5), QPointF(14, 14));
             p.drawLine(QPointF(11, 11), QPointF(12.5, 9.5));
             p.drawLine(QPointF(13, 13), QPointF(14.5, 11.5));
         }}},
        {QStringLiteral("Tips_16x16"), {16, 16, [](QPainter &p, int, int) {
             // A light bulb: the tips.
             p.setPen(QPen(ink, 0.8));
             p.setBrush(QColor(255, 222, 80));
             p.drawEllipse(QRectF(3, 1, 10, 10));
             p.setBrush(QColor(170, 170, 170));
             p.drawRect(QRectF(5.5, 10.5, 5, 4));
             p.drawLine(QPointF(5.5, 12.5), QPointF(10.5, 12.5));
         }}},
        {QStringLiteral("TickMark_14x14"), {14, 14, [](QPainter &p, int, int) {
             p.setPen(QPen(green, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             QPainterPath tick;
             tick.moveTo(2, 7.5);
             tick.lineTo(5.5, 11);
             tick.lineTo(12, 3);
             p.setBrush(Qt::NoBrush);
             p.drawPath(tick);
         }}},
        {QStringLiteral("Error_14x14"), {14, 14, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.6));
             p.setBrush(red);
             p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
             p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4.5, 4.5), QPointF(9.5, 9.5));
             p.drawLine(QPointF(9.5, 4.5), QPointF(4.5, 9.5));
         }}},
        {QStringLiteral("Configuration_16x16"), {16, 16, [](QPainter &p, int, int) { gear(p, 8, 8, 7); }}},
        {QStringLiteral("Cut_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 1.2));
             p.drawLine(QPointF(5, 1), QPointF(10.5, 10));
             p.drawLine(QPointF(11, 1), QPointF(5.5, 10));
             // The rings must stay hollow, so the brush is off; the blades were drawn with the ink
             // pen before the switch to red.
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(red, 1.4));
             p.drawEllipse(QRectF(1.5, 9.5, 5, 5));
             p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
         }}},
        // The value editor dialogs.
        {QStringLiteral("FileEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(2.5, 1.5, 11, 13));
             p.setPen(QPen(blue, 1));
             // The second argument of this constructor is a size in points, so the result in
             // pixels depends on the resolution Qt assumes: 4 points are 5.3 pixels at 96 dots per
             // inch. The badge and the letter icons use setPixelSize instead and don't depend on
             // it. NumberEditor below also uses points.
             p.setFont(QFont(QStringLiteral("monospace"), 4));
             p.drawText(QRectF(3, 3, 10, 10), Qt::AlignCenter, QStringLiteral("01"));
         }}},
        {QStringLiteral("ImageEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(lightBlue);
             p.drawRect(QRectF(1.5, 2.5, 13, 11));
             p.setBrush(green);
             QPainterPath hill;
             hill.moveTo(1.5, 13.5);
             hill.lineTo(6, 7);
             hill.lineTo(9, 11);
             hill.lineTo(11, 9);
             hill.lineTo(14.5, 13.5);
             hill.closeSubpath();
             p.drawPath(hill);
             p.setBrush(QColor(255, 222, 80));
             p.drawEllipse(QRectF(10, 4, 3, 3));
         }}},
        {QStringLiteral("DnEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(blue);
             p.drawRect(QRectF(6, 1.5, 4, 3));
             p.drawRect(QRectF(1.5, 11.5, 4, 3));
             p.drawRect(QRectF(10.5, 11.5, 4, 3));
             // The connecting lines meet the boxes at their edges (4.5 for the upper box, 11.5 for
             // the lower ones) and at their middles (8, 3.5 and 12.5), so nothing has to be
             // covered and the order is free here.
             p.drawLine(QPointF(8, 4.5), QPointF(8, 8));
             p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
             p.drawLine(QPointF(3.5, 8), QPointF(3.5, 11.5));
             p.drawLine(QPointF(12.5, 8), QPointF(12.5, 11.5));
         }}},
        {QStringLiteral("GeneralizedTimeEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(8, 8), QPointF(8, 4));
             p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
         }}},
        {QStringLiteral("NumberEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(paper);
             p.drawRect(QRectF(1.5, 3.5, 13, 9));
             p.setPen(QPen(blue, 1));
             p.setFont(QFont(QStringLiteral("sans"), 5, QFont::Bold));
             p.drawText(QRectF(1.5, 3.5, 13, 9), Qt::AlignCenter, QStringLiteral("123"));
         }}},
        {QStringLiteral("PasswordEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(QColor(150, 150, 150), 1.6));
             // The same construction as in lock(), for a 16 by 16 grid: the arc's ends at y = 5.5
             // meet the straight parts, which run down to the body's top at 7.5.
             p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
             p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
             p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
             p.setPen(QPen(ink, 0.8));
             p.setBrush(QColor(230, 170, 20));
             p.drawRect(QRectF(2.5, 7.5, 11, 7));
             p.setBrush(ink);
             p.drawEllipse(QRectF(7, 9.5, 2, 2));
         }}},
        {QStringLiteral("TextEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(2.5, 1.5, 11, 13));
             p.setPen(QPen(blue, 1));
             // Blue lines on top of the page's pale ones. The test y > 11 is true for the last
             // value, 12, and ends that line at 8.5 instead of 11.5, like the short last line of a
             // paragraph.
             for (double y : {4.5, 7.0, 9.5, 12.0})
                 p.drawLine(QPointF(4.5, y), QPointF(y > 11 ? 8.5 : 11.5, y));
         }}},
        {QStringLiteral("BooleanEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(paper);
             p.drawRect(QRectF(2.5, 2.5, 11, 11));
             p.setPen(QPen(green.darker(120), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             // drawPolyline never fills, unlike drawPath, so the paper brush can stay set.
             p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
         }}},
        // The DN picker's tree tools.
        {QStringLiteral("ColpseAll_16x16"), {16, 16, [](QPainter &p, int, int) {
             // x serves as both coordinates, which places the two boxes on the diagonal at 1.5 and
             // 6.5. Each is 8 wide, so the second covers a corner of the first. The minus lies at
             // x + 4, the middle of the box.
             for (double x : {1.5, 6.5}) {
                 p.setPen(QPen(ink, 0.8));
                 p.setBrush(paper);
                 p.drawRect(QRectF(x, x, 8, 8));
                 p.setPen(QPen(blue, 1.2));
                 p.drawLine(QPointF(x + 2, x + 4), QPointF(x + 6, x + 4));
             }
         }}},
        {QStringLiteral("Upl_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(blue.darker(130), 0.8));
             p.setBrush(blue);
             p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(10.5, 8), QPointF(10.5, 14.5),
                                      QPointF(5.5, 14.5), QPointF(5.5, 8), QPointF(1.5, 8)}));
         }}},
        // The main window's commands.
        {QStringLiteral("Run16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(green.darker(130), 0.8));
             p.setBrush(green);
             p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13.5, 8), QPointF(4, 14)}));
         }}},
        {QStringLiteral("Font_16x16"), {16, 16, [](QPainter &p, int, int) {
             QFont font(QStringLiteral("DejaVu Serif"));
             font.setPixelSize(15);
             font.setBold(true);
             p.setFont(font);
             p.setPen(ink);
             p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
         }}},
        {QStringLiteral("SaveAs_16x16"), {16, 16, [](QPainter &p, int, int) { disk(p, 0.8, true); }}},
        {QStringLiteral("SQL_16x16"), {16, 16, [](QPainter &p, int, int) { badge(p, QStringLiteral("SQL"), QColor(120, 80, 170), 6); }}},
        {QStringLiteral("Ldif_16x16"), {16, 16, [](QPainter &p, int, int) { badge(p, QStringLiteral("LDIF"), blue, 5); }}},
        {QStringLiteral("LdifImport_16x16"), {16, 16, [](QPainter &p, int, int) {
             badge(p, QStringLiteral("LDIF"), green, 5);
         }}},
        {QStringLiteral("Csv_16x16"), {16, 16, [](QPainter &p, int, int) { badge(p, QStringLiteral("CSV"), QColor(200, 120, 30), 6); }}},
        {QStringLiteral("Xls_16x16"), {16, 16, [](QPainter &p, int, int) { badge(p, QStringLiteral("XLS"), QColor(40, 130, 70), 6); }}},
        {QStringLiteral("Print_16x16"), {16, 16, [](QPainter &p, int, int) {
             // Three layers: the sheet going in, the printer's body over its lower end, and the
             // sheet coming out over the body. The pen and brush are set again after the first
             // page() call because it changes both.
             page(p, QRectF(4.5, 0.5, 7, 6));
             p.setPen(QPen(ink, 0.8));
             p.setBrush(QColor(150, 155, 165));
             p.drawRoundedRect(QRectF(0.5, 5.5, 15, 7), 1.5, 1.5);
             page(p, QRectF(3.5, 10.5, 9, 5));
         }}},
        // The Page Setup dialog: a sheet upright, a sheet on its side, and a
        // sheet with its margins marked.
        {QStringLiteral("Portrait_25x31"), {25, 31, [](QPainter &p, int, int) { page(p, QRectF(3.5, 1.5, 18, 28)); }}},
        {QStringLiteral("Landscape_31x23"), {31, 23, [](QPainter &p, int, int) { page(p, QRectF(1.5, 2.5, 28, 18)); }}},
        {QStringLiteral("Margins_92x126"), {92, 126, [](QPainter &p, int, int) {
             const QRectF sheet(4.5, 4.5, 83, 117);
             p.setPen(QPen(ink, 1));
             p.setBrush(paper);
             p.drawRect(sheet);
             // adjusted() adds its values to the left, top, right and bottom edges, so the
             // negative ones move inwards. From a sheet of 4.5 to 87.5 by 4.5 to 121.5 this leaves
             // 18.5 to 75.5 by 20.5 to 105.5. The margin guides below are taken from this
             // rectangle, so they follow when the numbers change.
             const QRectF inner = sheet.adjusted(14, 16, -12, -16);
             p.setPen(QPen(lightBlue, 1));
             // Starts 5 below the top margin and stops 2 before the bottom one: from 25.5 in steps
             // of 6 up to 97.5, thirteen lines, since the next would be at 103.5, which is not
             // below the limit.
             for (double y = inner.top() + 5; y < inner.bottom() - 2; y += 6)
                 p.drawLine(QPointF(inner.left() + 2, y), QPointF(inner.right() - 2, y));
             p.setPen(QPen(blue, 1, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(inner.left(), sheet.top()), QPointF(inner.left(), sheet.bottom()));
             p.drawLine(QPointF(inner.right(), sheet.top()), QPointF(inner.right(), sheet.bottom()));
             p.drawLine(QPointF(sheet.left(), inner.top()), QPointF(sheet.right(), inner.top()));
             p.drawLine(QPointF(sheet.left(), inner.bottom()), QPointF(sheet.right(), inner.bottom()));
         }}},
        {QStringLiteral("Help_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(blue.darker(130), 0.8));
             p.setBrush(blue);
             p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(12);
             font.setBold(true);
             p.setFont(font);
             p.setPen(Qt::white);
             p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
         }}},
        {QStringLiteral("Welcome_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(QColor(230, 170, 40));
             p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 7.5), QPointF(1, 7.5)}));
             p.setBrush(paper);
             p.drawRect(QRectF(3, 7.5, 10, 7));
             p.setBrush(blue);
             p.drawRect(QRectF(6.5, 10, 3, 4.5));
         }}},
        // The welcome tab's links.
        {QStringLiteral("GoHome_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(red);
             p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15.5, 8), QPointF(0.5, 8)}));
             p.setBrush(paper);
             p.drawRect(QRectF(2.5, 8, 11, 6.5));
             p.setBrush(blue);
             p.drawRect(QRectF(6.5, 10, 3, 4.5));
         }}},
        {QStringLiteral("GetSupport_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(green);
             p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
             p.setPen(QPen(Qt::white, 2.2));
             // Four strokes across the ring, each running from its outer part towards the white
             // centre, which leaves the green in four pieces.
             for (const QLineF &l : {QLineF(2.5, 2.5, 5, 5), QLineF(13.5, 2.5, 11, 5), QLineF(2.5, 13.5, 5, 11),
                                     QLineF(13.5, 13.5, 11, 11)})
                 p.drawLine(l);
         }}},
        {QStringLiteral("OnlineHelp_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(2.5, 1.5, 11, 13));
             QFont font(QStringLiteral("DejaVu Sans"));
             font.setPixelSize(10);
             font.setBold(true);
             p.setFont(font);
             p.setPen(blue);
             p.drawText(QRectF(2.5, 1.5, 11, 13), Qt::AlignCenter, QStringLiteral("?"));
         }}},
        {QStringLiteral("Options_16x16"), {16, 16, [](QPainter &p, int, int) { gear(p, 8, 8, 7); }}},
        {QStringLiteral("Configure_16x16"), {16, 16, [](QPainter &p, int, int) {
             gear(p, 6, 6, 5);
             p.setPen(QPen(QColor(150, 90, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(9, 9), QPointF(14.5, 14.5));
         }}},
        {QStringLiteral("ButtonArrow_14x14"), {14, 14, [](QPainter &p, int, int) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(39, 112, 223));
             p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
             p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF({QPointF(5, 3.5), QPointF(10, 7), QPointF(5, 10.5)}));
         }}},
        {QStringLiteral("New_Entry_Wizard_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(1.5, 1.5, 10, 13));
             p.setPen(QPen(QColor(150, 90, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 14), QPointF(14, 5));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(240, 190, 40));
             p.drawEllipse(QPointF(14, 4), 2, 2);
         }}},
        {QStringLiteral("NewEntryNew_48x48"), {48, 48, [](QPainter &p, int, int) {
             p.scale(3, 3);
             page(p, QRectF(1.5, 1.5, 10, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawRect(QRectF(11, 8, 4, 1.4));
             p.drawRect(QRectF(12.3, 6.7, 1.4, 4));
         }}},
        {QStringLiteral("AddRemoveObjectClass_48x48"), {48, 48, [](QPainter &p, int, int) {
             p.scale(3, 3);
             page(p, QRectF(1.5, 1.5, 10, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawRect(QRectF(11, 4, 4, 1.4));
             p.drawRect(QRectF(12.3, 2.7, 1.4, 4));
             p.setBrush(red);
             p.drawRect(QRectF(11, 11, 4, 1.4));
         }}},
        {QStringLiteral("Search_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 1.6));
             p.setBrush(lightBlue);
             p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
             p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
         }}},
        {QStringLiteral("Referesh_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(green, 1.8, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             // The arc starts at 60 degrees and runs 280 degrees counter-clockwise, which leaves a
             // gap of 80 degrees on the right. Its start lies at about (10.8, 3.2), inside the
             // arrow head painted afterwards. Referesh_9x9 uses the same angles on a smaller
             // circle.
             p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawPolygon(QPolygonF({QPointF(9, 0.5), QPointF(14, 3.5), QPointF(9, 6.5)}));
         }}},
        {QStringLiteral("Back_16x16"), {16, 16, [](QPainter &p, int, int) { arrow(p, -1, green); }}},
        {QStringLiteral("Forward_16x16"), {16, 16, [](QPainter &p, int, int) { arrow(p, 1, green); }}},
        {QStringLiteral("Undo_16x16"), {16, 16, [](QPainter &p, int, int) { turn(p, -1); }}},
        {QStringLiteral("Redo_16x16"), {16, 16, [](QPainter &p, int, int) { turn(p, 1); }}},
        {QStringLiteral("LdapConnections_16x16"), {16, 16, [](QPainter &p, int, int) { server(p, true); }}},
        {QStringLiteral("Equal_9x9"), {9, 9, [](QPainter &p, int, int) { operatorSign(p, QStringLiteral("=")); }}},
        {QStringLiteral("Not_Equal_9x9"), {9, 9, [](QPainter &p, int, int) { operatorSign(p, QStringLiteral("!=")); }}},
        {QStringLiteral("Greater_Equal_9x9"), {9, 9, [](QPainter &p, int, int) { operatorSign(p, QStringLiteral(">=")); }}},
        {QStringLiteral("Less_Equal_9x9"), {9, 9, [](QPainter &p, int, int) { operatorSign(p, QStringLiteral("<=")); }}},
        {QStringLiteral("Sum_Equal_9x9"), {9, 9, [](QPainter &p, int, int) { operatorSign(p, QStringLiteral("~=")); }}},
        // The entry tool bar: refresh, the add drop-down and the view menu's arrow.
        {QStringLiteral("Referesh_9x9"), {9, 9, [](QPainter &p, int, int) {
             p.setPen(QPen(green, 1.3, Qt::SolidLine, Qt::RoundCap));
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(1.5, 1.5, 6, 6), 60 * 16, 280 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawPolygon(QPolygonF({QPointF(5, 0), QPointF(8.5, 2), QPointF(5, 4)}));
         }}},
        {QStringLiteral("Add_9x9"), {9, 9, [](QPainter &p, int, int) {
             p.setPen(QPen(green, 2, Qt::SolidLine, Qt::FlatCap));
             // In an odd width of 9 the middle is 4.5, so a stroke 2 wide covers one full column
             // and half of each neighbour. In the 8 pixel version the middle is 4 and the stroke
             // fills two columns exactly.
             p.drawLine(QPointF(4.5, 0.5), QPointF(4.5, 8.5));
             p.drawLine(QPointF(0.5, 4.5), QPointF(8.5, 4.5));
         }}},
        // The filter dialogs' tools: a join of two conditions, a filter
        // funnel, and small open and save images.
        {QStringLiteral("Join_16x16"), {16, 16, [](QPainter &p, int w, int) { join(p, w); }}},
        {QStringLiteral("Join_11x11"), {11, 11, [](QPainter &p, int w, int) { join(p, w); }}},
        {QStringLiteral("Filter_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             p.setBrush(lightBlue);
             p.drawPolygon(QPolygonF({QPointF(1.5, 2.5), QPointF(14.5, 2.5), QPointF(9.5, 8.5), QPointF(9.5, 13.5),
                                      QPointF(6.5, 14.5), QPointF(6.5, 8.5)}));
         }}},
        {QStringLiteral("OpenFolder_12x11"), {12, 11, [](QPainter &p, int, int) {
             // Fits the folder's 16 by 16 grid into 12 by 11 with a separate factor for each axis,
             // 0.75 and 0.6875, so it is slightly flattened. The decimals in the literals matter:
             // as integers both divisions would give 0.
             p.scale(12.0 / 16.0, 11.0 / 16.0);
             folder(p, true, true);
         }}},
        {QStringLiteral("Saveas_11x10LB"), {11, 10, [](QPainter &p, int, int) {
             p.scale(11.0 / 16.0, 10.0 / 16.0);
             disk(p, 1, true);
         }}},
        // The certificate windows: the certificate itself, the kinds of rows
        // of its details, and the key store's buttons.
        {QStringLiteral("Certificate_16x16"), {16, 16, [](QPainter &p, int, int) {
             // The certificate is drawn for 13 rows; (16 - 13) / 2 = 1.5 centres it in the square
             // image.
             p.translate(0, 1.5);
             certificate(p);
         }}},
        {QStringLiteral("Certificate_32x24"), {32, 24, [](QPainter &p, int, int) {
             // Scaled by 1.8 the 16 by 13 grid takes 28.8 by 23.4 pixels, and the offsets are half
             // of what is left of 32 by 24: 1.6 and 0.3. The move comes first, so it is not
             // scaled.
             p.translate(1.6, 0.3);
             p.scale(1.8, 1.8);
             certificate(p);
         }}},
        {QStringLiteral("Certificates_Details_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(1.5, 0.5, 11, 14));
             p.setPen(QPen(ink, 0.6));
             p.setBrush(red);
             p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
         }}},
        {QStringLiteral("Properties_Only_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(2.5, 1.5, 11, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(230, 170, 20));
             for (double y = 3.5; y < 13; y += 2.5)
                 p.drawRect(QRectF(3.5, y - 0.5, 2, 1.5));
         }}},
        {QStringLiteral("Extensions_Only_16x16"), {16, 16, [](QPainter &p, int, int) { extensionPiece(p, green); }}},
        {QStringLiteral("Critical_Extensions_16x16"), {16, 16, [](QPainter &p, int, int) {
             extensionPiece(p, red);
             p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 8), QPointF(7, 10.5));
             p.drawPoint(QPointF(7, 13));
         }}},
        {QStringLiteral("Add_Certificate_32x32"), {32, 32, [](QPainter &p, int, int) {
             certificateButton(p);
             p.setPen(QPen(ink, 2.2));
             // The lens is painted with alpha 200, so the certificate shows through it faintly.
             p.setBrush(QColor(lightBlue.red(), lightBlue.green(), lightBlue.blue(), 200));
             p.drawEllipse(QRectF(14.5, 14.5, 10, 10));
             p.setPen(QPen(ink, 3.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(23.5, 23.5), QPointF(29, 29));
         }}},
        {QStringLiteral("Cert_Add_32x32"), {32, 32, [](QPainter &p, int, int) {
             certificateButton(p);
             // The corner sign leaves the painter moved, so it comes last here and in the delete
             // button below.
             cornerSign(p, green, false);
         }}},
        {QStringLiteral("Cert_Delete_32x32"), {32, 32, [](QPainter &p, int, int) {
             certificateButton(p);
             cornerSign(p, red, true);
         }}},
        {QStringLiteral("SetPrivateKey_32x32"), {32, 32, [](QPainter &p, int, int) {
             certificateButton(p);
             key(p, 12, 13, 1.25);
         }}},
        {QStringLiteral("Export_Key_32x32"), {32, 32, [](QPainter &p, int, int) {
             key(p, 1.5, 1.5, 1.4);
             p.setPen(QPen(green, 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(13, 25), QPointF(24, 25));
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawPolygon(QPolygonF({QPointF(23, 19), QPointF(31, 25), QPointF(23, 31)}));
         }}},
        {QStringLiteral("New_Entry_16x16"), {16, 16, [](QPainter &p, int, int) {
             page(p, QRectF(1.5, 1.5, 10, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(green);
             p.drawRect(QRectF(10, 8, 6, 2));
             p.drawRect(QRectF(12, 6, 2, 6));
         }}},
        {QStringLiteral("ObjectClassEditor_16x16"), {16, 16, [](QPainter &p, int, int) {
             p.setPen(QPen(ink, 0.8));
             // The connector goes from the upper box's lower edge at 7.5 down and then right to
             // the lower box's left edge at 7.5, and is painted first so that both outlines lie
             // over its ends.
             p.drawLine(QPointF(5.5, 7.5), QPointF(5.5, 11.5));
             p.drawLine(QPointF(5.5, 11.5), QPointF(7.5, 11.5));
             classBox(p, QRectF(1.5, 1.5, 9, 6), blue);
             classBox(p, QRectF(7.5, 8.5, 7, 6), green);
         }}},
        // The small tool bars' images.
        {QStringLiteral("Undo_9x9"), {9, 9, [](QPainter &p, int, int) { smallTurn(p, -1); }}},
        {QStringLiteral("Redo_9x9"), {9, 9, [](QPainter &p, int, int) { smallTurn(p, 1); }}},
        {QStringLiteral("Folder_9x9"), {9, 9, [](QPainter &p, int, int) {
             p.scale(9.0 / 16.0, 9.0 / 16.0);
             folder(p, true, false);
         }}},
        {QStringLiteral("Save_9x9"), {9, 9, [](QPainter &p, int, int) {
             p.scale(9.0 / 16.0, 9.0 / 16.0);
             disk(p, 1.2, false);
         }}},
        {QStringLiteral("Run_9x9"), {9, 9, [](QPainter &p, int, int) {
             p.setPen(QPen(green.darker(130), 0.6));
             p.setBrush(green);
             p.drawPolygon(QPolygonF({QPointF(2, 1), QPointF(8, 4.5), QPointF(2, 8)}));
         }}},
        {QStringLiteral("Ldap_14x14"), {14, 14, [](QPainter &p, int, int) {
             p.scale(14.0 / 16.0, 14.0 / 16.0);
             server(p, true);
         }}},
        {QStringLiteral("ModificationLogs14x14"), {14, 14, [](QPainter &p, int, int) {
             page(p, QRectF(1.5, 0.5, 9, 12));
             p.setPen(QPen(QColor(150, 90, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(7, 12), QPointF(13, 5));
             p.setPen(QPen(ink, 0.6));
             p.setBrush(QColor(240, 210, 170));
             p.drawPolygon(QPolygonF({QPointF(7.8, 11.2), QPointF(6.6, 13.2), QPointF(6.2, 11.8)}));
         }}},
        {QStringLiteral("Arrow_9x9"), {9, 9, [](QPainter &p, int, int) {
             p.setPen(Qt::NoPen);
             p.setBrush(ink);
             p.drawPolygon(QPolygonF({QPointF(1, 2.5), QPointF(8, 2.5), QPointF(4.5, 7)}));
         }}},
    };

    for (const auto &[name, icon] : icons) {
        const QImage image = render(icon.w, icon.h, icon.draw);
        // The format is chosen by the .png ending. save() reports failure by returning false, for
        // example when the directory can't be written to, and the run stops before the resource
        // file is touched.
        if (!image.save(out + QLatin1Char('/') + name + QStringLiteral(".png")))
            return 1;
    }
    // The icon and the bitmaps below are outside the table because they have other formats and
    // endings. The format is given by name here; ICO needs Qt's image plugin for it, and without
    // that the save fails and the program returns 1.
    if (!render(16, 16, [](QPainter &p, int w, int) { appIcon(p, w); })
             .save(out + QStringLiteral("/VantrelIcon_16x16.ico"), "ICO"))
        return 1;
    // The file names of the bitmaps are written out here and again in the resource lines at the
    // end. A renamed or added bitmap has to be entered in both places.
    if (!splash().save(out + QStringLiteral("/VantrelBrowser_435x260.bmp"), "BMP"))
        return 1;
    if (!wizardBanner().save(out + QStringLiteral("/NewConnectionWizard_64x64.bmp"), "BMP"))
        return 1;
    if (!changeBanner().save(out + QStringLiteral("/PerformUpdate_64x64.bmp"), "BMP"))
        return 1;
    if (!historyBanner().save(out + QStringLiteral("/sqlHistory_64x64.bmp"), "BMP"))
        return 1;
    if (!exportBanner().save(out + QStringLiteral("/ExportWizard_64x64.bmp"), "BMP"))
        return 1;
    if (!welcomeImage().save(out + QStringLiteral("/WelcomeImage_122x146.bmp"), "BMP"))
        return 1;
    if (!welcomeBackground().save(out + QStringLiteral("/newwindowslinuxbackground.bmp"), "BMP"))
        return 1;

    // The resource file: every image under the name the program asks for.
    QFile qrc(argc > 2 ? QString::fromLocal8Bit(argv[2]) : out + QStringLiteral("/images.qrc"));
    // Reached only when all images have been saved, so an earlier resource file survives a failed
    // run. Truncate drops the old contents, so no rest of a longer list stays behind.
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream s(&qrc);
    s << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    // The alias ends in .gif although the file is a PNG. Qt's image reader also looks at the
    // contents, so it loads under that name. The artwork/out path is fixed text that does not
    // follow the first argument, and the resource compiler looks it up relative to the resource
    // file.
    for (const auto &[name, icon] : icons)
        s << "    <file alias=\"images/" << name << ".gif\">artwork/out/" << name << ".png</file>\n";
    s << "    <file alias=\"images/VantrelIcon_16x16.ico\">artwork/out/VantrelIcon_16x16.ico</file>\n";
    // The job windows' icon is the program icon.
    s << "    <file alias=\"images/VantrelAdminIcon_16x16.ico\">artwork/out/VantrelIcon_16x16.ico</file>\n";
    s << "    <file alias=\"images/VantrelBrowser_435x260.bmp\">artwork/out/VantrelBrowser_435x260.bmp</file>\n";
    s << "    <file alias=\"images/NewConnectionWizard_64x64.bmp\">artwork/out/NewConnectionWizard_64x64.bmp</file>\n";
    s << "    <file alias=\"images/PerformUpdate_64x64.bmp\">artwork/out/PerformUpdate_64x64.bmp</file>\n";
    s << "    <file alias=\"images/sqlHistory_64x64.bmp\">artwork/out/sqlHistory_64x64.bmp</file>\n";
    s << "    <file alias=\"images/ExportWizard_64x64.bmp\">artwork/out/ExportWizard_64x64.bmp</file>\n";
    s << "    <file alias=\"images/WelcomeImage_122x146.bmp\">artwork/out/WelcomeImage_122x146.bmp</file>\n";
    s << "    <file alias=\"images/newwindowslinuxbackground.bmp\">artwork/out/newwindowslinuxbackground.bmp</file>\n";
    s << "</qresource>\n</RCC>\n";
    // The stream was declared after the file, so it is destroyed first and flushes its remaining
    // text while the file is still open.
    return 0;
}
