/*
 * Implements the eraser. A press closes any stroke left open, then erases at the pointer: the
 * topmost backstitch and Rhodes stitch hit by the pointer box (only while backstitches are shown),
 * the topmost knot, and the quarters and cells under the pen. A drag joins pointer positions with
 * lines and erases along them. Each removed item is kept with its old value or index, and
 * finishStroke hands all of them to one actionErase call.
 */
#include "EraseTool.h"

#include "core/Pattern.h"
#include "edit/ClipLine.h"
#include "edit/EditContext.h"

namespace tessaro {

namespace {

// A lattice node in chart pixels (the product first, then halved).
TPoint nodePixels(TPoint node, const TViewGeometry& g) { return {node.x * g.cellWidth / 2, node.y * g.cellHeight / 2}; }

// The pointer's box for the stitch hit tests: 2 pixels each way.
TClipRect pointerBox(TPoint p) { return {p.x - 2, p.y - 2, p.x + 2, p.y + 2}; }

} // namespace

void TEraseTool::clearStroke()
{
    fCross.clear();
    fQuarter.clear();
    fBack.clear();
    fRhodes.clear();
    fKnots.clear();
}

void TEraseTool::cancel()
{
    // Drops the stroke's records without an erase action; with fStroke false, a later finishStroke
    // does nothing.
    fStroke = false;
    clearStroke();
}

void TEraseTool::finishStroke()
{
    // Release, leave, interrupt and the next press all call this; the flag lets only the first of
    // them issue the action.
    if (!fStroke)
        return;
    fStroke = false;
    // The lists stay empty only when no footprint cell was on the chart and no stitch was hit;
    // then no undo step is made.
    if (!fCross.empty() || !fQuarter.empty() || !fBack.empty() || !fRhodes.empty() || !fKnots.empty())
        ctx.Actions->actionErase(fCross, fQuarter, fBack, fRhodes, fKnots, fBackground);
    clearStroke();
}

bool TEraseTool::eraseBackStitch(TPoint p, const TViewGeometry& g, bool refresh)
{
    const TClipRect box = pointerBox(p);
    auto& list = pattern().BackStitches;
    // Walks from the last stitch down, so the one placed most recently under the pointer wins.
    // Nodes map to pixels as node*size/2: node 3 with cellWidth 9 gives 27/2 = 13, not 9/2*3 = 12.
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        const TBackStitch& b = list[size_t(i)];
        if (!ClipLineToRect(nodePixels(b.FromPoint, g), nodePixels(b.ToPoint, g), box))
            continue;
        TBackStitch rec = b;
        rec.Index = i;
        ed.backStitchesDelete(i, refresh);
        fBack.push_back(rec);
        return true;
    }
    return false;
}

void TEraseTool::eraseQuarters(TPoint center, bool onlyUsed)
{
    TPattern& p = pattern();
    const TCellValue empty = TCellValue::emptyCell(fBackground);
    TPointList pen;
    drawPoint(pen, center, penSize());
    for (const TPoint& q : pen) {
        if (!p.QBitmap.contains(q.x, q.y))
            continue;
        const TCellValue v = p.QBitmap.pixel(q.x, q.y);
        // On a drag, only quarters that still hold a stitch are taken. An erased quarter is empty,
        // so it is never recorded twice.
        if (onlyUsed && v == empty)
            continue;
        fQuarter.add(q, v);
        ed.updateQPixel(q.x, q.y, empty, false);
    }
}

bool TEraseTool::eraseCells(TPoint center, bool drag)
{
    TPattern& p = pattern();
    const TCellValue empty = TCellValue::emptyCell(fBackground);
    TPointList pen;
    drawPoint(pen, center, penSize());
    bool erased = false;
    for (const TPoint& c : pen) {
        if (!p.FinalBitmap.contains(c.x, c.y))
            continue;
        const TCellValue v = p.FinalBitmap.pixel(c.x, c.y);
        // A press records every footprint cell, empty ones too. A drag skips cells already
        // recorded or already empty, so each cell keeps its value from before the stroke.
        if (drag && (fCross.contains(c) || v == empty))
            continue;
        fCross.add(c, v);
        ed.updatePixel(c.x, c.y, empty, false);
        erased = true;
    }
    return erased;
}

void TEraseTool::press(const TPointerEvent& e)
{
    finishStroke();
    TPattern& p = pattern();
    const TViewGeometry& g = e.view;
    clearStroke();
    fDown = true;
    fStroke = true;
    fBackground = background();
    const TPoint cell = e.cell();
    fLastCell = cell;
    fLastQuarter = e.quarter();
    const TPoint at = e.chartPixel();

    // At most one stitch of each kind per press, the topmost (last placed).
    if (g.backStitchesVisible) {
        eraseBackStitch(at, g, true);
        const TClipRect box = pointerBox(at);
        bool found = false;
        // The !found test ends both loops at the first Rhodes stitch with a segment through the
        // box, so at most one goes.
        for (int i = int(p.Rhodes.size()) - 1; i >= 0 && !found; --i) {
            const TRhode& r = p.Rhodes[size_t(i)];
            for (auto s = r.stitches.rbegin(); s != r.stitches.rend() && !found; ++s)
                found = ClipLineToRect(nodePixels(s->FromPoint, g), nodePixels(s->ToPoint, g), box);
            if (!found)
                continue;
            TRhode copy = r.Clone();
            copy.index = i;
            ed.RhodeDelete(i, true);
            fRhodes.push_back(std::move(copy));
        }
    }
    for (int i = int(p.frenchKnotes.size()) - 1; i >= 0; --i) {
        const TPoint c = nodePixels(p.frenchKnotes[size_t(i)].Center, g);
        // The knot's centre must lie in the half-open box [at-2, at+2). With at.x 10, a centre at
        // x 8 is hit; one at x 12 is not.
        if (c.x < at.x - 2 || c.x >= at.x + 2 || c.y < at.y - 2 || c.y >= at.y + 2)
            continue;
        TFrenchKnot rec = p.frenchKnotes[size_t(i)];
        rec.Index = i;
        ed.frenchKnotDelete(i, true);
        fKnots.push_back(rec);
        break;
    }

    const TPoint q = e.quarter();
    // Quarters go only when the one under the pointer holds a stitch. Then the whole footprint is
    // recorded, empty quarters included.
    if (p.QBitmap.contains(q.x, q.y) && !p.QBitmap.isEmptyCell(q.x, q.y, fBackground))
        eraseQuarters(q, false);
    eraseCells(cell, false);

    ed.drawBitmapOnImage();
    ed.gridColorsRefresh();
}

void TEraseTool::move(const TPointerEvent& e)
{
    if (fDown && fStroke)
        drag(e); // tells the status bar itself, only when it moved on
    else
        TTool::move(e);
}

void TEraseTool::drag(const TPointerEvent& e)
{
    // The pointer may jump several cells between two events: the line tool's
    // line joins them, so a quick stroke leaves no gaps. Each line starts where
    // the last event erased.
    TPattern& p = pattern();
    const TPoint q = e.quarter();
    // Index 0 of each line is where the previous event already erased, so the loops below start at
    // 1.
    const TPointList quarterLine = DrawLine(fLastQuarter, q, 1);
    fLastQuarter = q;
    bool quarters = false;
    for (size_t i = 1; i < quarterLine.size(); ++i) {
        const TPoint at = quarterLine[i];
        if (!p.QBitmap.contains(at.x, at.y) || p.QBitmap.isEmptyCell(at.x, at.y, fBackground))
            continue;
        eraseQuarters(at, true);
        quarters = true;
    }
    const TPoint cell = e.cell();
    // Staying in the same cell with no quarter erased ends here, before the backstitch test.
    if (cell == fLastCell && !quarters)
        return;
    const TPointList cellLine = DrawLine(fLastCell, cell, 1);
    fLastCell = cell;
    host.showPosition(cell);

    // Dragging takes backstitches, never knots or Rhodes stitches.
    bool erased = quarters;
    if (e.view.backStitchesVisible)
        erased |= eraseBackStitch(e.chartPixel(), e.view, false);
    for (size_t i = 1; i < cellLine.size(); ++i)
        erased |= eraseCells(cellLine[i], true);
    if (erased) {
        ed.gridColorsRefresh();
        ed.drawBitmapOnImage();
    }
}

void TEraseTool::release(const TPointerEvent&) { finishStroke(); }

} // namespace tessaro
