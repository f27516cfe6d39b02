/*
 * Maps pointer pixels to nodes of the half-cell lattice and back, and builds or erases a Rhodes
 * shape's stitches press by press; first_ tells whether the next draw press starts or ends a
 * stitch.
 */
#include "RhodesEditing.h"

#include "edit/ClipLine.h"

#include <cmath>

namespace tessaro {

int rhodesNode(int pixel, int zoom)
{
    if (zoom <= 0)
        return 0;
    // Example: at zoom 4, pixel 5 gives 2.5, which rounds to node 2; pixel 6 gives node 3.
    return int(std::lrint(double(pixel) / zoom * 2)); // the default rounding: halves to even
}

// Truncated: node 3 at zoom 5 is pixel 7.
int rhodesPixel(int node, int zoom) { return node * zoom / 2; }

void TRhodeDrawing::move(QPoint pixel, int zoom)
{
    temp_.ToPoint = {rhodesNode(pixel.x(), zoom), rhodesNode(pixel.y(), zoom)};
}

bool TRhodeDrawing::draw(TRhode& shape, QPoint pixel, int zoom)
{
    const TPoint node{rhodesNode(pixel.x(), zoom), rhodesNode(pixel.y(), zoom)};
    if (first_) {
        temp_.FromPoint = node;
        temp_.ToPoint = node;
        first_ = false;
        return false;
    }
    temp_.ToPoint = node;
    shape.stitches.push_back(temp_);
    first_ = true;
    return true;
}

bool TRhodeDrawing::erase(TRhode& shape, QPoint pixel, int zoom)
{
    first_ = true;
    const TClipRect near{pixel.x() - 2, pixel.y() - 2, pixel.x() + 2, pixel.y() + 2};
    // Searched from the end, so the most recently added stitch under the pointer goes first.
    for (size_t i = shape.stitches.size(); i-- > 0;) {
        const TBackStitch& s = shape.stitches[i];
        const TPoint a{rhodesPixel(s.FromPoint.x, zoom), rhodesPixel(s.FromPoint.y, zoom)};
        const TPoint b{rhodesPixel(s.ToPoint.x, zoom), rhodesPixel(s.ToPoint.y, zoom)};
        if (ClipLineToRect(a, b, near)) {
            shape.stitches.erase(shape.stitches.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

} // namespace tessaro
