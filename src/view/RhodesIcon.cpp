/*
 * Draws a 36-pixel picture of a Rhodes shape: a grey grid of cells and the shape's stitches in
 * orange. The drawing is scaled so that the largest coordinate reaches the last pixel. Every pure
 * white pixel is then made transparent.
 */
#include "RhodesIcon.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace tessaro {

namespace {

constexpr int kIconSize = 36;
const QColor kGridColor(0x80, 0x80, 0x80);
const QColor kStitchColor(0xF6, 0x89, 0x21);

// A lattice coordinate in icon pixels; far-off points of a damaged library
// stay far off without overflowing.
int iconPixel(int32_t coordinate, int scale)
{
    // The product is taken in 64 bits and held within four icon widths (plus or minus 144 pixels).
    return int(std::clamp<int64_t>(int64_t(coordinate) * scale, -4 * kIconSize, 4 * kIconSize));
}

} // namespace

TRhodesIconScale rhodesIconScale(const TRhode& shape)
{
    // Starting at 1 keeps the division below off zero for a shape with no stitches or no positive
    // coordinates. Example: a largest x of 4 gives 35 / 4 = 8 pixels per half cell.
    int32_t maxX = 1, maxY = 1;
    for (const TBackStitch& s : shape.stitches)
        for (const TPoint& p : {s.FromPoint, s.ToPoint}) {
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    return {int((kIconSize - 1) / maxX), int((kIconSize - 1) / maxY)};
}

QImage rhodesIcon(const TRhode& shape)
{
    const TRhodesIconScale scale = rhodesIconScale(shape);
    // A format with alpha, so that the white ground can be made transparent afterwards.
    QImage icon(kIconSize, kIconSize, QImage::Format_ARGB32);
    icon.fill(Qt::white);
    {
        // The painter ends at the closing brace, before the scan lines are rewritten directly
        // below.
        QPainter p(&icon);
        p.setPen(QPen(kGridColor, 1));
        // A line every cell (two half cells).
        for (int i = 0; i <= scale.sx / 2 + 1; ++i)
            p.drawLine(i * scale.sx * 2, 0, i * scale.sx * 2, kIconSize - 1);
        for (int j = 0; j <= scale.sy / 2 + 1; ++j)
            p.drawLine(0, j * scale.sy * 2, kIconSize - 1, j * scale.sy * 2);
        p.setPen(QPen(kStitchColor, 3));
        // Stitches go over the grid, so a stitch along a grid line hides it.
        for (const TBackStitch& s : shape.stitches)
            p.drawLine(iconPixel(s.FromPoint.x, scale.sx), iconPixel(s.FromPoint.y, scale.sy),
                       iconPixel(s.ToPoint.x, scale.sx), iconPixel(s.ToPoint.y, scale.sy));
    }
    // The white ground shows through.
    for (int y = 0; y < kIconSize; ++y) {
        // In ARGB32 each pixel is one QRgb, so a plain comparison with opaque white finds the
        // ground.
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(y));
        for (int x = 0; x < kIconSize; ++x)
            if (line[x] == qRgb(0xFF, 0xFF, 0xFF))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return icon;
}

} // namespace tessaro
