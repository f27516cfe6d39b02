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
    return {dx, dy, w + dx, h + dy};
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
