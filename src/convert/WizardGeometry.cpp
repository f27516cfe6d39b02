#include "WizardGeometry.h"

#include "core/Numbers.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

QRect GetScaledRect(const QSize& Src, const QSize& Dst)
{
    const qint64 sw = std::max(1, Src.width()), sh = std::max(1, Src.height());
    const qint64 w = std::max(1, Dst.width()), h = std::max(1, Dst.height());
    // w / h > sw / sh, without floating point.
    if (w * sh > sw * h)
        return QRect(0, 0, int(std::max<qint64>(1, h * sw / sh)), int(h));
    return QRect(0, 0, int(w), int(std::max<qint64>(1, w * sh / sw)));
}

int CalcPixelForSize(double PixelSizeMm, double PictureSizeMm)
{
    if (PixelSizeMm <= 0)
        return 0;
    return int(std::floor(PictureSizeMm / PixelSizeMm));
}

QRect toRect(const TFloatRect& r)
{
    const int l = int(std::floor(r.Left)), t = int(std::floor(r.Top));
    const int rr = int(std::floor(r.Right)), b = int(std::floor(r.Bottom));
    return QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

TFloatRect SetRubberFull(const QSize& picture, double zoom, bool fixedFormat, int X, int Y)
{
    const double W = picture.width(), H = picture.height();
    if (!fixedFormat || X <= 0 || Y <= 0 || zoom <= 0)
        return {0, 0, W, H};
    const double Wd = double(roundHalfEven(W * zoom)), Hd = double(roundHalfEven(H * zoom));
    double w = Wd / zoom;
    double h = std::min(w * Y / X, Hd / zoom);
    if (h == Hd / zoom)
        w = h * X / Y;
    const double dx = std::abs(w - Wd / zoom) / 2, dy = std::abs(h - Hd / zoom) / 2;
    // The shown picture's size over the zoom can exceed the picture by a
    // fraction of a pixel through rounding; the crop never leaves the picture.
    return {dx, dy, std::min(w + dx, W), std::min(h + dy, H)};
}

TFloatRect wizardRubberResize(const TFloatRect& old, TFloatRect n, TDragState drag, const TFloatRect& e,
                              QSizeF lastSize, bool fixedFormat, int X, int Y)
{
    if (drag == dsMove) {
        // The size stays; an edge that is crossed pushes the band back.
        const double w = old.Right - old.Left, h = old.Bottom - old.Top;
        n.Left = std::max(e.Left, std::min(n.Left, e.Right - w));
        n.Top = std::max(e.Top, std::min(n.Top, e.Bottom - h));
        n.Right = n.Left + w;
        n.Bottom = n.Top + h;
        return n;
    }
    const bool left = drag == dsSizeL || drag == dsSizeTL || drag == dsSizeBL;
    const bool top = drag == dsSizeT || drag == dsSizeTL || drag == dsSizeTR;
    const bool right = drag == dsSizeR || drag == dsSizeTR || drag == dsSizeBR;
    const bool bottom = drag == dsSizeB || drag == dsSizeBL || drag == dsSizeBR;
    if (!fixedFormat || X <= 0 || Y <= 0) {
        if (left)
            n.Left = std::max(n.Left, e.Left);
        if (top)
            n.Top = std::max(n.Top, e.Top);
        if (right)
            n.Right = std::min(n.Right, e.Right);
        if (bottom)
            n.Bottom = std::min(n.Bottom, e.Bottom);
        return n;
    }
    // The planned ratio: one rule per side, the corners follow the side
    // they share with the rule.
    const double ratio = double(Y) / X;
    switch (drag) {
    case dsSizeR:
    case dsSizeBR:
        n.Right = std::min(n.Right, e.Right);
        n.Bottom = old.Bottom + (n.Right - old.Right) * ratio;
        if (n.Bottom > e.Bottom) {
            n.Bottom = e.Bottom;
            n.Right = n.Left + lastSize.width();
        }
        break;
    case dsSizeL:
    case dsSizeTL:
        n.Left = std::max(n.Left, e.Left);
        n.Top = old.Top - (old.Left - n.Left) * ratio;
        if (n.Top < e.Top) {
            n.Top = e.Top;
            n.Left = n.Right - lastSize.width();
        }
        break;
    case dsSizeT:
    case dsSizeTR:
        n.Top = std::max(n.Top, e.Top);
        n.Right = old.Right + (old.Top - n.Top) / ratio;
        if (n.Right > e.Right) {
            n.Right = e.Right;
            n.Top = n.Bottom - lastSize.height();
        }
        break;
    default: // dsSizeB, dsSizeBL
        if (n.Bottom > e.Bottom)
            n.Bottom = n.Top + lastSize.height();
        n.Left = old.Left + (old.Bottom - n.Bottom) / ratio;
        if (n.Left < e.Left) {
            n.Left = e.Left;
            n.Bottom = n.Top + lastSize.height();
        }
        break;
    }
    return n;
}

TFloatRect bandToSelection(const TFloatRect& b, QPointF offset, double zoom, const QSize& picture)
{
    const double z = zoom > 0 ? zoom : 1;
    return {std::max(0.0, (b.Left - offset.x()) / z), std::max(0.0, (b.Top - offset.y()) / z),
            std::min(double(picture.width()), (b.Right - offset.x()) / z),
            std::min(double(picture.height()), (b.Bottom - offset.y()) / z)};
}

QSize selectionSize(const TFloatRect& r)
{
    return QSize(roundHalfEven32(r.Right - r.Left), roundHalfEven32(r.Bottom - r.Top));
}

QSize designSizeMm(int w, int h, int gridTenths)
{
    auto ceilDiv10 = [](qint64 v) { return int((v + 9) / 10); };
    return QSize(ceilDiv10(qint64(gridTenths) * w), ceilDiv10(qint64(gridTenths) * h));
}

TColorKey designSizeColor(bool fixedFormat, int X, int Y, const QSize& sizeMm, int gridTenths)
{
    if (!fixedFormat)
        return makeColorKey(255, 255, 255);
    TColorKey c = makeColorKey(157, 255, 145);
    if (X < sizeMm.width() || Y < sizeMm.height())
        c = makeColorKey(255, 191, 184);
    const double grid = gridTenths / 10.0;
    if (X - 2 * grid >= sizeMm.width() || Y - 2 * grid >= sizeMm.height())
        c = makeColorKey(255, 221, 130);
    return c;
}

} // namespace tessaro
