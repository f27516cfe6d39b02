/*
 * Builds a small averaged RGB picture of a chart and keeps it in step with edits. build splits
 * each axis once into per-pixel ranges of quarter cells. drawPixels then averages the colour of
 * every quarter in a pixel's range, with a non-empty quarter replacing its cell's value.
 * updateCells maps a changed cell rectangle to the pixels whose ranges meet it, by binary searches
 * over those ranges, so it only works on a chart of the size build saw. The coordinate conversions
 * scale by the ratio of picture size to chart size.
 */
#include "OverviewPicture.h"

#include "ChartRenderer.h"
#include "core/Pattern.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Pixel i of `pixels` covers quarters [lo[i], hi[i]) of `quarters`: an even
// share of them, or one quarter each when there are more pixels than quarters.
void splitAxis(int quarters, int pixels, std::vector<int>& lo, std::vector<int>& hi)
{
    lo.resize(size_t(pixels));
    hi.resize(size_t(pixels));
    for (int i = 0; i < pixels; ++i) {
        // Example: 10 quarters over 4 pixels gives [0,2), [2,5), [5,7), [7,10). With 2 quarters
        // over 4 pixels, the max keeps every range one quarter wide: [0,1), [0,1), [1,2), [1,2).
        const int a = int(int64_t(i) * quarters / pixels);
        lo[size_t(i)] = std::min(a, quarters - 1);
        hi[size_t(i)] = std::max(lo[size_t(i)] + 1, int(int64_t(i + 1) * quarters / pixels));
    }
}

} // namespace

QSize TOverviewPicture::fitSize(QSize cells, double cellAspect, QSize room)
{
    // The negated comparison also rejects a NaN aspect.
    if (cells.isEmpty() || room.isEmpty() || !(cellAspect > 0))
        return {};
    const double w = cells.width(), h = cells.height() * cellAspect;
    // Example: 100 x 50 cells at aspect 1.5 is 100 x 75 units; a room of 200 x 100 gives scale
    // min(2, 1.33), so the size is 133 x 100.
    const double scale = std::min(room.width() / w, room.height() / h);
    return QSize(std::clamp(int(std::lround(w * scale)), 1, room.width()),
                 std::clamp(int(std::lround(h * scale)), 1, room.height()));
}

void TOverviewPicture::build(const TPattern& pattern, TColor32 background, QSize size)
{
    // Cleared first, so an early return leaves a null picture that updateCells refuses.
    clear();
    if (pattern.width() <= 0 || pattern.height() <= 0 || size.isEmpty())
        return;
    chart_ = QSize(pattern.width(), pattern.height());
    image_ = QImage(size, QImage::Format_RGB32);
    splitAxis(2 * chart_.width(), size.width(), loX_, hiX_);
    splitAxis(2 * chart_.height(), size.height(), loY_, hiY_);
    drawPixels(pattern, background, 0, size.width(), 0, size.height());
}

QRect TOverviewPicture::updateCells(const TPattern& pattern, TColor32 background, const QRect& cells)
{
    // The stored axis ranges only fit a chart of the size they were split for, so any other size
    // redraws nothing and returns an empty rectangle.
    if (image_.isNull() || QSize(pattern.width(), pattern.height()) != chart_)
        return {};
    const QRect r = cells & QRect(QPoint(0, 0), chart_);
    if (r.isEmpty())
        return {};
    // Cells left to right cover quarters [2 * left, 2 * (right + 1)).
    const auto [x0, x1] = pixelsOver(loX_, hiX_, 2 * r.left(), 2 * (r.right() + 1));
    const auto [y0, y1] = pixelsOver(loY_, hiY_, 2 * r.top(), 2 * (r.bottom() + 1));
    // A cell range that meets no pixel's quarters leaves first past last.
    if (x0 > x1 || y0 > y1)
        return {};
    // The pixel bounds are inclusive, while drawPixels takes exclusive ends.
    drawPixels(pattern, background, x0, x1 + 1, y0, y1 + 1);
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void TOverviewPicture::clear()
{
    image_ = QImage();
    chart_ = QSize();
    loX_.clear();
    hiX_.clear();
    loY_.clear();
    hiY_.clear();
}

QRectF TOverviewPicture::toPicture(const QRectF& cells) const
{
    if (image_.isNull())
        return {};
    const double sx = double(image_.width()) / chart_.width(), sy = double(image_.height()) / chart_.height();
    return QRectF(cells.left() * sx, cells.top() * sy, cells.width() * sx, cells.height() * sy);
}

QPointF TOverviewPicture::toCells(const QPointF& pixel) const
{
    if (image_.isNull())
        return {};
    return QPointF(pixel.x() * chart_.width() / image_.width(), pixel.y() * chart_.height() / image_.height());
}

std::pair<int, int> TOverviewPicture::pixelsOver(const std::vector<int>& lo, const std::vector<int>& hi, int from,
                                                 int to)
{
    // Both bounds only grow from pixel to pixel.
    const int first = int(std::upper_bound(hi.begin(), hi.end(), from) - hi.begin());
    // Example: lo {0,2,5,7}, hi {2,5,7,10} and quarters [4,6): the first hi above 4 is at index 1,
    // and the first lo at or after 6 is at index 3, so the pixels are 1 to 2.
    const int last = int(std::lower_bound(lo.begin(), lo.end(), to) - lo.begin()) - 1;
    return {first, last};
}

void TOverviewPicture::drawPixels(const TPattern& pattern, TColor32 background, int x0, int x1, int y0, int y1)
{
    const TLayer& cells = pattern.FinalBitmap;
    const TLayer& quarters = pattern.QBitmap;
    // A quarter layer not exactly twice the cell layer's size is ignored, and only cells are read.
    const bool hasQuarters = quarters.width() == 2 * cells.width() && quarters.height() == 2 * cells.height();
    const int n = x1 - x0;
    // Red, green and blue sums for each pixel of the row, 64-bit so that wide ranges cannot
    // overflow.
    std::vector<uint64_t> sums(size_t(n) * 3);
    for (int y = y0; y < y1; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        // Row by row of quarters, so the layers are read in memory order.
        for (int qy = loY_[size_t(y)]; qy < hiY_[size_t(y)]; ++qy) {
            const TCellValue* cellRow = cells.row(qy / 2);
            const TCellValue* quarterRow = hasQuarters ? quarters.row(qy) : nullptr;
            for (int i = 0; i < n; ++i) {
                uint64_t r = 0, g = 0, b = 0;
                for (int qx = loX_[size_t(x0 + i)], end = hiX_[size_t(x0 + i)]; qx < end; ++qx) {
                    TCellValue v = cellRow[qx / 2];
                    if (quarterRow && !quarterRow[qx].isEmpty(background))
                        v = quarterRow[qx];
                    const uint32_t p = cellPixel(v, background).value();
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                }
                uint64_t* s = &sums[size_t(i) * 3];
                s[0] += r;
                s[1] += g;
                s[2] += b;
            }
        }
        auto* line = reinterpret_cast<uint32_t*>(image_.scanLine(y));
        const uint64_t rows = uint64_t(hiY_[size_t(y)] - loY_[size_t(y)]);
        for (int i = 0; i < n; ++i) {
            const uint64_t count = rows * uint64_t(hiX_[size_t(x0 + i)] - loX_[size_t(x0 + i)]);
            const uint64_t* s = &sums[size_t(i) * 3];
            // Rounded to nearest; count is never zero because splitAxis makes every range at least
            // one quarter wide.
            auto mean = [count](uint64_t sum) { return uint32_t((sum + count / 2) / count); };
            // Full alpha for the RGB32 image, with the channels packed as 0xAARRGGBB.
            line[x0 + i] = 0xFF000000u | mean(s[0]) << 16 | mean(s[1]) << 8 | mean(s[2]);
        }
    }
}

} // namespace tessaro
