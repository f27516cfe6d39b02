#pragma once

#include "core/ColorTypes.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <vector>

namespace tessaro {

class TPattern;

// The whole chart as a small picture, for the overview panel: each pixel the
// average of the colours the view shows over the quarter cells it covers (a
// quarter stitch over its cell, empty cells the background), read straight
// from the chart's layers. Building it reads every quarter once, however
// large the chart; an edit redraws only the pixels over its cells.
class TOverviewPicture {
public:
    // The largest picture size that shows `cells` (each cell `cellAspect`
    // times as high as wide) whole within `room`; at least 1 x 1.
    static QSize fitSize(QSize cells, double cellAspect, QSize room);

    // The picture of `pattern` at `size` pixels.
    void build(const TPattern& pattern, TColor32 background, QSize size);
    // Redraws the pixels over the changed rectangle of cells; returns them
    // (empty when the picture shows no chart).
    QRect updateCells(const TPattern& pattern, TColor32 background, const QRect& cells);
    // Drops the picture.
    void clear();

    const QImage& image() const { return image_; }
    bool isNull() const { return image_.isNull(); }
    // The chart size the picture was built for, in cells.
    QSize chartSize() const { return chart_; }

    // Chart cells to picture pixels and back (fractional).
    QRectF toPicture(const QRectF& cells) const;
    QPointF toCells(const QPointF& pixel) const;

private:
    // The pixels [x0, x1) x [y0, y1) from the quarters they cover.
    void drawPixels(const TPattern& pattern, TColor32 background, int x0, int x1, int y0, int y1);
    // The pixels [first, last] whose quarters meet [from, to) along one axis.
    static std::pair<int, int> pixelsOver(const std::vector<int>& lo, const std::vector<int>& hi, int from, int to);

    QImage image_;
    QSize chart_;
    // Pixel i covers quarters [lo[i], hi[i]) along each axis.
    std::vector<int> loX_, hiX_, loY_, hiY_;
};

} // namespace tessaro
