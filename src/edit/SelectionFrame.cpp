/*
 * Finds which part of the selection frame the pointer is over, where the eight handle squares go
 * and which cursor each part shows, and carries one frame drag. A drag runs begin, then move for
 * each pointer step, then end; move does nothing unless begin came first. Each step proposes a
 * frame from the starting frame and the total pointer offset, passes it to
 * TSelection::RubberResize, and keeps the corrected result as the next step's old location.
 */
#include "SelectionFrame.h"

#include <cmath>

namespace tessaro {

namespace {

// Grab distance is half a handle plus one pixel, so with kHandleSize 7 a point within 4.5 pixels
// counts.
bool near(double a, double b) { return std::abs(a - b) <= TSelectionFrameDrag::kHandleSize / 2 + 1; }

} // namespace

std::vector<QRectF> TSelectionFrameDrag::handles(const TFloatRect& f)
{
    const double s = kHandleSize, h = s / 2;
    // Middle of the outline's pixel span: Left 10 and Right 31 give cx = (10 + 30) / 2 = 20.
    const double cx = (f.Left + f.Right - 1) / 2, cy = (f.Top + f.Bottom - 1) / 2;
    // The outline's last pixel column and row are Right - 1 and Bottom - 1.
    const double r = f.Right - 1, b = f.Bottom - 1;
    const QPointF centres[]
        = {{f.Left, f.Top}, {r, f.Top}, {f.Left, b}, {r, b}, {cx, f.Top}, {cx, b}, {f.Left, cy}, {r, cy}};
    std::vector<QRectF> out;
    for (const QPointF& c : centres)
        out.emplace_back(c.x() - h, c.y() - h, s, s);
    return out;
}

Qt::CursorShape TSelectionFrameDrag::cursorShape(TDragState part)
{
    static const Qt::CursorShape shapes[]
        = {Qt::SizeAllCursor,   Qt::SizeHorCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,  Qt::SizeVerCursor,
           Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    // Indexed by the enum's order, so part must be one of its nine values.
    return shapes[part];
}

std::optional<TDragState> TSelectionFrameDrag::hitTest(const TFloatRect& f, QPointF p)
{
    const double r = f.Right - 1, b = f.Bottom - 1;
    const double x = p.x(), y = p.y();
    // Outside the outline, only points within half a handle of it are hits.
    const bool alongX = x >= f.Left - kHandleSize / 2 && x <= r + kHandleSize / 2;
    const bool alongY = y >= f.Top - kHandleSize / 2 && y <= b + kHandleSize / 2;
    if (!alongX || !alongY)
        return std::nullopt;
    const bool l = near(x, f.Left), rt = near(x, r), t = near(y, f.Top), bt = near(y, b);
    // Corners are checked before sides, so a point near two sides grabs the corner.
    if (t && l)
        return dsSizeTL;
    if (t && rt)
        return dsSizeTR;
    if (bt && l)
        return dsSizeBL;
    if (bt && rt)
        return dsSizeBR;
    if (l)
        return dsSizeL;
    if (rt)
        return dsSizeR;
    if (t)
        return dsSizeT;
    if (bt)
        return dsSizeB;
    return dsMove;
}

void TSelectionFrameDrag::begin(TDragState drag, QPointF p, const TFloatRect& frame)
{
    fActive = true;
    fDrag = drag;
    fStart = p;
    fStartFrame = frame;
    fLocation = frame;
}

void TSelectionFrameDrag::move(QPointF p, TSelection& selection, const TViewGeometry& view)
{
    if (!fActive)
        return;
    // Measured from where the drag began, so that snapping to cells never
    // holds the frame back.
    TFloatRect n = draggedRect(fStartFrame, fDrag, p.x() - fStart.x(), p.y() - fStart.y());
    const TFloatRect old = fLocation;
    // On a refused resize, RubberResize puts back the previous step's corrected frame.
    selection.RubberResize(old, n, fDrag, view);
    fLocation = n;
}

} // namespace tessaro
