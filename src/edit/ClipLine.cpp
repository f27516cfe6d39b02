#include "ClipLine.h"

namespace tessaro {

namespace {

enum : unsigned { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

unsigned outCode(int64_t x, int64_t y, const TClipRect& r)
{
    unsigned code = 0;
    if (x < r.left)
        code |= kLeft;
    else if (x > r.right)
        code |= kRight;
    if (y < r.top)
        code |= kTop;
    else if (y > r.bottom)
        code |= kBottom;
    return code;
}

int64_t floorDiv(int64_t n, int64_t d) // d > 0
{
    const int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The coordinate start + num / den (den > 0) of an edge crossing, as an integer
// that lies on the same side of [lo, hi] as the exact value. Rounding the
// crossing any other way could turn a near miss at a corner into a hit.
int64_t crossing(int64_t start, int64_t num, int64_t den, int64_t lo, int64_t hi)
{
    const int64_t fl = start + floorDiv(num, den);
    if (fl < lo)
        return fl;
    const int64_t ce = start - floorDiv(-num, den);
    if (ce > hi)
        return ce;
    return start + floorDiv(2 * num + den, 2 * den); // nearest, halves up
}

} // namespace

bool ClipLineToRectVar(TPoint& a, TPoint& b, const TClipRect& r)
{
    // Crossings are always taken on the original line, so each moved end point
    // lies exactly where exact arithmetic would put it, up to the rounding above.
    const int64_t x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    unsigned ca = outCode(ax, ay, r), cb = outCode(bx, by, r);
    for (int guard = 0; guard < 16; ++guard) {
        if ((ca | cb) == 0) {
            a = {int32_t(ax), int32_t(ay)};
            b = {int32_t(bx), int32_t(by)};
            return true;
        }
        if (ca & cb)
            return false;
        const unsigned out = ca ? ca : cb;
        int64_t x, y;
        if (out & (kLeft | kRight)) {
            x = (out & kLeft) ? r.left : r.right;
            int64_t num = (y2 - y1) * (x - x1), den = x2 - x1;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            y = crossing(y1, num, den, r.top, r.bottom);
        } else {
            y = (out & kTop) ? r.top : r.bottom;
            int64_t num = (x2 - x1) * (y - y1), den = y2 - y1;
            if (den < 0) {
                num = -num;
                den = -den;
            }
            x = crossing(x1, num, den, r.left, r.right);
        }
        if (out == ca) {
            ax = x;
            ay = y;
            ca = outCode(ax, ay, r);
        } else {
            bx = x;
            by = y;
            cb = outCode(bx, by, r);
        }
    }
    return false;
}

bool ClipLineToRect(TPoint a, TPoint b, const TClipRect& r) { return ClipLineToRectVar(a, b, r); }

} // namespace tessaro
