/*
 * Renders an SVG into an image with its edges fitted to the pixel grid. A painter on
 * PixelFitDevice sends every drawing call to PixelFitEngine, which keeps pen, brush, transform and
 * opacity, maps each path to device pixels, rounds stroke widths to whole pixels and, when the
 * transform is axis-aligned, moves straight edges and the bounds of curved pieces onto pixel
 * boundaries or centres. The result is drawn by a second, antialiased painter on the real image.
 */
#include "view/ui/PixelFit.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessaro {

namespace {

// Takes what a painter is asked to draw and draws it on `target`, whose
// coordinates are device pixels, fitted to the pixel grid.
class PixelFitEngine : public QPaintEngine {
public:
    explicit PixelFitEngine(QPainter& target)
        : QPaintEngine(AllFeatures)
        , target_(target)
    {
    }

    // The target painter is already active, so there is nothing to open or close.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Only pen, brush, transform and opacity are kept; other state changes are not passed to the
    // target.
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyPen)
            pen_ = s.pen();
        if (s.state() & DirtyBrush)
            brush_ = s.brush();
        if (s.state() & DirtyTransform)
            transform_ = s.transform();
        if (s.state() & DirtyOpacity)
            opacity_ = s.opacity();
    }

    void drawPath(const QPainterPath& path) override
    {
        const QTransform& t = transform_;
        // True when the transform has no shear or rotation other than quarter turns, the only case
        // where grid fitting is done.
        const bool square
            = (qFuzzyIsNull(t.m12()) && qFuzzyIsNull(t.m21())) || (qFuzzyIsNull(t.m11()) && qFuzzyIsNull(t.m22()));
        QPen pen = pen_;
        const bool stroked = pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush;
        int width = 0;
        if (stroked) {
            // The x-axis scale of the transform; cosmetic pens already give their width in pixels.
            const qreal scale = pen.isCosmetic() ? 1.0 : std::hypot(t.m11(), t.m12());
            // At least one pixel: a 1.4 pen at scale 2 gives 2.8, rounded to 3.
            width = std::max(1, int(std::lround(pen.widthF() * scale)));
            pen.setWidthF(width);
            pen.setCosmetic(false);
        }
        const QPainterPath device = t.map(path);
        target_.setPen(stroked ? pen : QPen(Qt::NoPen));
        target_.setBrush(brush_);
        target_.setOpacity(opacity_);
        // Odd widths are fitted to pixel centres so that a 1-pixel line at x = 3.5 fills exactly
        // one column; even widths go to pixel boundaries.
        target_.drawPath(square ? fitted(device, width % 2 == 1) : device);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        // An open polyline is stroked with the brush removed for the call so it is not filled,
        // then the brush is put back.
        if (mode == PolylineMode) {
            const QBrush brush = brush_;
            brush_ = Qt::NoBrush;
            drawPath(path);
            brush_ = brush;
            return;
        }
        path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        drawPath(path);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            drawPath(path);
        }
    }

    // Pixmaps are drawn with the stored transform and are not fitted.
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        target_.save();
        target_.setTransform(transform_);
        target_.setOpacity(opacity_);
        target_.drawPixmap(r, pm, sr);
        target_.restore();
    }

private:
    // `path` with its straight edges and rounded parts moved onto the pixel grid.
    static QPainterPath fitted(QPainterPath path, bool centres)
    {
        // With centres, 3.2 becomes round(2.7) + 0.5 = 3.5; without, 3.2 becomes 3.
        auto snap = [centres](qreal v) { return centres ? std::round(v - 0.5) + 0.5 : std::round(v); };
        constexpr qreal kAligned = 1e-3;
        const int n = path.elementCount();
        // Each piece from one MoveTo to the next is fitted on its own.
        for (int a = 0; a < n;) {
            int b = a + 1;
            bool curved = false;
            while (b < n && path.elementAt(b).type != QPainterPath::MoveToElement) {
                curved = curved || path.elementAt(b).type == QPainterPath::CurveToElement;
                ++b;
            }
            if (curved) {
                // Scale the whole piece so that its bounds land on the grid.
                // (The control points of a round shape lie on its bounds.)
                QPolygonF points;
                for (int i = a; i < b; ++i)
                    points << path.elementAt(i);
                const QRectF from = points.boundingRect();
                const QRectF to(QPointF(snap(from.left()), snap(from.top())),
                                QPointF(snap(from.right()), snap(from.bottom())));
                // Pieces with no area, or that would shrink below one pixel, are left as they are.
                if (from.width() > 0 && from.height() > 0 && to.width() >= 1 && to.height() >= 1)
                    for (int i = a; i < b; ++i) {
                        const QPointF p = path.elementAt(i);
                        path.setElementPositionAt(i, to.left() + (p.x() - from.left()) * to.width() / from.width(),
                                                  to.top() + (p.y() - from.top()) * to.height() / from.height());
                    }
            } else {
                // A corner moves across the edges it shares with a straight
                // neighbour: onto the outline's pixels across an edge, onto a
                // pixel boundary at the end of one.
                const QPainterPath original = path;
                // A piece is closed when its first and last points coincide; then the neighbours
                // wrap around past the duplicate end point.
                const bool closed = b - a > 2 && QPointF(original.elementAt(a)) == QPointF(original.elementAt(b - 1));
                for (int i = a; i < b; ++i) {
                    const QPointF p = original.elementAt(i);
                    const int prev = i > a ? i - 1 : (closed ? b - 2 : -1);
                    const int next = i < b - 1 ? i + 1 : (closed ? a + 1 : -1);
                    bool vertical = false, horizontal = false;
                    for (int k : {prev, next}) {
                        if (k < 0)
                            continue;
                        const QPointF q = original.elementAt(k);
                        vertical = vertical || std::abs(q.x() - p.x()) < kAligned;
                        horizontal = horizontal || std::abs(q.y() - p.y()) < kAligned;
                    }
                    // On a vertical edge x goes to the grid line or centre; a point only on a
                    // horizontal edge has x rounded to a pixel boundary.
                    const qreal x = vertical ? snap(p.x()) : horizontal ? std::round(p.x()) : p.x();
                    const qreal y = horizontal ? snap(p.y()) : vertical ? std::round(p.y()) : p.y();
                    path.setElementPositionAt(i, x, y);
                }
            }
            a = b;
        }
        return path;
    }

    QPainter& target_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    qreal opacity_ = 1.0;
};

// A paint device whose painter hands everything to a PixelFitEngine.
class PixelFitDevice : public QPaintDevice {
public:
    PixelFitDevice(QPainter& target, QSize size)
        : engine_(target)
        , size_(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // Millimetres at 96 dpi, 25.4 mm per 96 pixels: 96 pixels give 25 in integer
            // arithmetic.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return 0;
        }
    }

private:
    mutable PixelFitEngine engine_;
    QSize size_;
};

} // namespace

QImage renderFittedToPixels(QSvgRenderer& svg, QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // The SVG is drawn into the largest centred square, e.g. a 40×30 image gets a 30×30 square at
    // (5, 0).
    const qreal side = std::min(size.width(), size.height());
    QPainter target(&img);
    target.setRenderHint(QPainter::Antialiasing);
    PixelFitDevice fit(target, size);
    QPainter p(&fit);
    svg.render(&p, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
    return img;
}

} // namespace tessaro
