#pragma once

#include "core/Types.h"
#include "edit/ViewGeometry.h"

#include <QPointF>

namespace tessaro {

// View pixel -> chart cell, quarter cell, and nearest node of the half-cell
// lattice. Integer division truncating toward zero, as the view always did.
TPoint cellAt(int x, int y, const TViewGeometry& g);
TPoint quarterAt(int x, int y, const TViewGeometry& g);
TPoint nodeAt(int x, int y, const TViewGeometry& g);

// Quarter k of a cell: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
inline TPoint quarterOf(TPoint cell, int k) { return {2 * cell.x + (k & 1), 2 * cell.y + (k >> 1)}; }

// One press, move or release as the tools see it: where the pointer is in view
// pixels (exact for the selection frame, whole pixels for the chart) and where
// the view shows the chart at that moment.
struct TPointerEvent {
    QPointF pos;
    int x = 0, y = 0;
    TViewGeometry view;

    TPointerEvent(QPointF p, const TViewGeometry& g)
        : pos(p)
        , x(int(p.x()))
        , y(int(p.y()))
        , view(g)
    {
    }

    TPoint cell() const { return cellAt(x, y, view); }
    TPoint quarter() const { return quarterAt(x, y, view); }
    TPoint node() const { return nodeAt(x, y, view); }
    // The pointer in chart pixels, for the stitch hit tests.
    TPoint chartPixel() const { return {view.hScroll * view.cellWidth + x, view.vScroll * view.cellHeight + y}; }
};

} // namespace tessaro
