/*
 * Gives TTool its defaults: press, release, key and preview do nothing, and a move only reports
 * the cell to the host. The colour, pen size, background and pattern are read from the edit
 * context. nodeInside and clearQuartersUnder are shared checks for the drawing tools.
 */
#include "Tool.h"

#include "core/Pattern.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

namespace tessaro {

TTool::TTool(TEditContext& context, TToolHost& h)
    : ctx(context)
    , ed(context)
    , host(h)
{
}

void TTool::press(const TPointerEvent&) { }

void TTool::move(const TPointerEvent& e) { host.showPosition(e.cell()); }

void TTool::release(const TPointerEvent&) { }

bool TTool::key(Qt::Key) { return false; }

void TTool::preview(const TPointerEvent&) { }

TColor32 TTool::background() const { return ctx.Stitch->BackGroundColor; }

TColorKey TTool::drawColor() const { return ctx.Stitch->drawcolor(); }

int TTool::penSize() const { return ctx.Stitch->pensize(); }

TPattern& TTool::pattern() const { return ctx.Pattern; }

bool TTool::nodeInside(TPoint node) const
{
    const TPattern& p = pattern();
    // Nodes lie on the half-cell lattice, so a chart w cells wide has nodes 0 to 2w; for w = 10, x
    // = 20 is inside and x = 21 is not.
    return node.x >= 0 && node.y >= 0 && node.x <= 2 * p.width() && node.y <= 2 * p.height();
}

void TTool::clearQuartersUnder(TPoint cell, TCellColors& record, bool refresh)
{
    if (ctx.g.allowQuarterOverCross)
        return;
    const TPattern& p = pattern();
    const TCellValue empty = emptyCell();
    for (int k = 0; k < 4; ++k) {
        const TPoint q = quarterOf(cell, k);
        const TCellValue v = p.QBitmap.pixel(q.x, q.y);
        if (v == empty)
            continue;
        record.add(q, v);
        ed.updateQPixel(q.x, q.y, empty, refresh);
    }
}

} // namespace tessaro
