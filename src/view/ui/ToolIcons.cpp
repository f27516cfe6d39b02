/*
 * Draws the program's tool icons and tool cursors as vector art on a 36-unit grid, so one drawing
 * serves every size. paintArt maps the centred square of the target rectangle onto the grid, wraps
 * the painter in an Art, and calls a drawing function; paintIcon switches on TIcon and builds each
 * icon from shared pieces such as sheets, pencils, chart cells and thick arrows. Art reads the
 * painter's current device transform at every call to round widths and move points onto device
 * pixels, so each transform (turned, flipIf, the rotation for MirrorVertical) must be applied
 * before the shapes it affects are drawn. ToolIconEngine lets QIcon request any size and mode
 * through paintToolIcon. toolCursor draws the same art twice into a small pixmap, first as a white
 * halo and then in colour, with the hot spot taken from the grid.
 */
#include "view/ui/ToolIcons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QScreen>
#include <QtMath>

#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace tessaro {

namespace {

// All art is drawn on this grid and scaled to the target square.
constexpr qreal kGrid = 36.0;
// The outline width on the grid: one device pixel up to 48 px, two at 72.
constexpr qreal kLine = 1.2;

// The shared palette: one dark outline, a paper white and a few accents.
namespace tone {
// The default outline colour of every Art used for icons; cursors pass black instead.
const QColor ink(0x37, 0x47, 0x4F);
const QColor inkSoft(0x54, 0x6E, 0x7A);
const QColor paper(0xFF, 0xFF, 0xFF);
const QColor paperShade(0xEC, 0xEF, 0xF1);
const QColor steel(0xB0, 0xBE, 0xC5);
const QColor steelLight(0xCF, 0xD8, 0xDC);
const QColor slate(0x90, 0xA4, 0xAE);
const QColor blue(0x1E, 0x88, 0xE5);
const QColor blueMid(0x64, 0xB5, 0xF6);
const QColor blueLight(0xBB, 0xDE, 0xFB);
const QColor bluePale(0xE3, 0xF2, 0xFD);
const QColor red(0xE5, 0x39, 0x35);
const QColor redLight(0xEF, 0x9A, 0x9A);
const QColor pink(0xF4, 0x8F, 0xB1);
const QColor orange(0xFB, 0x8C, 0x00);
const QColor amber(0xFF, 0xC1, 0x07);
const QColor amberDark(0xFF, 0xA0, 0x00);
const QColor amberLight(0xFF, 0xE0, 0x82);
const QColor yellow(0xFF, 0xEB, 0x3B);
const QColor green(0x43, 0xA0, 0x47);
const QColor greenMid(0x81, 0xC7, 0x84);
const QColor greenLight(0xC8, 0xE6, 0xC9);
const QColor purple(0x7E, 0x57, 0xC2);
const QColor purpleLight(0xD1, 0xC4, 0xE9);
const QColor skin(0xFF, 0xE0, 0xB2);
const QColor wood(0xA1, 0x88, 0x7F);
const QColor woodDark(0x79, 0x55, 0x48);
// Fully transparent: box and circle given this fill draw only their outline, col() keeps it
// transparent in the Halo pass, and chartGrid skips the paper fill when given it.
const QColor none(0, 0, 0, 0);
} // namespace tone

// The colours of a small chart, used wherever cells stand for a picture.
const std::array<QColor, 9> kChartColours = {
    QColor(0xE5, 0x73, 0x73), QColor(0xFF, 0xD5, 0x4F), QColor(0x64, 0xB5, 0xF6),
    QColor(0x81, 0xC7, 0x84), QColor(0xBA, 0x68, 0xC8), QColor(0xFF, 0xB7, 0x4D),
    QColor(0x4D, 0xB6, 0xAC), QColor(0xF0, 0x62, 0x92), QColor(0x90, 0xCA, 0xF9)};

// The painter plus what every shape needs: the colour rule (normal, greyed
// for Disabled, or the white halo pass of a cursor) and snapping to device
// pixels, so that 1-pixel outlines fall on pixel centres at any scale.
class Art {
public:
    // Paint draws the real colours. Halo draws every visible part in white, widened on each side
    // by the halo margin, and is meant to be drawn underneath a Paint pass of the same art.
    enum class Pass { Paint, Halo };

    // `halo` is a margin in grid units and matters only in the Halo pass. `disabled` makes col()
    // grey every colour, outlines included.
    Art(QPainter& painter, bool disabled, QColor outline = tone::ink, Pass pass = Pass::Paint,
        qreal halo = 0)
        : p(painter), disabled_(disabled), outline_(outline), pass_(pass), halo_(halo)
    {
    }

    // Public so that the free functions can save, transform, clip and set opacity on it directly;
    // Art takes no copy of the transform, so such changes affect the very next snap or width.
    QPainter& p;

    // In the Halo pass any colour with some alpha becomes opaque white and a transparent one stays
    // transparent, so the halo follows the exact silhouette. When disabled the grey level is moved
    // 45% of the way to white with integer arithmetic; for example grey 100 gives 100 + 155 * 45 /
    // 100 = 169. Alpha is kept.
    QColor col(const QColor& c) const
    {
        if (pass_ == Pass::Halo)
            return c.alpha() ? QColor(Qt::white) : tone::none;
        if (!disabled_)
            return c;
        // Greyed and lifted towards white, as toolkits show an unavailable action.
        const int grey = qGray(c.rgb());
        const int v = grey + (255 - grey) * 45 / 100;
        return QColor(v, v, v, c.alpha());
    }
    // Returned as given, not through col(); callers pass it to line, stroke or shape, which apply
    // the colour rule themselves.
    QColor outline() const { return outline_; }

    // Device pixels per grid unit, taken as the length of the transformed x axis so that it stays
    // correct in a turned frame. A 24 px icon gives 24 / 36 ≈ 0.667.
    qreal scale() const
    {
        const QTransform t = p.deviceTransform();
        return std::hypot(t.m11(), t.m12());
    }
    // The width rounded to whole device pixels, never below one. With kLine, a 24 px icon gives
    // 1.2 * 0.667 = 0.8, which rounds to 1 px, and a 72 px icon gives 2.4, which rounds to 2 px.
    int devWidth(qreal w) const { return std::max(1, int(std::lround(w * scale()))); }
    // Converts the whole-pixel width back to grid units, so each pen built from it covers a whole
    // number of device pixels.
    qreal width(qreal w = kLine) const { return devWidth(w) / scale(); }
    // An odd width must be centred on a pixel centre, and an even one on a pixel boundary, to
    // cover whole pixels; this choice feeds every snap call.
    bool odd(qreal w = kLine) const { return devWidth(w) % 2 == 1; }

    // The point moved to the nearest pixel centre (`centre`) or pixel corner;
    // left alone in a turned frame, where the pixel rows run askew.
    QPointF snap(const QPointF& pt, bool centre) const
    {
        const QTransform t = p.deviceTransform();
        // The frame counts as square when it has no rotation terms (plain scale, including the
        // mirror of flipIf) or no diagonal terms (a quarter turn, as in MirrorVertical).
        const bool square = (qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21())) ||
                            (qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22()));
        if (!square)
            return pt;
        // Rounds in device space and maps back to grid space. As centres, a device value of 7.3
        // becomes round(6.8) + 0.5 = 7.5; as corners it becomes 7.
        QPointF d = t.map(pt);
        if (centre)
            d = QPointF(std::round(d.x() - 0.5) + 0.5, std::round(d.y() - 0.5) + 0.5);
        else
            d = QPointF(std::round(d.x()), std::round(d.y()));
        return t.inverted().map(d);
    }
    // A rectangle whose outline of width w lands on whole pixels.
    QRectF crisp(const QRectF& r, qreal w = kLine) const
    {
        // Both corners are snapped by the parity of the outline width, so each straight edge of
        // the outline covers whole pixels. normalized() keeps the width and height non-negative.
        return QRectF(snap(r.topLeft(), odd(w)), snap(r.bottomRight(), odd(w))).normalized();
    }
    // Corners on pixel boundaries, which suits fills without an outline, whose edges then fall
    // exactly between pixels.
    QRectF whole(const QRectF& r) const
    {
        return QRectF(snap(r.topLeft(), false), snap(r.bottomRight(), false)).normalized();
    }

    // In the Halo pass the pen is white and widened by the margin on both sides, and it always
    // uses round joins so the halo is a smooth border around the shape. Otherwise it uses the
    // coloured outline at its whole-pixel width with the requested join.
    QPen outlinePen(qreal w = kLine, Qt::PenJoinStyle join = Qt::RoundJoin) const
    {
        if (pass_ == Pass::Halo)
            return QPen(Qt::white, width(w) + 2 * halo_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        return QPen(col(outline_), width(w), Qt::SolidLine, Qt::RoundCap, join);
    }

    // A filled shape with the outline.
    void shape(const QPainterPath& path, const QColor& fill, qreal w = kLine,
               Qt::PenJoinStyle join = Qt::RoundJoin)
    {
        // Pen and brush are set on every call because all helpers share the one painter and each
        // may leave a different pen or brush behind.
        p.setPen(outlinePen(w, join));
        p.setBrush(col(fill));
        p.drawPath(path);
    }
    // The rectangle is snapped with crisp() before the path is built, so straight edges land on
    // pixels; the miter join keeps corners square, and any rounding comes only from `radius`, in
    // grid units.
    void box(const QRectF& r, const QColor& fill, qreal radius = 0, qreal w = kLine)
    {
        QPainterPath path;
        const QRectF s = crisp(r, w);
        if (radius > 0)
            path.addRoundedRect(s, radius, radius);
        else
            path.addRect(s);
        shape(path, fill, w, Qt::MiterJoin);
    }
    // A circle whose outline is crisp where it runs along the pixel rows.
    void circle(const QPointF& c, qreal r, const QColor& fill, qreal w = kLine)
    {
        QPainterPath path;
        // The radius is rounded to whole device pixels (at least one) and the centre snapped by
        // outline parity, so the top, bottom, left and right runs of the outline fall on pixel
        // rows. At 24 px, r = 1.4 gives 0.93 px, which rounds to 1 px, or 1.5 grid units.
        const qreal rd = std::max<qreal>(1, std::round(r * scale())) / scale();
        path.addEllipse(snap(c, odd(w)), rd, rd);
        shape(path, fill, w);
    }
    // A fill without outline.
    void fillPath(const QPainterPath& path, const QColor& c)
    {
        // In the Halo pass a white pen twice the margin wide gives outline-less fills the same
        // margin of halo as outlined shapes.
        if (pass_ == Pass::Halo)
            p.setPen(QPen(Qt::white, 2 * halo_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(col(c));
        p.drawPath(path);
    }
    // Used for flat areas such as sky, slots and washes, whose edges are snapped to pixel
    // boundaries by whole().
    void fill(const QRectF& r, const QColor& c)
    {
        QPainterPath path;
        path.addRect(whole(r));
        fillPath(path, c);
    }
    void stroke(const QPainterPath& path, const QColor& c, qreal w = kLine,
                Qt::PenCapStyle cap = Qt::RoundCap)
    {
        // The halo widening is added after rounding, so in the Halo pass the stroke is the painted
        // width plus the margin on each side.
        const qreal pw = width(w) + (pass_ == Pass::Halo ? 2 * halo_ : 0);
        p.setPen(QPen(col(c), pw, Qt::SolidLine, cap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    // A straight line; horizontal and vertical ones land on whole pixels.
    void line(QPointF a, QPointF b, const QColor& c, qreal w = kLine, Qt::PenCapStyle cap = Qt::FlatCap)
    {
        // Exact comparison is enough because callers give axis lines identical coordinates. Across
        // the line, the position is snapped by width parity; along it, the ends go to pixel
        // boundaries so that a flat cap starts and stops on a pixel edge. At scale 1, a 1 px
        // horizontal line at y = 12.3 is drawn at y = 12.5.
        if (a.x() == b.x() || a.y() == b.y()) {
            const bool vertical = a.x() == b.x();
            const QPointF ac = snap(a, odd(w)), bc = snap(b, odd(w));
            const QPointF ae = snap(a, false), be = snap(b, false);
            a = vertical ? QPointF(ac.x(), ae.y()) : QPointF(ae.x(), ac.y());
            b = vertical ? QPointF(bc.x(), be.y()) : QPointF(be.x(), bc.y());
        }
        QPainterPath path(a);
        path.lineTo(b);
        stroke(path, c, w, cap);
    }
    // A dashed straight line, dashes starting and ending at the ends.
    void dashes(const QPointF& a, const QPointF& b, int count, const QColor& c, qreal w = kLine)
    {
        // Splits the span into 2 * count - 1 equal steps, with dash i covering steps 2i to 2i + 1,
        // so the first and last dashes touch the ends. Six dashes over 28 units use steps of 28 /
        // 11 ≈ 2.55. `count` must be at least one.
        const QPointF step = (b - a) / (2 * count - 1);
        for (int i = 0; i < count; ++i)
            line(a + step * (2 * i), a + step * (2 * i + 1), c, w);
    }

    // The cell boundaries of a block split into n equal parts, on pixel centres.
    std::vector<QPointF> splits(const QRectF& r, int cols, int rows) const
    {
        // One list serves both axes. Entry i holds column boundary min(i, cols) in x and row
        // boundary min(i, rows) in y, so there are max(cols, rows) + 1 entries, and the shorter
        // axis repeats its far edge. For 3 columns and 1 row, y runs top, bottom, bottom, bottom.
        std::vector<QPointF> out;
        for (int i = 0; i <= std::max(cols, rows); ++i) {
            const QPointF at(r.left() + r.width() * std::min(i, cols) / cols,
                             r.top() + r.height() * std::min(i, rows) / rows);
            out.push_back(snap(at, odd()));
        }
        return out;
    }

    // A block of chart cells coloured by `at(col, row)`; an invalid colour
    // leaves the cell empty. With `grid` every filled cell is outlined,
    // otherwise only the block.
    void cells(const QRectF& r, int cols, int rows, const std::function<QColor(int, int)>& at,
               bool grid = true)
    {
        // cell(i, j) pairs the x of entry i with the y of entry j. All fills are drawn before any
        // outline, so a cell's fill never covers its neighbour's border.
        const std::vector<QPointF> s = splits(r, cols, rows);
        auto cell = [&](int i, int j) {
            return QRectF(QPointF(s[i].x(), s[j].y()), QPointF(s[i + 1].x(), s[j + 1].y()));
        };
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i)
                if (const QColor c = at(i, j); c.isValid()) {
                    QPainterPath path;
                    path.addRect(cell(i, j));
                    fillPath(path, c);
                }
        // Shared borders are drawn once by each neighbouring cell along the same snapped line.
        // `at` is called again for the outlines, so it must give the same answer both times.
        p.setPen(outlinePen(kLine, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // Without a grid only the outer edge of the whole block is drawn, from the first entry to
        // the entries for cols and rows.
        if (!grid) {
            p.drawRect(QRectF(QPointF(s[0].x(), s[0].y()), QPointF(s[cols].x(), s[rows].y())));
            return;
        }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i)
                if (at(i, j).isValid())
                    p.drawRect(cell(i, j));
    }

    // An empty chart: white cells, light grid lines, outlined edge.
    void chartGrid(const QRectF& r, int cols, int rows, const QColor& lines = tone::steelLight,
                   const QColor& paperColour = tone::paper)
    {
        // Snapping once at the start means the inner lines, which line() snaps again, and the
        // final border all use the same edges. The border is drawn last, over the ends of the grid
        // lines, and paper with zero alpha is skipped so that art beneath can show, as in Shadow.
        const QRectF s = crisp(r);
        if (paperColour.alpha())
            fill(s, paperColour);
        for (int i = 1; i < cols; ++i) {
            const qreal x = s.left() + s.width() * i / cols;
            line(QPointF(x, s.top()), QPointF(x, s.bottom()), lines);
        }
        for (int j = 1; j < rows; ++j) {
            const qreal y = s.top() + s.height() * j / rows;
            line(QPointF(s.left(), y), QPointF(s.right(), y), lines);
        }
        box(s, tone::none);
    }

private:
    bool disabled_;
    QColor outline_;
    Pass pass_;
    // Margin in grid units added on each side of every stroke in the Halo pass; in the Paint pass
    // it is not used.
    qreal halo_;
};

// --- shared pieces --------------------------------------------------------------

QPainterPath polygon(std::initializer_list<QPointF> pts)
{
    // closeSubpath joins the last point to the first, so the outline has a corner there rather
    // than two open ends.
    QPainterPath path;
    QPolygonF poly(pts);
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// Paints in a frame turned by `degrees` about `origin`: the tools lying on
// the diagonal are drawn along +x from their working end.
template<typename F>
void turned(Art& a, const QPointF& origin, qreal degrees, F draw)
{
    // save/restore limits the turn to the drawing inside. While the turn is in place, snap()
    // leaves points unmoved unless the angle is a quarter turn.
    a.p.save();
    a.p.translate(origin);
    a.p.rotate(degrees);
    draw();
    a.p.restore();
}

// A thick arrow along `centre`: a band of `width` with a head of half-width
// `head` at the end (and at the start too with `both`).
QPainterPath arrowPath(const QPainterPath& centre, qreal width, qreal head, bool atEnd = true,
                       bool atStart = false)
{
    // Flat caps end the band exactly at its ends, so each head sits flush. angleAtPercent measures
    // degrees anticlockwise with y up, hence the -sin in Qt's y-down space. A sign of -1 points
    // the head at the start backwards. Each head is a triangle reaching 1.15 * head past the end,
    // with a base of 2 * head.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath out = stroker.createStroke(centre);
    auto addHead = [&](qreal t, qreal sign) {
        const QPointF e = centre.pointAtPercent(t);
        const qreal ang = qDegreesToRadians(centre.angleAtPercent(t));
        const QPointF d = QPointF(std::cos(ang), -std::sin(ang)) * sign;
        const QPointF n(-d.y(), d.x());
        out = out.united(polygon({e + d * head * 1.15, e + n * head, e - n * head}));
    };
    if (atEnd)
        addHead(1, 1);
    if (atStart)
        addHead(0, -1);
    // simplified() merges band and heads into one outline, so shape() strokes only the outer edge
    // and no seam where they meet.
    return out.simplified();
}

// A sheet of paper with its top-right corner folded over.
void sheet(Art& a, const QRectF& r, qreal fold = 7, const QColor& fill = tone::paper)
{
    // The fold corner is snapped by the same parity as the outline, so the diagonal fold meets the
    // sheet's crisp edges on pixels. The shaded fold triangle is drawn over the body.
    const QRectF s = a.crisp(r);
    const QPointF k = a.snap(QPointF(s.right() - fold, s.top() + fold), a.odd());
    QPainterPath body(s.topLeft());
    body.lineTo(k.x(), s.top());
    body.lineTo(s.right(), k.y());
    body.lineTo(s.bottomRight());
    body.lineTo(s.bottomLeft());
    body.closeSubpath();
    a.shape(body, fill, kLine, Qt::MiterJoin);
    a.shape(polygon({QPointF(k.x(), s.top()), k, QPointF(s.right(), k.y())}), tone::paperShade,
            kLine, Qt::MiterJoin);
}

// Lines of text on a sheet.
void textLines(Art& a, qreal left, qreal right, qreal top, qreal gap, int n,
               const QColor& c = tone::steel)
{
    // The stroke is 1.4 times the outline width; line() snaps each horizontal stroke to pixels.
    for (int i = 0; i < n; ++i)
        a.line(QPointF(left, top + i * gap), QPointF(right, top + i * gap), c, kLine * 1.4);
}

// A round badge at the lower right of a bigger symbol.
void badge(Art& a, const QPointF& c, qreal r, const QColor& fill)
{
    // The centre goes to a pixel corner first; circle() then snaps it again by outline parity.
    a.circle(a.snap(c, false), r, fill);
}

// A plus or minus sign made of bars of `w`.
void sign(Art& a, const QPointF& c, qreal half, bool plus, const QColor& colour, qreal w = 2.6)
{
    // line() defaults to flat caps, so both bars end on pixel edges and cross at the snapped
    // centre.
    a.line(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()), colour, w);
    if (plus)
        a.line(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half), colour, w);
}

// A small landscape photo: sky, sun and two hills in a frame.
void landscape(Art& a, const QRectF& r, qreal opacity = 1.0)
{
    // Sky, sun and hills are clipped to the frame so the art stops at its edge. The clip is then
    // lifted by restore before the frame's outline is drawn, so the whole stroke width shows. The
    // opacity is set again because restore also cleared it.
    const QRectF s = a.crisp(r);
    a.p.save();
    a.p.setOpacity(opacity);
    a.fill(s, tone::blueLight);
    a.p.setClipRect(s);
    const qreal w = s.width(), h = s.height();
    QPainterPath sun;
    sun.addEllipse(QPointF(s.left() + w * 0.72, s.top() + h * 0.3), h * 0.15, h * 0.15);
    a.fillPath(sun, tone::amber);
    a.fillPath(polygon({QPointF(s.left(), s.bottom()), QPointF(s.left(), s.top() + h * 0.62),
                        QPointF(s.left() + w * 0.3, s.top() + h * 0.35),
                        QPointF(s.left() + w * 0.75, s.bottom())}),
               tone::greenMid);
    a.fillPath(polygon({QPointF(s.left() + w * 0.3, s.bottom()),
                        QPointF(s.left() + w * 0.65, s.top() + h * 0.55),
                        QPointF(s.right(), s.top() + h * 0.75), QPointF(s.right(), s.bottom())}),
               tone::green);
    a.p.restore();
    a.p.save();
    a.p.setOpacity(opacity);
    a.box(s, tone::none);
    a.p.restore();
}

// A pencil with its point at `tip`, lying up and to the right.
void pencil(Art& a, const QPointF& tip, qreal length, qreal half = 3.6)
{
    // The turn of -45 degrees about the tip points +x up and to the right, so the pencil is laid
    // out from its point. With half 3.6 and length 27, the cone ends at 7.2, the painted body at
    // 27 - 6.84 = 20.16 and the steel band at 27 - 3.96 = 23.04. The rubber runs from there to the
    // end.
    turned(a, tip, -45, [&] {
        const qreal cone = half * 2.0, ferrule = length - half * 1.9, cap = length - half * 1.1;
        a.shape(polygon({QPointF(0, 0), QPointF(cone, -half), QPointF(cone, half)}), tone::skin);
        a.shape(polygon({QPointF(0, 0), QPointF(cone * 0.38, -half * 0.38),
                         QPointF(cone * 0.38, half * 0.38)}),
                tone::ink);
        a.shape(polygon({QPointF(cone, -half), QPointF(ferrule, -half), QPointF(ferrule, 0),
                         QPointF(cone, 0)}),
                tone::amberLight);
        a.shape(polygon({QPointF(cone, 0), QPointF(ferrule, 0), QPointF(ferrule, half),
                         QPointF(cone, half)}),
                tone::amber);
        a.shape(polygon({QPointF(ferrule, -half), QPointF(cap, -half), QPointF(cap, half),
                         QPointF(ferrule, half)}),
                tone::steel);
        QPainterPath rubber;
        rubber.addRoundedRect(QRectF(cap, -half, length - cap, 2 * half), half * 0.6, half * 0.6);
        // The square strip keeps the rubber's inner end flat against the steel band, so only its
        // far end is rounded.
        rubber = rubber.united(polygon({QPointF(cap, -half), QPointF(cap + 1, -half),
                                        QPointF(cap + 1, half), QPointF(cap, half)}));
        a.shape(rubber, tone::pink);
    });
}

// An eyedropper with its nozzle at `tip`, lying up and to the right.
void dropper(Art& a, const QPointF& tip, qreal length)
{
    // The parts are laid out in units of length / 29, from the nozzle at 0 to the end of the bulb
    // at 20 + 9 = 29, so the dropper spans exactly `length`.
    const qreal u = length / 29;
    turned(a, tip, -45, [&] {
        a.shape(polygon({QPointF(0, -0.9 * u), QPointF(6 * u, -2.2 * u), QPointF(6 * u, 2.2 * u),
                         QPointF(0, 0.9 * u)}),
                tone::bluePale);
        QPainterPath tube;
        tube.addRect(QRectF(6 * u, -2.6 * u, 11 * u, 5.2 * u));
        a.shape(tube, tone::bluePale);
        QPainterPath liquid;
        liquid.addRect(QRectF(0.6 * u, -0.7 * u, 10 * u, 1.4 * u));
        // The liquid has no outline and is drawn after the glass, so it sits inside the nozzle and
        // tube.
        a.fillPath(liquid, tone::blue);
        QPainterPath collar;
        collar.addRoundedRect(QRectF(17 * u, -4 * u, 3 * u, 8 * u), 0.8 * u, 0.8 * u);
        a.shape(collar, tone::steel);
        QPainterPath bulb;
        bulb.addRoundedRect(QRectF(20 * u, -3.6 * u, 9 * u, 7.2 * u), 3.6 * u, 3.6 * u);
        a.shape(bulb, tone::red);
    });
}

// A drop of paint; `bottom` is its lowest point.
void drop(Art& a, const QPointF& bottom, qreal r, const QColor& colour)
{
    // c is the centre of the round bottom, r above `bottom`. The point is 2.1 r above c. The arc
    // from 0 sweeping -180 degrees runs clockwise on screen, through the lowest point at c.y + r.
    const QPointF c(bottom.x(), bottom.y() - r);
    QPainterPath path;
    path.moveTo(c.x(), c.y() - r * 2.1);
    path.cubicTo(QPointF(c.x() + r * 0.4, c.y() - r * 1.2), QPointF(c.x() + r, c.y() - r * 0.7),
                 QPointF(c.x() + r, c.y()));
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0, -180);
    path.cubicTo(QPointF(c.x() - r, c.y() - r * 0.7), QPointF(c.x() - r * 0.4, c.y() - r * 1.2),
                 QPointF(c.x(), c.y() - r * 2.1));
    a.shape(path, colour);
}

// An eraser whose lowest corner, the one that rubs, is at `corner`.
void eraser(Art& a, const QPointF& corner, qreal length, qreal half = 5)
{
    // A turn of -45 degrees sends local +y down and to the right, so moving the origin up and left
    // by half / √2 on each axis puts the local corner (0, half) exactly on `corner`.
    const qreal s = std::sqrt(0.5) * half;
    turned(a, corner + QPointF(-s, -s), -45, [&] {
        QPainterPath front;
        front.addRoundedRect(QRectF(0, -half, length * 0.45, 2 * half), 1.5, 1.5);
        // The square strip from x = 2 removes the rounding at the back of the pink part, so only
        // the rubbing end is rounded; the sleeve below gets the same treatment at its front.
        front = front.united(polygon({QPointF(2, -half), QPointF(length * 0.45, -half),
                                      QPointF(length * 0.45, half), QPointF(2, half)}));
        a.shape(front, tone::pink);
        QPainterPath sleeve;
        sleeve.addRoundedRect(QRectF(length * 0.45, -half, length * 0.55, 2 * half), 1.5, 1.5);
        sleeve = sleeve.united(polygon({QPointF(length * 0.45, -half), QPointF(length - 2, -half),
                                        QPointF(length - 2, half), QPointF(length * 0.45, half)}));
        a.shape(sleeve, tone::blueMid);
        a.line(QPointF(length * 0.45 + 2.2, -half + 2.4), QPointF(length - 2.5, -half + 2.4),
               tone::blueLight, 1.6, Qt::RoundCap);
    });
}

// The open hand that moves the chart, filling the 36 grid.
void hand(Art& a)
{
    // Fingers, palm and a round-capped stroke for the thumb are united and simplified into one
    // outline, so shape() strokes only the hand's edge. The lines between fingers start 0.6 below
    // the round end of the higher of each pair. For the second finger that is max(7.5, 4.5) + 2.3
    // + 0.6 = 10.4.
    struct Finger {
        qreal left, top, bottom;
    };
    const qreal w = 4.6, r = w / 2;
    const Finger fingers[] = {{9.6, 7.5, 21}, {14.2, 4.5, 21}, {18.8, 6, 21}, {23.4, 10, 22}};
    QPainterPath outline;
    for (const Finger& f : fingers) {
        QPainterPath finger;
        finger.addRoundedRect(QRectF(f.left, f.top, w, f.bottom - f.top), r, r);
        outline = outline.united(finger);
    }
    QPainterPath palm;
    palm.addRoundedRect(QRectF(9.6, 16, 18.4, 16), 5.5, 5.5);
    outline = outline.united(palm);
    QPainterPath thumbLine(QPointF(12.5, 26));
    thumbLine.lineTo(5.6, 17.5);
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    stroker.setCapStyle(Qt::RoundCap);
    outline = outline.united(stroker.createStroke(thumbLine)).simplified();
    a.shape(outline, tone::skin);
    for (int i = 1; i < 4; ++i) {
        const qreal top = std::max(fingers[i - 1].top, fingers[i].top) + r + 0.6;
        a.line(QPointF(fingers[i].left, top), QPointF(fingers[i].left, 19.5), a.outline());
    }
}

// A paint bucket tipped to the right, paint running from its lip to a drop
// whose lowest point is `dripBottom`.
void bucket(Art& a, const QPointF& dripBottom)
{
    // The bucket's centre is fixed relative to the drip, so the caller places the whole picture
    // through `dripBottom`.
    const QPointF centre = dripBottom + QPointF(-11, -15);
    const qreal tilt = 40;
    // The lip's lowest point after the turn, where the paint leaves the bucket.
    const qreal t = qDegreesToRadians(tilt);
    // The right end of the mouth, (7.5, -7) in the bucket's frame, turned clockwise by the tilt.
    // With the Fill icon's drip at (28, 32), the centre is (17, 17) and the lip falls at about
    // (27.2, 16.5).
    const QPointF lip = centre + QPointF(7.5 * std::cos(t) + 7 * std::sin(t),
                                         7.5 * std::sin(t) - 7 * std::cos(t));
    // The stream is drawn before the bucket so that the bucket covers its start. It is an outlined
    // band, not a plain stroke.
    QPainterPath stream(lip);
    stream.cubicTo(lip + QPointF(2.5, 0.5), QPointF(dripBottom.x() + 0.3, lip.y() + 3),
                   QPointF(dripBottom.x(), dripBottom.y() - 5));
    QPainterPathStroker stroker;
    stroker.setWidth(2.6);
    stroker.setCapStyle(Qt::RoundCap);
    a.shape(stroker.createStroke(stream), tone::blue);
    turned(a, centre, tilt, [&] {
        QPainterPath handle;
        handle.moveTo(-7.5, -6);
        handle.cubicTo(QPointF(-7.5, -15), QPointF(7.5, -15), QPointF(7.5, -6));
        a.stroke(handle, a.outline(), 1.6);
        a.shape(polygon({QPointF(-7.5, -7), QPointF(7.5, -7), QPointF(5.8, 9), QPointF(-5.8, 9)}),
                tone::steelLight);
        a.line(QPointF(-6.8, -1), QPointF(6.8, -1), tone::steel, 1.6, Qt::FlatCap);
        QPainterPath mouth;
        mouth.addEllipse(QPointF(0, -7), 7.5, 2.6);
        a.shape(mouth, tone::blue);
    });
    drop(a, dripBottom, 2.6, tone::blue);
}

// A magnifying glass whose lens is centred at `c`.
void magnifier(Art& a, const QPointF& c, qreal r)
{
    // The handle is drawn first, turned down and to the right, and starts just inside the rim so
    // that the rim covers its end.
    turned(a, c, 45, [&] {
        QPainterPath handle;
        handle.addRoundedRect(QRectF(r - 0.5, -2.6, 13, 5.2), 2.2, 2.2);
        a.shape(handle, tone::inkSoft);
    });
    // A path's default odd-even fill makes the two circles a ring; the lens is then drawn inside
    // it through circle(), which snaps it to pixels.
    QPainterPath rim;
    rim.addEllipse(c, r, r);
    rim.addEllipse(c, r - 2.6, r - 2.6);
    a.shape(rim, tone::slate);
    a.circle(c, r - 2.6, tone::bluePale);
}

// A cog wheel with `teeth` teeth and a hole.
QPainterPath gearPath(const QPointF& c, qreal outer, qreal inner, int teeth, qreal hole)
{
    // Each tooth adds four points: base corners at ±0.27 of a step on the inner radius and top
    // corners at ±0.17 on the outer one. With 8 teeth a step is 45 degrees, so a tooth's top spans
    // about ±7.7 degrees. The odd-even rule turns the centre circle into a hole.
    QPolygonF poly;
    const qreal step = 2 * M_PI / teeth;
    for (int i = 0; i < teeth; ++i) {
        const qreal a0 = i * step;
        const qreal angles[] = {a0 - step * 0.27, a0 - step * 0.17, a0 + step * 0.17, a0 + step * 0.27};
        const qreal radii[] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k)
            poly << c + QPointF(std::cos(angles[k]), std::sin(angles[k])) * radii[k];
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    path.addEllipse(c, hole, hole);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// A floppy disk.
void floppy(Art& a, const QRectF& r)
{
    // The disk is designed on a 26-unit square, scaled by u. The cut corner is 4u, with a shutter,
    // its slot and a label with two text lines.
    const QRectF s = a.crisp(r);
    const qreal u = s.width() / 26;
    a.shape(polygon({s.topLeft(), QPointF(s.right() - 4 * u, s.top()), QPointF(s.right(), s.top() + 4 * u),
                     s.bottomRight(), s.bottomLeft()}),
            tone::blue, kLine, Qt::MiterJoin);
    a.box(QRectF(s.left() + 5 * u, s.top(), 14 * u, 9 * u), tone::steelLight);
    a.fill(QRectF(s.left() + 14 * u, s.top() + 2 * u, 3 * u, 5 * u), tone::inkSoft);
    a.box(QRectF(s.left() + 3.5 * u, s.top() + 13.5 * u, 19 * u, 12.5 * u), tone::paper);
    textLines(a, s.left() + 6.5 * u, s.right() - 6.5 * u, s.top() + 17.5 * u, 4 * u, 2);
}

// A painter's palette with four paints.
void artistPalette(Art& a)
{
    QPainterPath board;
    board.moveTo(18, 5);
    board.cubicTo(QPointF(27, 5), QPointF(33, 11), QPointF(33, 18));
    board.cubicTo(QPointF(33, 23), QPointF(29.5, 23), QPointF(27, 22.5));
    board.cubicTo(QPointF(23.5, 22), QPointF(21, 24), QPointF(22.5, 27.5));
    board.cubicTo(QPointF(24, 31), QPointF(20, 32), QPointF(17, 32));
    board.cubicTo(QPointF(9, 32), QPointF(3, 26), QPointF(3, 18.5));
    board.cubicTo(QPointF(3, 11), QPointF(9.5, 5), QPointF(18, 5));
    board.closeSubpath();
    a.shape(board, tone::skin);
    const std::pair<QPointF, QColor> paints[] = {{QPointF(10, 20.5), tone::red},
                                                 {QPointF(11.5, 13), tone::amber},
                                                 {QPointF(18.5, 10.5), tone::green},
                                                 {QPointF(25.5, 13), tone::blue}};
    for (const auto& [at, colour] : paints)
        a.circle(at, 2.9, colour);
    // A transparent fill draws only the outline, so the thumb hole shows whatever lies beneath.
    a.circle(QPointF(16.5, 25.5), 2.2, tone::none);
}

// A round-tipped brush with its bristles at `tip`, lying up and to the right.
void paintBrush(Art& a, const QPointF& tip, qreal length)
{
    // Turned -50 degrees about the bristle tip; the pieces are laid out along +x, bristles first,
    // then the steel band, then the handle, which tapers to a rounded end at `length`.
    turned(a, tip, -50, [&] {
        QPainterPath bristles;
        bristles.moveTo(0, 0);
        bristles.cubicTo(QPointF(2, -2.6), QPointF(5, -2.8), QPointF(7, -2.6));
        bristles.lineTo(7, 2.6);
        bristles.cubicTo(QPointF(5, 2.8), QPointF(2, 2.6), QPointF(0, 0));
        a.shape(bristles, tone::purple);
        a.box(QRectF(7, -2.6, 4, 5.2), tone::steel);
        QPainterPath handle;
        handle.moveTo(11, -2.2);
        handle.lineTo(length - 1.5, -1.3);
        handle.quadTo(QPointF(length, 0), QPointF(length - 1.5, 1.3));
        handle.lineTo(11, 2.2);
        handle.closeSubpath();
        a.shape(handle, tone::woodDark);
    });
}

// --- the icons ------------------------------------------------------------------

QColor chartColour(int i, int j, int cols = 3)
{
    // Row-major index wrapping over the nine colours. With cols = 5, cell (2, 1) takes colour 7.
    return kChartColours[(j * cols + i) % kChartColours.size()];
}

// One of nine small chart symbols, centred at `c` and `h` from centre to edge.
void symbol(Art& a, int n, const QPointF& c, qreal h)
{
    const QColor ink = a.outline();
    // Below 2.5 device pixels from centre to edge, shapes blur, so one-pixel marks are used
    // instead.
    if (a.scale() * h < 2.5) {
        // Too small for shapes: crisp marks of whole pixels that still read as symbols.
        const qreal px = 1 / a.scale();
        // (n + n / 3) % 3 equals (i + j) % 3 for n = 3j + i, so in a 3 × 3 block no two cells that
        // share a row or a column get the same mark.
        switch ((n + n / 3) % 3) {
        case 0:
            a.line(c - QPointF(h, 0), c + QPointF(h, 0), ink, px);
            a.line(c - QPointF(0, h), c + QPointF(0, h), ink, px);
            break;
        case 1:
            // A square two device pixels across, centred on c.
            a.fill(QRectF(c - QPointF(px, px), c + QPointF(px, px)), ink);
            break;
        default:
            a.line(c - QPointF(h, 0), c + QPointF(h, 0), ink, px);
            break;
        }
        return;
    }
    QPainterPath path;
    switch (n % 9) {
    case 0:
        path.addEllipse(c, h, h);
        break;
    case 1:
        path.moveTo(c + QPointF(-h, -h));
        path.lineTo(c + QPointF(h, h));
        path.moveTo(c + QPointF(h, -h));
        path.lineTo(c + QPointF(-h, h));
        break;
    case 2:
        path = polygon({c + QPointF(0, -h), c + QPointF(h, h), c + QPointF(-h, h)});
        break;
    case 3:
        path.moveTo(c + QPointF(-h, 0));
        path.lineTo(c + QPointF(h, 0));
        path.moveTo(c + QPointF(0, -h));
        path.lineTo(c + QPointF(0, h));
        break;
    case 4:
        path.addRect(QRectF(c - QPointF(h, h), c + QPointF(h, h)));
        break;
    case 5:
        path = polygon({c + QPointF(0, -h), c + QPointF(h, 0), c + QPointF(0, h), c + QPointF(-h, 0)});
        break;
    case 6: {
        QPainterPath dot;
        dot.addEllipse(c, h * 0.6, h * 0.6);
        // The dot is filled, not stroked, so it returns before the common stroke below.
        a.fillPath(dot, ink);
        return;
    }
    case 7:
        path.moveTo(c + QPointF(-h, h));
        path.lineTo(c + QPointF(h, -h));
        break;
    default:
        path = polygon({c + QPointF(-h, -h), c + QPointF(h, -h), c + QPointF(0, h)});
        break;
    }
    // Every other shape is stroked in the outline colour, without fill, 1.15 units wide.
    a.stroke(path, ink, 1.15);
}

// A 3 × 3 block from 5 to 31 whose cell outlines appear only with `grid`; symbols sit at cell
// centres with a half-size of 0.28 of a cell.
void viewCells(Art& a, bool grid, bool symbols)
{
    const QRectF r(5, 5, 26, 26);
    a.cells(r, 3, 3, [](int i, int j) { return chartColour(i, j); }, grid);
    if (!symbols)
        return;
    const qreal cell = r.width() / 3;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            symbol(a, j * 3 + i,
                   QPointF(r.left() + cell * (i + 0.5), r.top() + cell * (j + 0.5)), cell * 0.28);
}

// A chart figure of drawn cells on an n x n grid.
void figure(Art& a, int n, const std::function<bool(int, int)>& on, const QColor& fill = tone::blue)
{
    // Cells where `on` is false get an invalid colour, so cells() leaves them unfilled and
    // unoutlined.
    a.cells(QRectF(4.5, 4.5, 27, 27), n, n,
            [&](int i, int j) { return on(i, j) ? fill : QColor(); });
}

// True for cells on the outer edge of an n × n grid.
bool ring(int i, int j, int n)
{
    return i == 0 || j == 0 || i == n - 1 || j == n - 1;
}
// True only for the four corner cells.
bool corner(int i, int j, int n)
{
    return (i == 0 || i == n - 1) && (j == 0 || j == n - 1);
}

// Footprint of a pen of n cells: a square, with the corners cut from 3 up.
void penSize(Art& a, int n)
{
    // Each pen cell is 7 units, so the footprint grows with n around the grid centre 18; n = 4
    // spans 4 to 32.
    const qreal cell = 7;
    const qreal side = cell * n;
    a.cells(QRectF(18 - side / 2, 18 - side / 2, side, side), n, n, [&](int i, int j) {
        return n >= 3 && corner(i, j, n) ? QColor() : tone::blue;
    });
}

// The rest of the art mirrored left to right: the second of a pair.
void flipIf(Art& a, bool flip)
{
    // x becomes 36 - x, a mirror about the grid's centre line. It stays in force until paintArt
    // restores the painter. The mirror keeps the frame square, so snapping still applies.
    if (!flip)
        return;
    a.p.translate(kGrid, 0);
    a.p.scale(-1, 1);
}

void undoArrow(Art& a)
{
    // Runs right along the top, round the right half of a circle from 90 degrees clockwise to -90,
    // then back left. The only head is at the start, pointing left.
    QPainterPath centre(QPointF(12.5, 12));
    centre.lineTo(19, 12);
    centre.arcTo(QRectF(10.5, 12, 17, 17), 90, -180);
    centre.lineTo(11, 29);
    a.shape(arrowPath(centre, 5, 6, false, true), tone::blue);
}

void rotateArrow(Art& a)
{
    // A 2 × 2 block with its top-right cell white, so the turn can be seen. The arrow runs 250
    // degrees anticlockwise from -75 degrees, with the head at its end.
    a.cells(QRectF(13, 13, 10, 10), 2, 2,
            [](int i, int j) { return i == 1 && j == 0 ? tone::paper : tone::blue; });
    QPainterPath centre;
    const QRectF circle(6.5, 6.5, 23, 23);
    centre.arcMoveTo(circle, -75);
    centre.arcTo(circle, -75, 250);
    a.shape(arrowPath(centre, 4, 5), tone::green);
}

void mirrorArrows(Art& a)
{
    // A filled and an empty right triangle, mirror images of each other about the dashed axis at x
    // = 18.
    a.shape(polygon({QPointF(15, 7), QPointF(15, 29), QPointF(4, 29)}), tone::blue, kLine,
            Qt::MiterJoin);
    a.shape(polygon({QPointF(21, 7), QPointF(21, 29), QPointF(32, 29)}), tone::paper, kLine,
            Qt::MiterJoin);
    a.dashes(QPointF(18, 4), QPointF(18, 32), 6, a.outline());
}

// Red thread stitched through the holes of the fabric at `pts`.
void thread(Art& a, const std::vector<QPointF>& pts, const QColor& colour = tone::red, qreal w = 2.6)
{
    // Each segment is shortened by 1.4 at both ends, so the thread appears to pass into the holes.
    // With two or more points, consecutive points must differ, because the step is divided by its
    // length.
    for (size_t i = 1; i < pts.size(); ++i) {
        const QPointF d = pts[i] - pts[i - 1];
        const qreal len = std::hypot(d.x(), d.y());
        const QPointF gap = d / len * 1.4;
        QPainterPath seg(pts[i - 1] + gap);
        seg.lineTo(pts[i] - gap);
        // A scale of 0.9 means icons of at least 32.4 px.
        if (a.scale() >= 0.9) // a casing only where there is room for one
            a.stroke(seg, a.outline(), w + 1.2);
        a.stroke(seg, colour, w);
    }
}

// A rectangle drawn as a dashed line, the edge of a selected area.
void dashedBox(Art& a, const QRectF& r, int dashesPerSide)
{
    // Dashes go round clockwise from the top-left, so each side starts and ends with a dash at a
    // corner; line() snaps them, since every side is horizontal or vertical.
    const QRectF e = a.crisp(r);
    a.dashes(e.topLeft(), e.topRight(), dashesPerSide, a.outline());
    a.dashes(e.topRight(), e.bottomRight(), dashesPerSide, a.outline());
    a.dashes(e.bottomRight(), e.bottomLeft(), dashesPerSide, a.outline());
    a.dashes(e.bottomLeft(), e.topLeft(), dashesPerSide, a.outline());
}

// A border band inside or outside the dashed edge of a pale area.
void border(Art& a, bool inside)
{
    // Inside, the band lies within the pale area; outside, the band surrounds a small central
    // area. In the outside case the area is filled again after the band's paper inner box, so the
    // pale area covers it. It gets half as many dashes per side, since its sides are shorter.
    const QRectF area = inside ? QRectF(4, 4, 28, 28) : QRectF(12, 12, 12, 12);
    const QRectF band = inside ? QRectF(8, 8, 20, 20) : QRectF(4, 4, 28, 28);
    const qreal w = inside ? 5 : 4.5;
    a.fill(area, tone::purpleLight);
    a.box(band, tone::purple);
    a.box(band.adjusted(w, w, -w, -w), inside ? tone::purpleLight : tone::paper);
    if (!inside)
        a.fill(area, tone::purpleLight);
    dashedBox(a, area, inside ? 6 : 3);
}

void cornerCells(Art& a, bool round)
{
    // The sharp corner fills the first row and first column. The round one drops the corner cell
    // and adds the diagonal cell (1, 1), making a stepped curve.
    figure(a, 5, [&](int i, int j) {
        if (!round)
            return i == 0 || j == 0;
        return (j == 0 && i >= 2) || (i == 0 && j >= 2) || (i == 1 && j == 1);
    });
}

void zoom(Art& a, bool in)
{
    magnifier(a, QPointF(15, 15), 10.5);
    sign(a, QPointF(15, 15), 4, in, a.outline(), 2.4);
}

void palette(Art& a, bool open)
{
    artistPalette(a);
    if (open)
        paintBrush(a, QPointF(14, 25), 26);
}

// The letter A as a shape, so it looks the same whatever fonts are installed.
QPainterPath letterA()
{
    // The outer outline and the triangle of the counter are separate subpaths; the odd-even rule
    // makes the counter a hole.
    QPainterPath path = polygon({QPointF(15, 5), QPointF(21, 5), QPointF(30, 31), QPointF(24.6, 31),
                                 QPointF(22.8, 25.2), QPointF(13.2, 25.2), QPointF(11.4, 31),
                                 QPointF(6, 31)});
    path.addPolygon(QPolygonF({QPointF(14.6, 20.6), QPointF(21.4, 20.6), QPointF(18, 10.6)}));
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void gem(Art& a)
{
    // The top facets, between y 7 and 14, are lighter, and the three lower facets, running down to
    // the point at (18, 32), are darker.
    const QPointF l(4, 14), r(32, 14), tl(10, 7), tr(26, 7), m1(12.5, 14), m2(23.5, 14),
        top(18, 7), bottom(18, 32);
    a.shape(polygon({l, tl, m1}), tone::blueMid);
    a.shape(polygon({tl, top, m1}), tone::bluePale);
    a.shape(polygon({top, m2, m1}), tone::blueLight);
    a.shape(polygon({top, tr, m2}), tone::bluePale);
    a.shape(polygon({tr, r, m2}), tone::blueMid);
    a.shape(polygon({l, m1, bottom}), tone::blue);
    a.shape(polygon({m1, m2, bottom}), tone::blueMid);
    a.shape(polygon({m2, r, bottom}), tone::blue);
    // A glint.
    QPainterPath glint;
    const QPointF g(30.5, 4.5);
    glint.moveTo(g + QPointF(0, -2.6));
    glint.quadTo(g, g + QPointF(2.6, 0));
    glint.quadTo(g, g + QPointF(0, 2.6));
    glint.quadTo(g, g + QPointF(-2.6, 0));
    glint.quadTo(g, g + QPointF(0, -2.6));
    a.fillPath(glint, tone::amber);
}

void books(Art& a)
{
    struct Book {
        qreal left, width, top;
        QColor colour;
    };
    // Each entry gives a book's left edge, width, top and colour; every book reaches down to the
    // shelf at 29.
    const Book row[] = {{5, 6, 8, tone::red}, {11, 6, 5, tone::blue}, {17, 5, 10, tone::green}};
    for (const Book& b : row) {
        a.box(QRectF(b.left, b.top, b.width, 29 - b.top), b.colour);
        a.line(QPointF(b.left, b.top + 3.5), QPointF(b.left + b.width, b.top + 3.5), a.outline());
        a.line(QPointF(b.left, 24.5), QPointF(b.left + b.width, 24.5), a.outline());
    }
    // The last one leans on the green one.
    turned(a, QPointF(27, 29), -15, [&] {
        a.shape(polygon({QPointF(0, 0), QPointF(0, -19.5), QPointF(6, -19.5), QPointF(6, 0)}), tone::amber,
                kLine, Qt::MiterJoin);
        a.stroke(polygon({QPointF(0, -16), QPointF(6, -16)}), a.outline());
    });
    // The shelf is drawn last, over the bottoms of the books.
    a.box(QRectF(3, 29, 30, 3.5), tone::wood);
}

void appIcon(Art& a)
{
    // The tile is snapped before it is rounded, so its straight edges are crisp.
    const QRectF tile = a.crisp(QRectF(2, 2, 32, 32));
    QPainterPath back;
    back.addRoundedRect(tile, 6.5, 6.5);
    a.shape(back, tone::ink);
    // Faceted drills in a rainbow running corner to corner; fewer and bigger
    // ones where the icon is small.
    static const QColor kRainbow[] = {QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0x8C, 0x00),
                                      QColor(0xFD, 0xD8, 0x35), QColor(0x7C, 0xB3, 0x42),
                                      QColor(0x43, 0xA0, 0x47), QColor(0x00, 0xAC, 0xC1),
                                      QColor(0x1E, 0x88, 0xE5), QColor(0x39, 0x49, 0xAB),
                                      QColor(0x8E, 0x24, 0xAA)};
    const QRectF field = tile.adjusted(3, 3, -3, -3);
    // The count and facets depend on device size. A 32 px icon gives a field of about 23 px, so 4
    // stones of about 6 px each. A 48 px icon gives about 35 px (still 4 stones, about 9 px each).
    // From about 56 px there are 5 stones per row.
    const int n = a.scale() * field.width() >= 40 ? 5 : 4;
    const std::vector<QPointF> s = a.splits(field, n, n);
    const bool facets = a.scale() * field.width() / n >= 6;
    // The gap is at least half a device pixel, so the stones stay apart at small sizes.
    const qreal gap = std::max(0.5 / a.scale(), field.width() / n * 0.06);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Colours run diagonally. (i + j) / (2n - 2) goes from 0 at top-left to 1 at
            // bottom-right and is scaled to the nine rainbow entries; with n = 4, i + j = 3 picks
            // entry 4.
            const QColor c = kRainbow[std::lround(qreal(i + j) / (2 * n - 2) * 8)];
            const QRectF cell = QRectF(QPointF(s[i].x(), s[j].y()), QPointF(s[i + 1].x(), s[j + 1].y()))
                                    .adjusted(gap, gap, -gap, -gap);
            QPainterPath stone;
            stone.addRoundedRect(cell, cell.width() * 0.16, cell.width() * 0.16);
            a.fillPath(stone, c);
            if (!facets)
                continue;
            // Four trapezoids between the stone and an inset table, lighter at top and left and
            // darker at bottom and right, give each stone a cut look.
            const qreal in = cell.width() * 0.22;
            const QRectF table = cell.adjusted(in, in, -in, -in);
            const QPointF tl = cell.topLeft(), tr = cell.topRight(), bl = cell.bottomLeft(),
                          br = cell.bottomRight();
            a.fillPath(polygon({tl, tr, table.topRight(), table.topLeft()}), c.lighter(130));
            a.fillPath(polygon({tl, table.topLeft(), table.bottomLeft(), bl}), c.lighter(114));
            a.fillPath(polygon({bl, table.bottomLeft(), table.bottomRight(), br}), c.darker(122));
            a.fillPath(polygon({tr, br, table.bottomRight(), table.topRight()}), c.darker(110));
        }
}

void paintIcon(Art& a, TIcon id)
{
    const QColor ink = a.outline();
    switch (id) {
    // Chart cells on a checkerboard of white and chart colours, with a green plus badge at the
    // lower right.
    case TIcon::NewChart:
        sheet(a, QRectF(6, 3, 22, 29));
        a.cells(QRectF(9.5, 13, 13, 13), 3, 3,
                [](int i, int j) { return (i + j) % 2 ? tone::paper : chartColour(i, j); });
        badge(a, QPointF(27, 27), 6.5, tone::green);
        sign(a, QPointF(27, 27), 3.6, true, tone::paper, 2.2);
        break;
    case TIcon::ConvertPicture: {
        landscape(a, QRectF(3, 4, 19, 16));
        // Cell colours follow the landscape's sky, sun and hills in row-major order, so the chart
        // reads as that picture.
        const QColor picture[] = {tone::blueLight, tone::blueLight, tone::amber,
                                  tone::greenMid,  tone::blueLight, tone::greenMid,
                                  tone::green,     tone::green,     tone::green};
        a.cells(QRectF(16, 16, 17, 17), 3, 3, [&](int i, int j) { return picture[j * 3 + i]; });
        QPainterPath centre(QPointF(24, 7));
        centre.quadTo(QPointF(30, 7), QPointF(30, 12));
        a.shape(arrowPath(centre, 2.6, 3.4), tone::orange);
        break;
    }
    case TIcon::Open:
        a.shape(polygon({QPointF(4, 30), QPointF(4, 7), QPointF(13, 7), QPointF(16, 10),
                         QPointF(29, 10), QPointF(29, 30)}),
                tone::amberDark, kLine, Qt::MiterJoin);
        a.box(QRectF(8, 13, 18, 10), tone::paper);
        // shape() does not snap, so the front flap's corners are snapped here to meet the crisp
        // folder edges.
        a.shape(polygon({a.snap(QPointF(4, 30), true), a.snap(QPointF(9, 17), true),
                         a.snap(QPointF(33, 17), true), a.snap(QPointF(28, 30), true)}),
                tone::amber, kLine, Qt::MiterJoin);
        break;
    case TIcon::Save:
        floppy(a, QRectF(5, 5, 26, 26));
        break;
    case TIcon::SaveAs:
        floppy(a, QRectF(3, 3, 24, 24));
        pencil(a, QPointF(19, 33), 20, 3.2);
        break;
    case TIcon::Print:
        a.box(QRectF(10, 3, 16, 11), tone::paper);
        a.box(QRectF(4, 12, 28, 14), tone::slate, 2.5);
        a.box(QRectF(8, 21, 20, 3), tone::inkSoft);
        a.box(QRectF(10, 22, 16, 10), tone::paper);
        a.cells(QRectF(13, 25, 10, 4), 3, 1, [](int i, int j) { return chartColour(i + 3, j); });
        a.circle(QPointF(27.5, 16.5), 1.4, tone::green);
        break;
    case TIcon::Undo:
    case TIcon::Redo:
        // Redo is the mirrored Undo; the mirror stays in force for the rest of the icon.
        flipIf(a, id == TIcon::Redo);
        undoArrow(a);
        break;
    case TIcon::Cut: {
        // The unit vector n is normal to the blade. The blade is about 6 units wide at its base
        // and narrows to 0.6 at the tip. One blade is drawn under the loops and the other over
        // them, so they cross.
        auto blade = [&](const QPointF& base, const QPointF& tip) {
            QPointF d = tip - base;
            d /= std::hypot(d.x(), d.y());
            const QPointF n(-d.y(), d.x());
            a.shape(polygon({base + n * 3.2, tip + n * 0.6, tip, base - n * 3.0}), tone::steelLight);
        };
        auto loop = [&](const QPointF& c) {
            QPainterPath path;
            path.addEllipse(c, 4.8, 4.8);
            path.addEllipse(c, 2.4, 2.4);
            path.setFillRule(Qt::OddEvenFill);
            a.shape(path, tone::red);
        };
        blade(QPointF(22, 23), QPointF(9.5, 3));
        loop(QPointF(25, 28));
        loop(QPointF(11, 28));
        blade(QPointF(14, 23), QPointF(26.5, 3));
        a.circle(QPointF(18, 16.6), 1.5, tone::steel);
        break;
    }
    case TIcon::Copy:
        sheet(a, QRectF(5, 3, 17, 22), 5);
        sheet(a, QRectF(14, 11, 17, 22), 5);
        textLines(a, 17.5, 27.5, 19.5, 4, 3);
        break;
    case TIcon::Paste:
        a.box(QRectF(5, 6, 22, 27), tone::wood, 2.5);
        a.box(QRectF(8, 9, 16, 21), tone::paper);
        a.box(QRectF(11, 3, 10, 5.5), tone::steel, 1.5);
        sheet(a, QRectF(16, 15, 16, 18), 5);
        textLines(a, 19, 28.5, 23, 4, 2);
        break;
    case TIcon::Merge:
        a.cells(QRectF(6, 27, 24, 6), 4, 1, [](int i, int j) { return chartColour(i, j, 1); });
        a.box(QRectF(15.5, 10, 5, 6), tone::wood);
        a.circle(QPointF(18, 8), 4.2, tone::wood);
        a.box(QRectF(7, 15, 22, 6), tone::woodDark, 1.5);
        a.box(QRectF(8.5, 21, 19, 3), tone::blue);
        break;
    case TIcon::ViewNone:
    case TIcon::ViewGrid:
    case TIcon::ViewSymbols:
    case TIcon::ViewGridAndSymbols:
        viewCells(a, id == TIcon::ViewGrid || id == TIcon::ViewGridAndSymbols,
                  id == TIcon::ViewSymbols || id == TIcon::ViewGridAndSymbols);
        break;
    case TIcon::Selection: {
        // The translucent wash lets the icon's background show through the selected area; paper
        // squares mark the four corner handles.
        const QRectF sel = a.crisp(QRectF(8, 8, 20, 20));
        QColor wash = tone::blueLight;
        wash.setAlpha(140);
        a.fill(sel, wash);
        dashedBox(a, sel, 4);
        for (const QPointF& c : {sel.topLeft(), sel.topRight(), sel.bottomLeft(), sel.bottomRight()})
            a.box(QRectF(c - QPointF(2.5, 2.5), QSizeF(5, 5)), tone::paper);
        break;
    }
    case TIcon::Cursor:
        hand(a);
        break;
    case TIcon::Draw:
        a.box(QRectF(4, 22, 10, 10), tone::blue);
        pencil(a, QPointF(12, 24), 27);
        break;
    case TIcon::Pen1:
    case TIcon::Pen2:
    case TIcon::Pen3:
    case TIcon::Pen4:
        // Relies on Pen1 to Pen4 having consecutive enum values, giving footprints of 1 to 4
        // cells.
        penSize(a, int(id) - int(TIcon::Pen1) + 1);
        break;
    case TIcon::Erase:
        a.line(QPointF(15, 31), QPointF(32, 31), tone::steel, 1.6, Qt::RoundCap);
        eraser(a, QPointF(10, 30), 27);
        break;
    case TIcon::Pipette:
        dropper(a, QPointF(8, 27), 28);
        drop(a, QPointF(6.5, 33.5), 1.9, tone::blue);
        break;
    case TIcon::Fill:
        bucket(a, QPointF(28, 32));
        break;
    case TIcon::ChangeColor: {
        a.box(QRectF(4, 4, 16, 16), tone::red, 2);
        a.box(QRectF(15, 16, 17, 17), tone::blue, 2);
        QPainterPath centre;
        // A quarter arc from the top of its circle clockwise to its right side, with heads at both
        // ends.
        const QRectF arc(14.5, 6, 14, 14);
        centre.arcMoveTo(arc, 90);
        centre.arcTo(arc, 90, -90);
        a.shape(arrowPath(centre, 2.4, 3.2, true, true), tone::inkSoft);
        break;
    }
    case TIcon::Highlight: {
        QColor glow = tone::yellow;
        glow.setAlpha(190);
        QPainterPath band;
        band.addRoundedRect(QRectF(3, 25, 22, 7), 2, 2);
        a.fillPath(band, glow);
        // The marker is laid along +x from its tip at the left end of the yellow band, turned -45
        // degrees so that it rises to the right.
        turned(a, QPointF(7, 28), -45, [&] {
            a.shape(polygon({QPointF(0, -3), QPointF(4, -3.6), QPointF(4, 3.6), QPointF(1.5, 3.6)}),
                    tone::amber);
            a.shape(polygon({QPointF(4, -4.6), QPointF(7.5, -4.6), QPointF(7.5, 4.6), QPointF(4, 4.6)}),
                    tone::inkSoft);
            QPainterPath body;
            body.addRoundedRect(QRectF(7.5, -4.6, 22, 9.2), 2, 2);
            a.shape(body, tone::yellow);
            a.line(QPointF(24, -4.6), QPointF(24, 4.6), ink);
        });
        break;
    }
    case TIcon::Line:
        figure(a, 5, [](int i, int j) { return i + j == 4; });
        break;
    case TIcon::Rectangle:
        figure(a, 5, [](int i, int j) { return ring(i, j, 5); });
        break;
    case TIcon::FilledRectangle:
        figure(a, 5, [](int, int) { return true; });
        break;
    case TIcon::Circle:
        figure(a, 5, [](int i, int j) { return ring(i, j, 5) && !corner(i, j, 5); });
        break;
    case TIcon::FilledCircle:
        figure(a, 5, [](int i, int j) { return !corner(i, j, 5); });
        break;
    case TIcon::EmptyShape:
        a.box(QRectF(6, 6, 24, 24), tone::blue, 1.5);
        a.box(QRectF(11, 11, 14, 14), tone::paper);
        break;
    case TIcon::FilledShape:
        a.box(QRectF(6, 6, 24, 24), tone::blue, 1.5);
        break;
    case TIcon::InlineBorder:
    case TIcon::OutlineBorder:
        border(a, id == TIcon::InlineBorder);
        break;
    case TIcon::CornerRound:
    case TIcon::CornerSharp:
        cornerCells(a, id == TIcon::CornerRound);
        break;
    case TIcon::Insert: {
        a.cells(QRectF(4, 15, 28, 17), 5, 3,
                [](int i, int j) { return i == 2 ? tone::greenMid : chartColour(i, j, 5).lighter(115); });
        QPainterPath centre(QPointF(18, 3));
        centre.lineTo(18, 8.5);
        a.shape(arrowPath(centre, 3, 4.5), tone::green);
        break;
    }
    case TIcon::Text:
        a.chartGrid(QRectF(4, 4, 28, 28), 4, 4);
        // The letter is filled and outlined in the outline colour, so it stays dark on the white
        // grid.
        a.shape(letterA(), ink, kLine, Qt::MiterJoin);
        break;
    case TIcon::RotateLeft:
    case TIcon::RotateRight:
        flipIf(a, id == TIcon::RotateRight);
        rotateArrow(a);
        break;
    case TIcon::MirrorHorizontal:
        mirrorArrows(a);
        break;
    case TIcon::MirrorVertical:
        // With the quarter turn, x = 18 maps to y = 18, so the same art shows a horizontal axis
        // with the triangles above and below it.
        a.p.translate(kGrid, 0);
        a.p.rotate(90);
        mirrorArrows(a);
        break;
    case TIcon::ZoomIn:
    case TIcon::ZoomOut:
        zoom(a, id == TIcon::ZoomIn);
        break;
    case TIcon::Shadow:
        landscape(a, QRectF(4, 4, 28, 28), 0.45);
        // The grid lines use the outline colour and no paper, so the faded picture shows through
        // the cells.
        a.chartGrid(QRectF(4, 4, 28, 28), 4, 4, ink, tone::none);
        break;
    case TIcon::PatternSettings:
        sheet(a, QRectF(5, 3, 22, 29));
        a.cells(QRectF(8.5, 12, 12, 12), 3, 3, [](int i, int j) { return chartColour(i, j); });
        a.shape(gearPath(QPointF(26, 26), 8, 6, 8, 2.4), tone::slate);
        break;
    case TIcon::Options:
        a.shape(gearPath(QPointF(18, 18), 14.5, 11, 8, 4.6), tone::slate);
        break;
    case TIcon::Palette:
    case TIcon::PaletteOpen:
        palette(a, id == TIcon::PaletteOpen);
        break;
    case TIcon::Library:
        books(a);
        break;
    case TIcon::RealPreview:
        gem(a);
        break;
    case TIcon::QuarterStitch: {
        // One quarter of the cell is tinted; its outline is redrawn after the dividing lines, and
        // the thread runs from near the top-left corner to the centre.
        const QRectF cell = a.crisp(QRectF(6, 6, 24, 24));
        a.box(cell, tone::paper);
        a.box(QRectF(cell.topLeft(), cell.center()), tone::blueLight);
        a.line(QPointF(cell.center().x(), cell.top()), QPointF(cell.center().x(), cell.bottom()), tone::steel);
        a.line(QPointF(cell.left(), cell.center().y()), QPointF(cell.right(), cell.center().y()), tone::steel);
        a.box(cell, tone::none);
        thread(a, {cell.topLeft() + QPointF(1, 1), cell.center()}, tone::blue, 2.6);
        break;
    }
    case TIcon::BackStitch:
        a.chartGrid(QRectF(4, 4, 28, 28), 4, 4);
        thread(a, {QPointF(4, 25), QPointF(11, 18), QPointF(18, 18), QPointF(25, 11), QPointF(32, 11)});
        break;
    case TIcon::KnotStitch: {
        a.chartGrid(QRectF(4, 4, 28, 28), 4, 4);
        a.circle(QPointF(18, 18), 6.5, tone::red);
        // The thread wound round itself.
        QPainterPath curl;
        const QRectF turn(14.2, 14.2, 7.6, 7.6);
        curl.arcMoveTo(turn, 200);
        curl.arcTo(turn, 200, -250);
        a.stroke(curl, tone::redLight, 1.6);
        curl = QPainterPath();
        curl.arcMoveTo(turn.adjusted(2, 2, -2, -2), 20);
        curl.arcTo(turn.adjusted(2, 2, -2, -2), 20, -200);
        a.stroke(curl, tone::redLight, 1.2);
        break;
    }
    case TIcon::RhodesStitch: {
        const QRectF cell = a.crisp(QRectF(5, 5, 26, 26));
        a.box(cell, tone::paper);
        QPainterPath star;
        // The centre is snapped for the 1.6-wide threads, so the middle vertical and horizontal
        // lines are crisp.
        const qreal lo = cell.left(), hi = cell.right(), mid = a.snap(cell.center(), a.odd(1.6)).x();
        // Eight threads crossing, or four where eight would run together.
        const qreal q = cell.width() / 4;
        std::vector<qreal> at = {lo, lo + q, mid, hi - q};
        // Below 24 device pixels across, only two positions per side are used, so four threads
        // instead of eight.
        if (a.scale() * cell.width() < 24)
            at = {lo, mid};
        // Each thread joins a point on one side to the mirror point on the opposite side, so every
        // thread passes through the centre.
        for (qreal x : at) {
            star.moveTo(x, lo);
            star.lineTo(lo + hi - x, hi);
        }
        for (qreal y : at) {
            star.moveTo(hi, y);
            star.lineTo(lo, lo + hi - y);
        }
        a.stroke(star, tone::purple, 1.6);
        a.circle(cell.center(), 2.4, tone::purple);
        break;
    }
    case TIcon::Outline: {
        // A round patch of cells and the stitches along its edge, hole to hole.
        const char* const area[] = {".....", ".##..", ".###.", "..##.", "....."};
        const QRectF fabric(4, 4, 28, 28);
        a.chartGrid(fabric, 5, 5);
        a.cells(fabric, 5, 5, [&](int i, int j) { return area[j][i] == '#' ? tone::greenLight : QColor(); });
        // Grid intersections in cell units, tracing the boundary of the tinted cells clockwise and
        // back to the start; each becomes a hole at the fabric's top-left plus 5.6 units per step.
        const QPoint edge[] = {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}, {4, 3}, {4, 4},
                               {3, 4}, {2, 4}, {2, 3}, {1, 3}, {1, 2}, {1, 1}};
        std::vector<QPointF> holes;
        for (const QPoint& e : edge)
            holes.push_back(fabric.topLeft() + QPointF(e) * (fabric.width() / 5));
        thread(a, holes, tone::red, 2.4);
        break;
    }
    case TIcon::Help: {
        a.circle(QPointF(18, 18), 14, tone::blue);
        QPainterPath mark;
        mark.moveTo(13.2, 14);
        mark.cubicTo(QPointF(13.2, 10.5), QPointF(15.5, 8.8), QPointF(18.2, 8.8));
        mark.cubicTo(QPointF(21, 8.8), QPointF(23.2, 10.6), QPointF(23.2, 13.2));
        mark.cubicTo(QPointF(23.2, 17.4), QPointF(18.2, 17.2), QPointF(18.2, 21.5));
        // A thick white stroke on the blue disc; the dot below is a separate fill.
        a.stroke(mark, tone::paper, 3.4);
        QPainterPath dot;
        dot.addEllipse(QPointF(18.2, 26.5), 2.1, 2.1);
        a.fillPath(dot, tone::paper);
        break;
    }
    case TIcon::AppIcon:
        appIcon(a);
        break;
    }
}

// Paints the icon art in the square centred in `r`, in the given colour mode.
void paintArt(QPainter& p, const QRectF& r, const std::function<void(Art&)>& draw, bool disabled)
{
    // The shorter side is used, so the art stays square and centred in a rectangle of any shape,
    // with one grid unit equal to side / 36.
    const qreal side = std::min(r.width(), r.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.center().x() - side / 2, r.center().y() - side / 2);
    p.scale(side / kGrid, side / kGrid);
    Art art(p, disabled);
    draw(art);
    p.restore();
}

// Draws icons on demand, so QIcon gets sharp art at whatever size it asks for, not a scaled
// bitmap.
class ToolIconEngine : public QIconEngine {
public:
    explicit ToolIconEngine(TIcon id)
        : id_(id)
    {
    }

    // Only the Disabled mode changes the art; every other mode, and any state, draws it as normal.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        paintToolIcon(*painter, rect, id_, mode == QIcon::Disabled);
    }
    // The transparent fill lets antialiased edges blend with whatever the pixmap is drawn on.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // The scale argument is ignored; the pixmap is drawn at the given size.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }
    // The art fits any square, so the requested size is always returned as it is.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // The sizes advertised to Qt; paint still accepts any other size.
        return {QSize(16, 16), QSize(24, 24), QSize(36, 36), QSize(48, 48), QSize(72, 72)};
    }
    QString iconName() override { return QString::fromLatin1(toolIconName(id_)); }
    QString key() const override { return QStringLiteral("tessaro-tool-icon"); }
    // A clone holds only the icon id, which is all an engine needs to draw.
    QIconEngine* clone() const override { return new ToolIconEngine(id_); }

private:
    TIcon id_;
};

// A cursor's number, as asked for by toolCursor, its working point in grid units, and a plain
// function that draws it; the lambdas in kCursors capture nothing, so they convert to this
// pointer.
struct CursorArt {
    int n;
    QPointF hot; // on the 36 grid
    void (*draw)(Art&);
};

// Each tool is placed so that its working point is `hot`.
const CursorArt kCursors[] = {
    {1, QPointF(3, 33), [](Art& a) { pencil(a, QPointF(3, 33), 35, 4); }},
    {2, QPointF(3, 33), [](Art& a) { dropper(a, QPointF(3, 33), 36); }},
    {3, QPointF(18, 18), [](Art& a) { hand(a); }},
    {4, QPointF(30, 33.5), [](Art& a) { bucket(a, QPointF(30, 33.5)); }},
    {6, QPointF(6, 31), [](Art& a) { eraser(a, QPointF(6, 31), 30, 5.5); }},
};

} // namespace

// The names follow enum order; the static_assert ties the table's length to kToolIconCount. An id
// outside the range gives an empty string.
const char* toolIconName(TIcon id)
{
    static constexpr const char* kNames[] = {
        "NewChart",      "ConvertPicture",  "Open",         "Save",          "SaveAs",
        "Print",         "Undo",            "Redo",         "Cut",           "Copy",
        "Paste",         "Merge",           "ViewNone",     "ViewGrid",      "ViewSymbols",
        "ViewGridAndSymbols", "Selection",  "Cursor",       "Draw",          "Pen1",
        "Pen2",          "Pen3",            "Pen4",         "Erase",         "Pipette",
        "Fill",          "ChangeColor",     "Highlight",    "Line",          "Rectangle",
        "FilledRectangle", "Circle",        "FilledCircle", "EmptyShape",    "FilledShape",
        "InlineBorder",  "OutlineBorder",   "CornerRound",  "CornerSharp",   "Insert",
        "Text",          "RotateLeft",      "RotateRight",  "MirrorHorizontal", "MirrorVertical",
        "ZoomIn",        "ZoomOut",         "Shadow",       "PatternSettings", "Options",
        "Palette",       "PaletteOpen",     "Library",      "RealPreview",   "QuarterStitch",
        "BackStitch",    "KnotStitch",      "RhodesStitch", "Outline",       "Help",
        "AppIcon"};
    static_assert(std::size(kNames) == kToolIconCount, "one name for each icon");
    const int i = int(id);
    return i >= 0 && i < kToolIconCount ? kNames[i] : "";
}

QIcon toolIcon(TIcon id)
{
    // QIcon takes ownership of the engine.
    return QIcon(new ToolIconEngine(id));
}

void paintToolIcon(QPainter& p, const QRectF& r, TIcon id, bool disabled)
{
    // paintArt applies the square fit and the disabled colours before paintIcon draws.
    paintArt(p, r, [id](Art& a) { paintIcon(a, id); }, disabled);
}

QCursor toolCursor(int n)
{
    for (const CursorArt& c : kCursors) {
        if (c.n != n)
            continue;
        // Falls back to a ratio of 1 when there is no application or no primary screen.
        const qreal dpr = qGuiApp && QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->devicePixelRatio()
                              : 1.0;
        constexpr int kSide = 32;
        // The 36-unit art is drawn 30 px across inside a 32 px cursor, which leaves room at the
        // edges for the halo.
        const qreal s = 30.0 / kGrid;
        // Truncated to a whole pixel. The pencil's (3, 33) becomes (2.5, 27.5) and then (2, 27).
        const QPoint hot(int(c.hot.x() * s), int(c.hot.y() * s));
        QPixmap pm(QSize(kSide, kSide) * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The working point at the centre of the hot spot pixel.
        p.translate(QPointF(hot) + QPointF(0.5, 0.5) - c.hot * s);
        p.scale(s, s);
        // 1.4 logical pixels expressed in grid units, so the halo has the same width for every
        // cursor.
        const qreal halo = 1.4 / s;
        // The white halo is drawn first, and the black-outlined art on top, so the cursor stays
        // visible on dark backgrounds.
        Art haloPass(p, false, Qt::black, Art::Pass::Halo, halo);
        c.draw(haloPass);
        Art art(p, false, Qt::black);
        c.draw(art);
        p.end();
        return QCursor(pm, hot.x(), hot.y());
    }
    // Numbers with no entry in kCursors get the standard arrow.
    return QCursor(Qt::ArrowCursor);
}

} // namespace tessaro
