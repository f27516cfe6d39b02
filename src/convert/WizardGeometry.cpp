/*
 * Geometry helpers for the conversion wizard: fitting one size into another, turning a crop in
 * fractional picture pixels into whole pixels, placing and correcting the crop band, and deriving
 * the design's size in millimetres and the colour that grades it. The band lives in two spaces:
 * view pixels, where the picture is drawn zoomed and offset, and picture pixels, where the
 * selection is kept. SetRubberFull works in picture pixels directly, while RubberResize corrects a
 * band in view pixels and converts its result back by subtracting the offset and dividing by the
 * zoom. No function keeps state between calls.
 */
#include "WizardGeometry.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

QRect GetScaledRect(const QSize& Src, const QSize& Dst)
{
    // Empty sides count as 1 so the divisions below never divide by zero; 64-bit values keep the
    // cross products from overflowing for large sizes.
    const qint64 sw = std::max(1, Src.width()), sh = std::max(1, Src.height());
    const qint64 w = std::max(1, Dst.width()), h = std::max(1, Dst.height());
    // w / h > sw / sh, without floating point.
    if (w * sh > sw * h)
        return QRect(0, 0, int(std::max<qint64>(1, h * sw / sh)), int(h));
    return QRect(0, 0, int(w), int(std::max<qint64>(1, w * sh / sw)));
}

// Example: 250 mm at 3 mm per cell gives floor(83.33) = 83 cells; a zero or negative cell size
// gives 0 instead of dividing by it.
int CalcPixelForSize(double PixelSizeMm, double PictureSizeMm)
{
    if (PixelSizeMm <= 0)
        return 0;
    return int(std::floor(PictureSizeMm / PixelSizeMm));
}

QRect toRect(const TFloatRect& r)
{
    const int l = int(std::floor(r.Left)), t = int(std::floor(r.Top));
    // A side that starts and ends inside one pixel crops that pixel (its
    // rounded size decides whether it is cropped at all).
    const int rr = std::max(int(std::floor(r.Right)), r.Right > r.Left ? l + 1 : l);
    const int b = std::max(int(std::floor(r.Bottom)), r.Bottom > r.Top ? t + 1 : t);
    // QRect built from two corners includes its bottom-right corner, hence the minus one on the
    // exclusive edges.
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

TFloatRect SetRubberFull(const QSize& picture, double zoom, bool fixedFormat, int X, int Y)
{
    const double W = picture.width(), H = picture.height();
    // Free format, or a plan or zoom that is not positive, selects the whole picture.
    if (!fixedFormat || X <= 0 || Y <= 0 || zoom <= 0)
        return {0, 0, W, H};
    // The widths are taken as the view shows them, rounded to whole view pixels, then divided back
    // by the zoom.
    const double Wd = double(roundHalfEven(W * zoom)), Hd = double(roundHalfEven(H * zoom));
    double w = Wd / zoom;
    double h = std::min(w * Y / X, Hd / zoom);
    // The band hit the picture's height, so the width is derived from the height instead. Example:
    // picture 1000x800, zoom 0.5, ratio 50:250 gives h = min(5000, 800) = 800, w = 160, dx = 420,
    // so the band is 420,0 to 580,800; with ratio 250:50 h is 200 and the band is 0,300 to
    // 1000,500.
    if (h == Hd / zoom)
        w = h * X / Y;
    const double dx = std::abs(w - Wd / zoom) / 2, dy = std::abs(h - Hd / zoom) / 2;
    // The shown picture's size over the zoom can exceed the picture by a
    // fraction of a pixel through rounding; the crop never leaves the picture.
    return {dx, dy, std::min(w + dx, W), std::min(h + dy, H)};
}

TFloatRect RubberResize(const TFloatRect& oldLocation, TFloatRect& newLocation, TDragState drag, bool visible,
                        bool fixedFormat, int X, int Y, const TFloatRect& SelectionRect, const TRubberView& view)
{
    // A hidden band undoes the drag and keeps the previous selection.
    if (!visible) {
        newLocation = oldLocation;
        return SelectionRect;
    }
    const double leftEdge = view.offsetX, topEdge = view.offsetY;
    const double rightEdge = view.offsetX + view.shownWidth, bottomEdge = view.offsetY + view.shownHeight;
    // The band's last accepted size.
    const double prevW = (SelectionRect.Right - SelectionRect.Left) * view.zoom;
    const double prevH = (SelectionRect.Bottom - SelectionRect.Top) * view.zoom;
    TFloatRect& r = newLocation;
    const TFloatRect& o = oldLocation;

    if (drag == dsMove) {
        // Shifts both edges by the overshoot so the band's length stays the same. Example: Left
        // -5, Right 95 against a minimum of 0 becomes 0 and 100.
        auto push = [](double& lo, double& hi, double min, double max) {
            if (lo < min) {
                hi += min - lo;
                lo = min;
            } else if (hi > max) {
                lo -= hi - max;
                hi = max;
            }
        };
        push(r.Left, r.Right, leftEdge, rightEdge);
        push(r.Top, r.Bottom, topEdge, bottomEdge);
    } else if (!fixedFormat || X <= 0 || Y <= 0) {
        // Free format: each dragged side is clamped on its own, so the band may take any ratio.
        const TDragSides sides = dragSides(drag);
        if (sides.left)
            r.Left = std::max(r.Left, leftEdge);
        if (sides.top)
            r.Top = std::max(r.Top, topEdge);
        if (sides.right)
            r.Right = std::min(r.Right, rightEdge);
        if (sides.bottom)
            r.Bottom = std::min(r.Bottom, bottomEdge);
    } else if (drag == dsSizeR || drag == dsSizeBR) {
        r.Right = std::min(r.Right, rightEdge);
        // The bottom follows the width change scaled by Y/X, so with 250:50 a 50 pixel wider band
        // gets 10 pixels taller.
        r.Bottom = o.Bottom + (r.Right - o.Right) * Y / X;
        if (r.Bottom > bottomEdge) {
            r.Bottom = bottomEdge;
            // When the ratio would carry the bottom past the picture, the bottom stops at the edge
            // and the width goes back to the last accepted one.
            r.Right = r.Left + prevW;
        }
    } else if (drag == dsSizeL || drag == dsSizeTL) {
        r.Left = std::max(r.Left, leftEdge);
        // Dragging left grows the band upwards by the same ratio, keeping the bottom-right corner
        // fixed.
        r.Top = o.Top - (o.Left - r.Left) * Y / X;
        if (r.Top < topEdge) {
            r.Top = topEdge;
            r.Left = r.Right - prevW;
        }
    } else if (drag == dsSizeT || drag == dsSizeTR) {
        r.Top = std::max(r.Top, topEdge);
        // A top drag widens the band to the right by the height change scaled by X/Y.
        r.Right = o.Right + (o.Top - r.Top) * X / Y;
        if (r.Right > rightEdge) {
            r.Right = rightEdge;
            r.Top = r.Bottom - prevH;
        }
    } else { // the bottom side or the bottom-left corner
        // Here the height falls back to the last accepted one first, then the left side is derived
        // from the height change.
        if (r.Bottom > bottomEdge)
            r.Bottom = r.Top + prevH;
        r.Left = o.Left + (o.Bottom - r.Bottom) * X / Y;
        if (r.Left < leftEdge) {
            r.Left = leftEdge;
            r.Bottom = r.Top + prevH;
        }
    }

    // A zoom that is not positive is taken as 1 so the conversion back never divides by zero.
    const double zoom = view.zoom > 0 ? view.zoom : 1.0;
    // The corrected band leaves view pixels for picture pixels and is clamped to the picture's
    // bounds.
    return {std::max(0.0, (r.Left - view.offsetX) / zoom), std::max(0.0, (r.Top - view.offsetY) / zoom),
            std::min(double(view.picture.width()), (r.Right - view.offsetX) / zoom),
            std::min(double(view.picture.height()), (r.Bottom - view.offsetY) / zoom)};
}

QSize selectionSize(const TFloatRect& r)
{
    // Fractional edges from zooming are rounded to whole pixels with roundHalfEven32 for both
    // display and crop.
    return QSize(roundHalfEven32(r.Right - r.Left), roundHalfEven32(r.Bottom - r.Top));
}

QSize designSizeMm(int w, int h, int gridTenths)
{
    // Integer ceiling of tenths to millimetres. Example: 83 cells at 25 tenths make 2075 tenths,
    // and (2075 + 9) / 10 = 208 mm.
    auto ceilDiv10 = [](qint64 v) { return int((v + 9) / 10); };
    // The products are taken in 64 bits so large cell counts times the grid cannot overflow int.
    return QSize(ceilDiv10(qint64(gridTenths) * w), ceilDiv10(qint64(gridTenths) * h));
}

TColorKey designSizeColor(bool fixedFormat, int X, int Y, const QSize& sizeMm, int gridTenths)
{
    if (!fixedFormat)
        return makeColorKey(255, 255, 255);
    TColorKey c = makeColorKey(157, 255, 145);
    // Either side of the design exceeding the plan marks it as too large.
    if (X < sizeMm.width() || Y < sizeMm.height())
        c = makeColorKey(255, 191, 184);
    const double grid = gridTenths / 10.0;
    // Checked last, so a design that falls two grid cells short on one side is marked short even
    // if the other side is too large. Example: plan 250 mm, grid 3.0 mm: a width of 244 mm or less
    // counts as short.
    if (X - 2 * grid >= sizeMm.width() || Y - 2 * grid >= sizeMm.height())
        c = makeColorKey(255, 221, 130);
    return c;
}

} // namespace tessaro
