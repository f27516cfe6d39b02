/*
 * Computes the cells of line, rectangle and circle shapes and turns two clicks into one recorded
 * shape. The shared anchor holds the first click between the two clicks, and the preview draws the
 * same cells from the anchor to the pointer.
 */
#include "ShapeTools.h"

#include "core/Pattern.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

namespace tessaro {

TPointList shapeCells(const TEditContext& ctx, TMode shape, TFillMode fill, TPoint from, TPoint to)
{
    const int pen = ctx.Stitch->pensize();
    switch (shape) {
    case modRectangle:
        return DrawRectangle(from, to, pen, fill);
    case modCircle:
        return DrawCircle(from, to, pen, fill, TCellView{ctx.Pattern.FinalBitmap, ctx.Stitch->BackGroundColor});
    // Any other mode, modLine included, draws a line.
    default:
        return DrawLine(from, to, pen);
    }
}

TShapeTool::TShapeTool(TEditContext& ctx, TToolHost& host, TShapeAnchor& anchor, TMode mode)
    : TTool(ctx, host)
    , fAnchor(anchor)
    , fMode(mode)
{
}

bool TShapeTool::onChart(TPoint cell) const
{
    const TPattern& p = pattern();
    return cell.x >= 0 && cell.y >= 0 && cell.x <= p.width() && cell.y <= p.height();
}

void TShapeTool::record(TPoint to)
{
    ctx.Actions->actionLine(shapeCells(ctx, fMode, host.options().fillMode, fAnchor.from, to).points(), drawColor());
}

void TShapeTool::press(const TPointerEvent& e)
{
    fDown = true;
    const TPoint cell = e.cell();
    // The first click must lie on the chart; otherwise nothing starts.
    if (!fAnchor.started) {
        if (!onChart(cell))
            return;
        fAnchor.from = cell;
        fAnchor.started = true;
        return;
    }
    record(cell); // the second click is not bounds-checked
    fAnchor.started = false;
}

void TShapeTool::preview(const TPointerEvent& e)
{
    if (!fAnchor.started)
        host.showPreview({}, {});
    else
        host.showPreview(shapeCells(ctx, fMode, host.options().fillMode, fAnchor.from, e.cell()).points(), {});
}

void TLineTool::press(const TPointerEvent& e)
{
    const TPoint cell = e.cell();
    // Unlike the other shapes, every click of the polyline must be on the chart.
    if (!onChart(cell))
        return;
    if (!fAnchor.started) {
        fAnchor.from = cell;
        fAnchor.started = true;
        return;
    }
    record(cell);
    // Otherwise the clicked cell becomes the next segment's start, so the line goes on from it.
    if (cell == fAnchor.from)
        fAnchor.started = false; // the same cell twice ends the polyline
    else
        fAnchor.from = cell;
}

bool TLineTool::key(Qt::Key key)
{
    if (key != Qt::Key_Escape)
        return false;
    fAnchor.started = false;
    // Also empties the preview, which otherwise keeps showing the unfinished segment until preview
    // runs again.
    host.showPreview({}, {});
    return true;
}

} // namespace tessaro
