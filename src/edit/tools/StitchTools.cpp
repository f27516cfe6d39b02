/*
 * Carries out the press, key and preview handling of the backstitch, French knot and Rhodes tools.
 * Each press checks the lattice node with nodeInside, stamps the drawing colour and an index equal
 * to the current length of the pattern's list, adds the item through the editor with refresh on,
 * and then passes it to the context's actions. The backstitch tool keeps fStarted and fStitch
 * between presses, and its preview and Esc handling read that state. The Rhodes tool's press and
 * preview share placedSegments, which shifts the selected shape onto the node.
 */
#include "StitchTools.h"

#include "core/Pattern.h"
#include "edit/EditContext.h"

namespace tessaro {

// ====================================================================== backstitch

void TBackStitchTool::press(const TPointerEvent& e)
{
    const TPoint node = e.node();
    // A node off the chart is ignored without touching the chain state, so a started chain stays
    // open.
    if (!nodeInside(node))
        return;
    if (!fStarted) {
        fStitch.FromPoint = node;
        fStarted = true;
        return;
    }
    fStitch.ToPoint = node;
    if (node == fStitch.FromPoint) {
        fStarted = false; // the same node twice ends the chain
        return;
    }
    fStitch.Color = drawColor();
    // The index is the list's size before the add; with three backstitches already present the new
    // one gets 3.
    fStitch.Index = int32_t(pattern().BackStitches.size());
    ed.backStitchesAdd(fStitch, true);
    ctx.Actions->actionDrawBackStitch(fStitch);
    // With continuing chains the next stitch starts where this one ended; otherwise the next click
    // starts a fresh chain.
    if (host.options().backStitchesContinue)
        fStitch.FromPoint = fStitch.ToPoint;
    else
        fStarted = false;
}

bool TBackStitchTool::key(Qt::Key key)
{
    if (key != Qt::Key_Escape)
        return false;
    fStarted = false;
    // Clearing the preview removes the segment drawn from the chain's start to the pointer.
    host.showPreview({}, {});
    return true;
}

void TBackStitchTool::preview(const TPointerEvent& e)
{
    if (!fStarted)
        host.showPreview({}, {});
    else
        host.showPreview({}, {{fStitch.FromPoint, e.node(), drawColor(), 0}});
}

// ====================================================================== knot

void TFrenchKnotTool::press(const TPointerEvent& e)
{
    const TPoint node = e.node();
    if (!nodeInside(node))
        return;
    const TFrenchKnot knot{node, drawColor(), int32_t(pattern().frenchKnotes.size())};
    ed.frenchKnotAdd(knot, true);
    ctx.Actions->actionDrawFrenchKnot(knot);
}

// ====================================================================== Rhodes

std::vector<TBackStitch> TRhodesTool::placedSegments(TPoint node) const
{
    std::vector<TBackStitch> out;
    if (!ctx.selectedRhode)
        return out;
    const TRhode& shape = *ctx.selectedRhode;
    // The shape's centre (width, height) lands on the node.
    const int dx = node.x - shape.width, dy = node.y - shape.height;
    // s is a copy, so the selected shape's own stitches are never moved.
    for (TBackStitch s : shape.stitches) {
        s.FromPoint = {s.FromPoint.x + dx, s.FromPoint.y + dy};
        s.ToPoint = {s.ToPoint.x + dx, s.ToPoint.y + dy};
        out.push_back(s);
    }
    return out;
}

void TRhodesTool::press(const TPointerEvent& e)
{
    const TPoint node = e.node();
    if (!ctx.selectedRhode || !nodeInside(node))
        return;
    TRhode placed;
    placed.stitches = placedSegments(node);
    placed.color = drawColor();
    placed.index = int32_t(pattern().Rhodes.size());
    ed.RhodeAdd(placed, true);
    ctx.Actions->actionDrawRhode(placed);
}

void TRhodesTool::preview(const TPointerEvent& e) { host.showPreview({}, placedSegments(e.node())); }

} // namespace tessaro
