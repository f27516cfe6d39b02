#pragma once

#include "core/Types.h"

#include <cstdint>

namespace tessaro {

// An axis-aligned rectangle whose edges belong to it.
struct TClipRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Does the segment a-b touch the rectangle (edges count as inside)? Used by the
// eraser and the colour replacement to find the stitch under the pointer.
bool ClipLineToRect(TPoint a, TPoint b, const TClipRect& r);

// Clips the segment to the rectangle in place; false (points unchanged) when
// nothing of it lies inside. Clipped end points are rounded to the nearest
// lattice point on the crossed edge.
bool ClipLineToRectVar(TPoint& a, TPoint& b, const TClipRect& r);

} // namespace tessaro
