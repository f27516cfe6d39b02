#pragma once

#include "core/Pattern.h"
#include "core/Types.h"
#include "edit/PointList.h"

#include <cstdint>
#include <vector>

namespace tessaro {

enum TFillMode { fillFull = 0, fillNone = 1 };

// Read-only access to the full-stitch cells for the shape and area tools.
// An empty cell holds the background marker, which is therefore also its colour.
struct TCellView {
    const TLayer& cells;
    TColor32 background = kDefaultBackground;

    int width() const { return cells.width(); }
    int height() const { return cells.height(); }
    bool inside(TPoint p) const { return cells.contains(p.x, p.y); }
    TCellValue colorAt(TPoint p) const { return cells.pixel(p.x, p.y); }
    bool isEmpty(TPoint p) const { return colorAt(p).isEmpty(background); }
};

// Every function here only computes cells or stitches; previews and recorded
// tools call the same ones so they cannot disagree. Point order is part of the
// result: it decides stitch order and what undo records.

// Pen footprint around p (corners cut for pen sizes 3 and 4), each cell once.
void drawPoint(TPointList& list, TPoint p, int penSize);
// Full penSize x penSize block, the rectangle tool's pen.
void drawSquarePoint(TPointList& list, TPoint p, int penSize);

// Cells may lie outside the chart; applying them ignores those.
TPointList DrawLine(TPoint from, TPoint to, int penSize);
TPointList DrawRectangle(TPoint from, TPoint to, int penSize, TFillMode fillMode);
// Circle around `from` through `to`, clipped to the chart, filled for fillFull.
TPointList DrawCircle(TPoint from, TPoint to, int penSize, TFillMode fillMode, const TCellView& view);
// Adds the 4-connected area around start bounded by the cells in `list` and the chart border.
void fillarea(TPointList& list, TPoint start, int width, int height);

// Cells the flood fill recolours, in the order its stack takes them; empty when
// start is outside or already has the draw colour.
std::vector<TPoint> floodFillCells(const TCellView& view, TPoint start, TColorKey drawColor);
// Every cell of oldColor, row by row.
std::vector<TPoint> replaceColorCells(const TCellView& view, TCellValue oldColor);

// The 4-connected same-colour region around start, in work-list order.
TPointList outlineRegion(const TCellView& view, TPoint start);
// The region's outline as backstitches in half-cell units: unit sides chained
// head to tail, then straight runs merged. Index is left 0 for the caller.
std::vector<TBackStitch> outlineBackStitches(const TPointList& region, const TCellView& view, TColorKey color);

// Border cells of the 8-connected same-colour region around start. With
// directOnly only the four direct neighbours decide, so inner corners are cut.
TPointList getOutlinePixels(const TCellView& view, TPoint start, bool directOnly);
// Cells just outside that border for the outline border tool; a cell may repeat.
std::vector<TPoint> outlineBorderCells(const TCellView& view, TPoint start, TOutlineMode mode);
// Cells of the inline border tool.
inline TPointList inlineBorderCells(const TCellView& view, TPoint start, TOutlineMode mode)
{
    return getOutlinePixels(view, start, mode == omRound);
}

} // namespace tessaro
