/*
 * Handles the tools that act on a single click: pipette, flood fill, colour replacement, region
 * outline, the inline and outline borders, and insertion. Each handler reads the full-stitch layer
 * through TCellView, changes the pattern one cell or stitch at a time through the editor, and
 * records the whole change as one action. When the editor throws ESymbolsNotEnought partway
 * through, the changes made so far are recorded before the exception is rethrown. Undo then covers
 * what was painted, and the controller shows the message.
 */
#include "ClickTools.h"

#include "core/Errors.h"
#include "core/Pattern.h"
#include "core/Stitch.h"
#include "edit/ClipLine.h"
#include "edit/EditContext.h"

namespace tessaro {

// ====================================================================== pipette

void TPipetteTool::pick(TPoint cell)
{
    const TLayer& cells = pattern().FinalBitmap;
    // A cell outside the chart leaves the draw colour unchanged.
    if (!cells.contains(cell.x, cell.y))
        return;
    const TCellValue v = cells.pixel(cell.x, cell.y);
    // An empty cell holds the background marker, so picking it would not be a colour; the draw
    // colour stays.
    if (!v.isEmpty(background()))
        ctx.Stitch->SetDrawColor(v.key());
}

void TPipetteTool::press(const TPointerEvent& e)
{
    fDown = true;
    pick(e.cell());
}

void TPipetteTool::move(const TPointerEvent& e)
{
    TTool::move(e);
    // While the button is down, each cell the pointer passes is picked in turn.
    if (fDown)
        pick(e.cell());
}

void TPipetteTool::release(const TPointerEvent& e)
{
    if (fDown)
        pick(e.cell());
}

// ====================================================================== fill

void TFillTool::press(const TPointerEvent& e)
{
    const TPoint start = e.cell();
    TPattern& p = pattern();
    const TColor32 empty = background();
    const TColorKey color = drawColor();
    const TCellView view{p.FinalBitmap, empty};
    if (!view.inside(start))
        return;
    const TCellValue region = view.colorAt(start);
    // A region that already has the draw colour would not change, so no action is recorded.
    if (region == color)
        return;
    const std::vector<TPoint> cells = floodFillCells(view, start, color);
    std::vector<TPoint> done;
    TCellColors quarters;
    // The lambda records the cells done so far, the region's old colour and the collected quarters
    // as one fill, then redraws. The success path and the partial-failure path both use it.
    auto record = [&] {
        ed.gridColorsRefresh();
        ctx.Actions->actionFill(done, region, color, quarters, empty);
        ed.drawBitmapOnImage();
    };
    try {
        for (const TPoint& c : cells) {
            ed.updatePixel(c.x, c.y, color, false);
            done.push_back(c);
            // The same `quarters` container is passed for every cell and goes into the recorded
            // fill.
            clearQuartersUnder(c, quarters, false);
        }
    } catch (const ESymbolsNotEnought&) {
        // If no cell changed, nothing is recorded. The exception is rethrown either way, so the
        // controller can show the message.
        if (!done.empty())
            record();
        throw;
    }
    record();
}

// ====================================================================== replace colour

void TReplaceColorTool::press(const TPointerEvent& e)
{
    const TPoint cell = e.cell();
    TPattern& p = pattern();
    const TColorKey color = drawColor();
    const TCellView view{p.FinalBitmap, background()};
    if (!view.inside(cell))
        return;
    TCellValue old = view.colorAt(cell);
    // Example: for cell (3,2) the box spans x 5..9 and y 3..7 in lattice units, around the cell's
    // corners at 6..8 and 4..6.
    if (e.view.backStitchesVisible) {
        // A visible backstitch within a cell of the clicked cell's centre picks
        // the colour; the box is in lattice units, one cell (two units) each way.
        const TClipRect box{2 * cell.x - 1, 2 * cell.y - 1, 2 * cell.x + 3, 2 * cell.y + 3};
        // The scan runs from the end toward index 0. The last assignment therefore comes from the
        // lowest matching index.
        for (size_t i = p.BackStitches.size(); i-- > 0;)
            if (ClipLineToRect(p.BackStitches[i].FromPoint, p.BackStitches[i].ToPoint, box))
                old = p.BackStitches[i].Color; // the lowest position wins
    }
    // If the picked colour already equals the draw colour, there is nothing to replace.
    if (old == color)
        return;

    std::vector<TPoint> done;
    try {
        for (const TPoint& c : replaceColorCells(view, old)) {
            ed.updatePixel(c.x, c.y, color, false);
            done.push_back(c);
        }
    } catch (const ESymbolsNotEnought&) {
        // Backstitches are recoloured only after every cell succeeds. A partial replace therefore
        // records an empty backstitch list.
        if (!done.empty()) {
            ed.gridColorsRefresh();
            ctx.Actions->actionReplaceColor(done, {}, old, color);
            ed.drawBitmapOnImage();
        }
        throw;
    }
    // Only the stored colour changes; the lengths stay counted where they were.
    std::vector<TBackStitch> back;
    for (size_t i = 0; i < p.BackStitches.size(); ++i) {
        TBackStitch& b = p.BackStitches[i];
        if (TCellValue(b.Color) != old)
            continue;
        b.Color = color;
        TBackStitch rec = b;
        // The copy keeps the stitch's list position in Index.
        rec.Index = int32_t(i);
        back.push_back(rec);
    }
    ed.gridColorsRefresh();
    ctx.Actions->actionReplaceColor(done, back, old, color);
    ed.drawBitmapOnImage();
}

// ====================================================================== outline

void TOutlineTool::press(const TPointerEvent& e)
{
    const TPoint cell = e.cell();
    TPattern& p = pattern();
    const TColorKey color = drawColor();
    const TCellView view{p.FinalBitmap, background()};
    if (!view.inside(cell))
        return;
    std::vector<TBackStitch> placed;
    auto record = [&] {
        ctx.Actions->actionOutline(placed, color);
        ed.drawBitmapOnImage();
        ed.gridColorsRefresh();
    };
    try {
        // Each stitch's Index is set to the list length just before it is added, which is its own
        // position once it is appended.
        for (TBackStitch s : outlineBackStitches(outlineRegion(view, cell), view, color)) {
            s.Index = int32_t(p.BackStitches.size());
            ed.backStitchesAdd(s, false);
            placed.push_back(s);
        }
    } catch (const ESymbolsNotEnought&) {
        if (!placed.empty())
            record();
        throw;
    }
    record();
}

// ====================================================================== borders

void TBorderTool::press(const TPointerEvent& e)
{
    const TPoint cell = e.cell();
    TPattern& p = pattern();
    // The range includes the width and the height themselves, one step beyond the last column and
    // row.
    if (cell.x < 0 || cell.y < 0 || cell.x > p.width() || cell.y > p.height())
        return;
    const std::vector<TPoint> cells = borderCells(TCellView{p.FinalBitmap, background()}, cell, ctx.g.outlinemode);
    // A click beside the chart finds no border; it is not worth an undo step.
    if (!cells.empty())
        ctx.Actions->actionLine(cells, drawColor());
}

std::vector<TPoint> TInlineBorderTool::borderCells(const TCellView& view, TPoint cell, TOutlineMode mode) const
{
    return inlineBorderCells(view, cell, mode).points();
}

std::vector<TPoint> TOutlineBorderTool::borderCells(const TCellView& view, TPoint cell, TOutlineMode mode) const
{
    return outlineBorderCells(view, cell, mode);
}

// ====================================================================== insert

void TInsertTool::press(const TPointerEvent& e)
{
    const TPoint cell = e.cell();
    const TPattern& p = pattern();
    const TToolOptions& o = host.options();
    // Before any column or row, or after the last one.
    if (o.insertType == itColumn) {
        // For example, on a chart 40 columns wide, a click at x 40 inserts after the last column,
        // and x 0 inserts before the first.
        if (cell.x >= 0 && cell.x <= p.width())
            actionInsert(ctx, cell.x, itColumn, o.insertAmount);
    } else {
        if (cell.y >= 0 && cell.y <= p.height())
            actionInsert(ctx, cell.y, itRow, o.insertAmount);
    }
}

// Release goes back to the mode that insert interrupted. The controller then lifts that mode's
// tool.
void TInsertTool::release(const TPointerEvent&) { host.switchTo(host.interruptedMode()); }

} // namespace tessaro
