/*
 * Manages the selection frame over the chart, the internal clipboard and the floating picture,
 * emitting selectionChanged, clipboardChanged and floatingChanged as each changes. Copy and cut
 * capture the cells, quarters and stitches inside the frame, and cut also hands an undoable
 * removal to the history. Paste turns the clipboard into a floating picture on the frame, which
 * can be mirrored or rotated and then merged through the history. Dragging moves the frame or
 * resizes it in whole cells, and a context reset drops frame, picture and clipboard.
 */
#include "Selection.h"

#include "Actions.h"
#include "ClipboardActions.h"
#include "core/Numbers.h"
#include "core/Stitch.h"
#include "edit/EditContext.h"

#include <algorithm>

namespace tessaro {

// Converts cells to view pixels relative to the scroll position; the extra pixel on right and
// bottom takes in the closing grid line. Left 5, hScroll 2 and cell width 10 give x 30.
TFloatRect frameGeometry(const TCellRect& r, const TViewGeometry& view)
{
    return {double(r.Left - view.hScroll) * view.cellWidth, double(r.Top - view.vScroll) * view.cellHeight,
            double(r.Right - view.hScroll) * view.cellWidth + 1, double(r.Bottom - view.vScroll) * view.cellHeight + 1};
}

// A move shifts all four edges, a corner drag two, a side drag one.
TDragSides dragSides(TDragState drag)
{
    if (drag == dsMove)
        return {true, true, true, true};
    return {drag == dsSizeL || drag == dsSizeTL || drag == dsSizeBL,
            drag == dsSizeT || drag == dsSizeTL || drag == dsSizeTR,
            drag == dsSizeR || drag == dsSizeTR || drag == dsSizeBR,
            drag == dsSizeB || drag == dsSizeBL || drag == dsSizeBR};
}

TFloatRect draggedRect(const TFloatRect& start, TDragState drag, double dx, double dy)
{
    const TDragSides s = dragSides(drag);
    return {start.Left + (s.left ? dx : 0), start.Top + (s.top ? dy : 0), start.Right + (s.right ? dx : 0),
            start.Bottom + (s.bottom ? dy : 0)};
}

TSelection::TSelection(TEditContext& ctx)
    : ctx_(ctx)
{
    // A new or opened chart starts without selection and with an empty clipboard.
    connect(&ctx_, &TEditContext::resetGUIRequested, this, &TSelection::reset);
}

void TSelection::reset()
{
    // Flags are read before clearing so each signal fires only for what existed.
    const bool hadFrame = fHasFrame, hadFloating = fFloating, hadClipboard = fClipboard.has_value();
    fFloating = false;
    fClipboard.reset();
    fHasFrame = false;
    if (hadFloating)
        emit floatingChanged();
    if (hadClipboard)
        emit clipboardChanged();
    if (hadFrame)
        emit selectionChanged();
}

void TSelection::setRect(const TCellRect& r)
{
    if (r == fRect)
        return;
    fRect = r;
    emit selectionChanged();
}

void TSelection::setSelectionRect(const TCellRect& r) { setRect(r); }

// A new frame covers 10 by 10 cells from the top-left visible cell.
void TSelection::createSelection(const TViewGeometry& view)
{
    fHasFrame = true;
    fRect = {view.hScroll, view.vScroll, view.hScroll + 10, view.vScroll + 10};
    emit selectionChanged();
}

void TSelection::destroySelection()
{
    // A floating picture is dropped first, but the clipboard is kept.
    destroyImageSelection(true);
    if (!fHasFrame)
        return;
    fHasFrame = false;
    emit selectionChanged();
}

void TSelection::moveTo(int left, int top)
{
    const int W = ctx_.Pattern.width(), H = ctx_.Pattern.height();
    const int w = fRect.width(), h = fRect.height();
    int right = left + w, bottom = top + h;
    // At least one column and one row of the frame stay over the chart.
    if (right <= 0) {
        // A 10-wide frame moved to left -15 would end at -5, so right becomes 1 and left -9.
        right = 1;
        left = 1 - w;
    }
    if (bottom <= 0) {
        bottom = 1;
        top = 1 - h;
    }
    // With a chart 50 wide, left 60 becomes 49 and right 59, leaving the last column covered.
    if (left > W - 1) {
        left = W - 1;
        right = W - 1 + w;
    }
    if (top > H - 1) {
        top = H - 1;
        bottom = H - 1 + h;
    }
    setRect({left, top, right, bottom});
}

void TSelection::RubberResize(const TFloatRect& oldLocation, TFloatRect& newLocation, TDragState drag,
                              const TViewGeometry& view)
{
    // Cell sizes are clamped to at least 1 so the division below cannot be by zero; px 25 with
    // width 10 gives hScroll + 2, and px -5 gives hScroll + 0.
    const int cw = std::max(view.cellWidth, 1), ch = std::max(view.cellHeight, 1);
    // Pixel to cell: rounded, then divided truncating toward zero.
    auto column = [&](double px) { return view.hScroll + roundHalfEven32(px) / cw; };
    auto row = [&](double px) { return view.vScroll + roundHalfEven32(px) / ch; };
    if (fFloating && drag != dsMove) {
        newLocation = oldLocation; // a floating picture is moved, never stretched
        return;
    }
    if (drag == dsMove) {
        // A move keeps the frame's size and lets moveTo keep it over the chart.
        moveTo(column(newLocation.Left), row(newLocation.Top));
    } else {
        const int W = ctx_.Pattern.width(), H = ctx_.Pattern.height();
        const auto [left, top, right, bottom] = dragSides(drag);
        // Only the dragged edges follow the pointer; the frame never gets
        // narrower than one cell, so it cannot turn inside out.
        TCellRect r = fRect;
        // Beyond the one-cell minimum, a left or top edge also stops at the chart's last column or
        // row, and a right or bottom edge at 1.
        if (left)
            r.Left = std::min({column(newLocation.Left), W - 1, r.Right - 1});
        if (top)
            r.Top = std::min({row(newLocation.Top), H - 1, r.Bottom - 1});
        if (right)
            r.Right = std::max({column(newLocation.Right), 1, r.Left + 1});
        if (bottom)
            r.Bottom = std::max({row(newLocation.Bottom), 1, r.Top + 1});
        setRect(r);
    }
    // The caller's rectangle is snapped to the frame's cell geometry, so the rubber band shows
    // where the frame lies.
    newLocation = frameGeometry(fRect, view);
}

void TSelection::setClipboard(const TClipboard& content)
{
    // A floating picture stops floating, unmerged, before the new content replaces the clipboard.
    destroyImageSelection(true);
    fClipboard = content;
    emit clipboardChanged();
}

namespace {

// Clipboard content plus what a cut takes out of the chart's lists, each item with its list
// position.
struct TCapture {
    TClipboard clip;
    TRemovedStitches removed; // absolute points, highest position first
};

TPoint shifted(TPoint p, int dx, int dy) { return {p.x + dx, p.y + dy}; }

// What lies in the frame (L, T, R, B): the part over the chart is copied into a
// picture of the frame's full size; stitches count when every point lies on the
// nodes of that part, borders included.
TCapture capture(TEditContext& ctx, const TCellRect& r, bool withStitches)
{
    TPattern& p = ctx.Pattern;
    TStitch& st = *ctx.Stitch;
    const TColor32 empty = st.BackGroundColor;
    // The source is the frame clipped to the chart; the picture keeps the frame's size and stays
    // empty outside. Frame (-2,-2)-(3,3) copies chart cells 0 to 2 into picture cells 2 to 4.
    const int srcLeft = std::max(r.Left, 0), srcTop = std::max(r.Top, 0);
    const int srcRight = std::min(r.Right, p.width()), srcBottom = std::min(r.Bottom, p.height());

    TCapture out;
    TClipboard& c = out.clip;
    c.empty = empty;
    c.cells = TLayer(std::max(r.width(), 0), std::max(r.height(), 0), TCellValue::emptyCell(empty));
    // Quarters use a lattice twice as fine, so both the picture size and the source range double.
    c.quarters = TLayer(2 * c.cells.width(), 2 * c.cells.height(), TCellValue::emptyCell(empty));
    for (int y = srcTop; y < srcBottom; ++y)
        for (int x = srcLeft; x < srcRight; ++x)
            c.cells.setPixel(x - r.Left, y - r.Top, p.FinalBitmap.pixel(x, y));
    for (int y = 2 * srcTop; y < 2 * srcBottom; ++y)
        for (int x = 2 * srcLeft; x < 2 * srcRight; ++x)
            c.quarters.setPixel(x - 2 * r.Left, y - 2 * r.Top, p.QBitmap.pixel(x, y));

    if (srcLeft < srcRight && srcTop < srcBottom) {
        auto inside = [&](TPoint q) {
            // Stitch points lie on nodes at quarter resolution, running from 2*left to 2*right
            // inclusive, so stitches along the frame's border count.
            return q.x >= 2 * srcLeft && q.x <= 2 * srcRight && q.y >= 2 * srcTop && q.y <= 2 * srcBottom;
        };
        // Relative to the picture's top-left corner, which is the frame's even
        // where the frame reaches beyond the chart.
        const int dx = -2 * r.Left, dy = -2 * r.Top;
        // Knots are captured whether or not withStitches is set.
        for (size_t i = 0; i < p.frenchKnotes.size(); ++i) {
            const TFrenchKnot& k = p.frenchKnotes[i];
            if (!inside(k.Center))
                continue;
            out.removed.knots.emplace_back(int(i), k);
            TFrenchKnot rel = k;
            rel.Center = shifted(k.Center, dx, dy);
            c.knots.push_back(rel);
        }
        if (withStitches) {
            for (size_t i = 0; i < p.BackStitches.size(); ++i) {
                const TBackStitch& b = p.BackStitches[i];
                if (!inside(b.FromPoint) || !inside(b.ToPoint))
                    continue;
                out.removed.back.emplace_back(int(i), b);
                TBackStitch rel = b;
                rel.FromPoint = shifted(b.FromPoint, dx, dy);
                rel.ToPoint = shifted(b.ToPoint, dx, dy);
                rel.Index = int(i);
                c.backStitches.push_back(rel);
            }
            for (size_t i = 0; i < p.Rhodes.size(); ++i) {
                const TRhode& rh = p.Rhodes[i];
                // A Rhodes stitch counts only when every segment lies inside; one segment outside
                // leaves it in place.
                if (!std::all_of(rh.stitches.begin(), rh.stitches.end(),
                                 [&](const TBackStitch& s) { return inside(s.FromPoint) && inside(s.ToPoint); }))
                    continue;
                out.removed.rhodes.emplace_back(int(i), rh.Clone());
                TRhode rel = rh.Clone();
                rel.index = int(i);
                for (TBackStitch& s : rel.stitches) {
                    s.FromPoint = shifted(s.FromPoint, dx, dy);
                    s.ToPoint = shifted(s.ToPoint, dx, dy);
                }
                c.rhodes.push_back(std::move(rel));
            }
        }
    }
    // Removal goes from the highest position down.
    std::reverse(out.removed.back.begin(), out.removed.back.end());
    // Each list was collected in ascending order; reversing puts the highest first, so erasing
    // from the top keeps the lower stored positions valid.
    std::reverse(out.removed.rhodes.begin(), out.removed.rhodes.end());
    std::reverse(out.removed.knots.begin(), out.removed.knots.end());

    // The clipboard gets its own table of the colours it uses, with counts zeroed; colours absent
    // from the chart's table are left out.
    for (TColorKey key : c.usedColors())
        if (const TColorInfo* info = st.Colors.find(key)) {
            TColorInfo copy = *info;
            copy.colorCount = copy.quarterStitchesCount = copy.backStitchesCount = 0;
            c.colors.add(key, copy);
        }
    return out;
}

} // namespace

void TSelection::copy(bool backStitchesVisible)
{
    if (!fHasFrame)
        return;
    // A floating picture and its clipboard are dropped before the new content is captured.
    destroyImageSelection(false);
    fClipboard = capture(ctx_, fRect, backStitchesVisible).clip;
    emit clipboardChanged();
}

void TSelection::cut(bool backStitchesVisible)
{
    if (!fHasFrame)
        return;
    destroyImageSelection(false);
    TCapture cap = capture(ctx_, fRect, backStitchesVisible);
    fClipboard = cap.clip;
    // The chart is not touched here; the cut goes to the undo history with the frame's corner, the
    // captured layers and the removed stitches, highest positions first.
    ctx_.Actions->add<TCutAction>(TPoint{fRect.Left, fRect.Top}, cap.clip.empty, cap.clip.cells, cap.clip.quarters,
                                  cap.removed);
    emit clipboardChanged();
}

void TSelection::paste(const TViewGeometry& view)
{
    if (!fClipboard || fClipboard->isEmpty())
        return;
    const int w = fClipboard->width(), h = fClipboard->height();
    if (fHasFrame) {
        // An existing frame keeps its corner and takes the clipboard's size; without one, the
        // frame opens at the top-left visible cell.
        setRect({fRect.Left, fRect.Top, fRect.Left + w, fRect.Top + h});
    } else {
        fHasFrame = true;
        fRect = {view.hScroll, view.vScroll, view.hScroll + w, view.vScroll + h};
        emit selectionChanged();
    }
    fFloating = true; // a picture already floating is simply replaced
    emit floatingChanged();
}

bool TSelection::merge()
{
    if (!fFloating || !fClipboard)
        return false;
    // The picture and frame corner go to the undo history; the picture stays floating and the
    // clipboard is kept.
    ctx_.Actions->add<TFixAction>(TPoint{fRect.Left, fRect.Top}, *fClipboard);
    return true;
}

void TSelection::destroyImageSelection(bool keep)
{
    if (!fFloating)
        return;
    fFloating = false;
    emit floatingChanged();
    // With keep the clipboard survives, so it can be pasted again.
    if (!keep) {
        fClipboard.reset();
        emit clipboardChanged();
    }
}

void TSelection::rotateFrame()
{
    // Swaps width and height around the fixed top-left corner, matching a quarter turn of the
    // picture.
    setRect({fRect.Left, fRect.Top, fRect.Left + fRect.height(), fRect.Top + fRect.width()});
}

void TSelection::mirrorHorizontal()
{
    if (!fFloating)
        return;
    // Mirroring leaves the frame's size unchanged, so only the picture is redrawn.
    fClipboard->mirrorHorizontal();
    emit floatingChanged();
}

void TSelection::mirrorVertical()
{
    if (!fFloating)
        return;
    fClipboard->mirrorVertical();
    emit floatingChanged();
}

void TSelection::rotateLeft()
{
    if (!fFloating)
        return;
    fClipboard->rotateLeft();
    // The frame follows the picture's new orientation.
    rotateFrame();
    emit floatingChanged();
}

void TSelection::rotateRight()
{
    if (!fFloating)
        return;
    fClipboard->rotateRight();
    rotateFrame();
    emit floatingChanged();
}

} // namespace tessaro
