#include "PointerEvent.h"

#include <algorithm>

namespace tessaro {

namespace {

// Half a cell on screen; never 0, so the smallest knitting zoom still works.
int half(int size) { return std::max(1, size / 2); }

} // namespace

TPoint cellAt(int x, int y, const TViewGeometry& g)
{
    return {x / std::max(1, g.cellWidth) + g.hScroll, y / std::max(1, g.cellHeight) + g.vScroll};
}

TPoint quarterAt(int x, int y, const TViewGeometry& g)
{
    return {2 * g.hScroll + x / half(g.cellWidth), 2 * g.vScroll + y / half(g.cellHeight)};
}

TPoint nodeAt(int x, int y, const TViewGeometry& g)
{
    return {2 * g.hScroll + (x + g.cellWidth / 4) / half(g.cellWidth),
            2 * g.vScroll + (y + g.cellHeight / 4) / half(g.cellHeight)};
}

} // namespace tessaro
