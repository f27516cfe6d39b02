/*
 * Holds a cut or copied picture and turns it as one unit. Each flip and rotation passes a point
 * map on the half-cell lattice to one template. The template rebuilds the cell and quarter layers
 * by mapping each entry's corners, and it moves every stitch point with the same map, so cells,
 * quarters and stitches stay together. Rotations also swap each Rhodes stitch's width and height.
 */
#include "Clipboard.h"

#include <algorithm>

namespace tessaro {

namespace {

// A rigid map of the half-cell lattice of a w x h picture onto the lattice of
// the transformed picture (of size newW x newH).
template <typename Map>
void transform(TClipboard& c, int newW, int newH, Map map)
{
    // A cell or quarter goes where its two opposite corners go.
    auto remap = [&](const TLayer& src, int unit, int w, int h) {
        TLayer dst(w, h, TCellValue::emptyCell(c.empty));
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                // Cells use unit 2 and quarters unit 1, so both share one lattice. With w = 3,
                // mirroring cell 0 maps corners 0 and 2 to 6 and 4, and the smaller, 4, divided by
                // 2 gives cell 2.
                const TPoint a = map(TPoint{x * unit, y * unit});
                const TPoint b = map(TPoint{(x + 1) * unit, (y + 1) * unit});
                dst.setPixel(std::min(a.x, b.x) / unit, std::min(a.y, b.y) / unit, src.pixel(x, y));
            }
        return dst;
    };
    c.cells = remap(c.cells, 2, newW, newH);
    c.quarters = remap(c.quarters, 1, 2 * newW, 2 * newH);
    for (TBackStitch& b : c.backStitches) {
        b.FromPoint = map(b.FromPoint);
        b.ToPoint = map(b.ToPoint);
    }
    for (TRhode& r : c.rhodes)
        for (TBackStitch& s : r.stitches) {
            s.FromPoint = map(s.FromPoint);
            s.ToPoint = map(s.ToPoint);
        }
    for (TFrenchKnot& k : c.knots)
        k.Center = map(k.Center);
}

void swapRhodeSizes(TClipboard& c)
{
    for (TRhode& r : c.rhodes)
        std::swap(r.width, r.height);
}

} // namespace

TClipboard TClipboard::fromCells(const TLayer& cells, TColor32 empty)
{
    TClipboard c;
    c.cells = cells;
    // A picture of cells alone still gets an all-empty quarter layer of twice the size in each
    // direction, so the transforms find both layers in step.
    c.quarters = TLayer(2 * cells.width(), 2 * cells.height(), TCellValue::emptyCell(empty));
    c.empty = empty;
    return c;
}

std::vector<TColorKey> TClipboard::usedColors() const
{
    std::vector<TColorKey> out;
    auto note = [&](TColorKey c) {
        if (std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    };
    for (const TLayer* layer : {&cells, &quarters})
        for (TCellValue v : layer->values())
            if (!v.isEmpty(empty))
                note(v.key());
    for (const TBackStitch& b : backStitches)
        note(b.Color);
    for (const TRhode& r : rhodes)
        note(r.color);
    for (const TFrenchKnot& k : knots)
        note(k.Color);
    return out;
}

void TClipboard::mirrorHorizontal()
{
    const int w = width();
    transform(*this, w, height(), [w](TPoint p) { return TPoint{2 * w - p.x, p.y}; });
}

void TClipboard::mirrorVertical()
{
    const int h = height();
    transform(*this, width(), h, [h](TPoint p) { return TPoint{p.x, 2 * h - p.y}; });
}

void TClipboard::rotateLeft()
{
    const int w = width();
    // A point (x, y) goes to (y, 2w - x), so cell (x, y) ends at (y, w - 1 - x).
    transform(*this, height(), w, [w](TPoint p) { return TPoint{p.y, 2 * w - p.x}; });
    swapRhodeSizes(*this);
}

void TClipboard::rotateRight()
{
    const int h = height();
    transform(*this, h, width(), [h](TPoint p) { return TPoint{2 * h - p.y, p.x}; });
    swapRhodeSizes(*this);
}

} // namespace tessaro
