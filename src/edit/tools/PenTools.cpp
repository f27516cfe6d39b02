#include "PenTools.h"

#include "core/Errors.h"
#include "core/Pattern.h"
#include "edit/EditContext.h"

namespace tessaro {

TPenTool::TPenTool(TEditContext& ctx, TToolHost& host, TMode mode)
    : TTool(ctx, host)
    , fMode(mode)
{
}

void TPenTool::press(const TPointerEvent& e)
{
    finishStroke(); // a press without the release of the last one
    fDown = true;
    fStroke = true;
    fColor = drawColor();
    fBackground = background();
    fCross.clear();
    fQuarter.clear();
    fCrossFromQuarters.clear();
    fLast = centre(e);
    paintCentres({fLast});
}

void TPenTool::move(const TPointerEvent& e)
{
    TTool::move(e);
    if (!fDown || !fStroke)
        return;
    const TPoint to = centre(e);
    if (to == fLast)
        return;
    // The pointer may jump several cells between two events: the line tool's
    // line joins them, so a quick stroke leaves no gaps. Its first point is
    // where the last event painted.
    const TPointList line = DrawLine(fLast, to, 1);
    fLast = to;
    paintCentres(std::vector<TPoint>(line.begin() + 1, line.end()));
}

void TPenTool::paintCentres(const std::vector<TPoint>& centres)
{
    try {
        for (const TPoint& c : centres)
            paint(c);
    } catch (const ESymbolsNotEnought&) {
        ed.gridColorsRefresh(); // what was painted before the symbols ran out is listed
        throw;
    }
    ed.gridColorsRefresh();
}

void TPenTool::release(const TPointerEvent&) { finishStroke(); }

void TPenTool::interrupt()
{
    // What the stroke painted before stays, recorded as one step; a stroke
    // that painted nothing leaves no step.
    if (fCross.empty() && fQuarter.empty() && fCrossFromQuarters.empty())
        fStroke = false;
    finishStroke();
}

void TPenTool::finishStroke()
{
    if (!fStroke)
        return;
    fStroke = false;
    ctx.Actions->actionDraw(fCross, fQuarter, fCrossFromQuarters, fColor, fBackground, fMode);
}

void TDrawTool::paint(TPoint center)
{
    TPattern& p = pattern();
    if (!p.FinalBitmap.contains(center.x, center.y))
        return;
    TPointList pen;
    drawPoint(pen, center, penSize());
    for (const TPoint& c : pen) {
        if (!p.FinalBitmap.contains(c.x, c.y) || fCross.contains(c))
            continue; // a cell is painted once per stroke
        const TCellValue old = p.FinalBitmap.pixel(c.x, c.y);
        ed.updatePixel(c.x, c.y, fColor, true);
        fCross.add(c, old); // recorded once it really changed
        clearQuartersUnder(c, fQuarter, true);
    }
}

void TQuarterTool::paint(TPoint center)
{
    TPattern& p = pattern();
    if (!p.QBitmap.contains(center.x, center.y))
        return;
    const TCellValue empty = TCellValue::emptyCell(fBackground);
    const TColorKey color = fColor;
    TPointList pen;
    drawPoint(pen, center, penSize());
    for (const TPoint& q : pen) {
        const TPoint cell{q.x / 2, q.y / 2};
        // Skipped on the press as well: a cell this press merged must not be
        // painted over again by the rest of the same pen footprint.
        if (!p.QBitmap.contains(q.x, q.y) || fQuarter.contains(q) || fCrossFromQuarters.contains(cell))
            continue;
        const TCellValue oldQuarter = p.QBitmap.pixel(q.x, q.y);
        const TCellValue oldCell = p.FinalBitmap.pixel(cell.x, cell.y);
        const bool clearCell = !ctx.g.allowQuarterOverCross && oldCell != empty;
        if (clearCell)
            ed.updatePixel(cell.x, cell.y, empty, true);
        try {
            ed.updateQPixel(q.x, q.y, color, true);
        } catch (const ESymbolsNotEnought&) {
            if (clearCell)
                ed.updatePixel(cell.x, cell.y, oldCell, true); // the cell's symbol is still free
            throw;
        }
        if (clearCell)
            fCross.add(cell, oldCell);
        fQuarter.add(q, oldQuarter);

        // Four quarters of the draw colour become one full stitch.
        bool whole = true;
        for (int k = 0; k < 4 && whole; ++k) {
            const TPoint c = quarterOf(cell, k);
            whole = p.QBitmap.pixel(c.x, c.y) == color;
        }
        if (!whole)
            continue;
        // Every quarter keeps the colour it had before the stroke, so undo
        // brings back quarters of another colour that this stroke painted over.
        for (int k = 0; k < 4; ++k)
            fQuarter.add(quarterOf(cell, k), color);
        for (int k = 0; k < 4; ++k) {
            const TPoint c = quarterOf(cell, k);
            ed.updateQPixel(c.x, c.y, empty, true);
        }
        // The cell's value now: the background unless quarters may lie over a
        // full stitch, whose colour undo must then bring back.
        const TCellValue under = p.FinalBitmap.pixel(cell.x, cell.y);
        ed.updatePixel(cell.x, cell.y, color, true);
        fCrossFromQuarters.add(cell, under);
    }
}

} // namespace tessaro
