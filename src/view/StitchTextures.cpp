#include "StitchTextures.h"

#include "core/Characters.h"
#include "core/ColorMath.h"
#include "core/Stitch.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tessaro {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A texture is painted with antialiasing on transparency and then put on the
// magenta key with a hard edge, so that no pink fringe is left to tint.
QImage canvasOf(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage onKey(const QImage& painted)
{
    QImage out(painted.size(), QImage::Format_RGB32);
    for (int y = 0; y < painted.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb p = src[x];
            const int a = qAlpha(p);
            if (a < 128) {
                dst[x] = kTextureKey;
            } else {
                const QRgb u = qUnpremultiply(p);
                dst[x] = qRgb(qRed(u), qGreen(u), qBlue(u));
            }
        }
    }
    return out;
}

QColor grey(int g, int a = 255) { return QColor(g, g, g, a); }

// A small deterministic noise, so the artwork is the same on every run.
struct TNoise {
    uint32_t state = 0x2545F491u;
    int next(int range)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % uint32_t(range));
    }
};

// One thread lying along the x axis from x0 to x1 (painter coordinates),
// `width` thick: round across (dark at the sides, light in the middle) with
// the slanted lines of twisted strands. Rounded ends unless `flat`.
void paintThread(QPainter& p, double x0, double x1, double width, bool flat, double twistPhase = 0)
{
    const double h = width / 2;
    QPainterPath body;
    if (flat)
        body.addRect(QRectF(x0, -h, x1 - x0, width));
    else
        body.addRoundedRect(QRectF(x0, -h, x1 - x0, width), h, h);
    QLinearGradient across(0, -h, 0, h);
    across.setColorAt(0.0, grey(120));
    across.setColorAt(0.22, grey(205));
    across.setColorAt(0.42, grey(252));
    across.setColorAt(0.62, grey(232));
    across.setColorAt(1.0, grey(105));
    p.setPen(Qt::NoPen);
    p.setBrush(across);
    p.drawPath(body);
    // Strands: a dark groove and a light edge after it, slanted across the thread.
    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    const double step = width * 0.36;
    const double slant = width * 0.55;
    for (double x = x0 - slant - step + std::fmod(twistPhase, step); x < x1 + step; x += step) {
        p.setPen(QPen(grey(70, 120), std::max(1.0, width * 0.07)));
        p.drawLine(QPointF(x, -h), QPointF(x + slant, h));
        p.setPen(QPen(grey(255, 110), std::max(1.0, width * 0.05)));
        p.drawLine(QPointF(x + width * 0.09, -h), QPointF(x + slant + width * 0.09, h));
    }
    p.restore();
}

// A cross stitch in a square of `size`: the first arm from bottom left to top
// right, the second over it from top left to bottom right, each going into
// the holes at the corners.
QImage threadCross(int size)
{
    QImage img = canvasOf(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double c = size / 2.0;
    const double reach = (size - size * 0.04) * std::sqrt(2.0) / 2; // corner hole to corner hole
    const double width = size * 0.36;
    p.translate(c, c);
    p.save();
    p.rotate(-45);
    paintThread(p, -reach, reach, width, false);
    p.restore();
    // The upper arm casts a soft shadow on the lower one.
    p.save();
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(grey(40, 90));
    p.drawRoundedRect(QRectF(-reach, -width / 2 - size * 0.02, 2 * reach, width + size * 0.06), width / 2, width / 2);
    paintThread(p, -reach, reach, width, false, width * 0.2);
    p.restore();
    p.end();
    return onKey(img);
}

// A French knot: a ball of thread wound round itself.
QImage threadKnot(int size)
{
    QImage img = canvasOf(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double c = size / 2.0, r = size * 0.34;
    QRadialGradient ball(QPointF(c - r * 0.35, c - r * 0.4), r * 1.5);
    ball.setColorAt(0.0, grey(255));
    ball.setColorAt(0.45, grey(215));
    ball.setColorAt(1.0, grey(95));
    p.setPen(Qt::NoPen);
    p.setBrush(ball);
    p.drawEllipse(QPointF(c, c), r, r);
    // The wraps: arcs across the ball with a groove beside each.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        const QRectF box(c - r * (0.95 - i * 0.12), c - r * (0.55 + i * 0.1), r * (1.9 - i * 0.24), r * (1.1 + i * 0.2));
        p.setPen(QPen(grey(70, 140), size * 0.025));
        p.drawArc(box, (20 + i * 40) * 16, 200 * 16);
        p.setPen(QPen(grey(255, 120), size * 0.018));
        p.drawArc(box.translated(0, -size * 0.02), (20 + i * 40) * 16, 200 * 16);
    }
    p.end();
    return onKey(img);
}

// A thread piece across a square of `size`, centred vertically.
QImage threadPiece(int size, bool ends)
{
    QImage img = canvasOf(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, size / 2.0);
    if (ends)
        paintThread(p, size * 0.08, size * 0.92, size * 0.3, false);
    else
        paintThread(p, -1, size + 1, size * 0.3, true);
    p.end();
    return onKey(img);
}

// Aida: blocks of woven thread with a hole at each cell corner (a quarter hole
// in each corner of the tile, so that tiles meet in whole holes).
QImage aidaFabric()
{
    const int s = kTextureSize;
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(grey(200));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = 4;
    const double block = double(s) / n;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const QRectF r(i * block + 1.5, j * block + 1.5, block - 3, block - 3);
            const bool across = (i + j) % 2 == 0;
            QLinearGradient g = across ? QLinearGradient(r.left(), r.top(), r.left(), r.bottom())
                                       : QLinearGradient(r.left(), r.top(), r.right(), r.top());
            g.setColorAt(0.0, grey(212));
            g.setColorAt(0.5, grey(250));
            g.setColorAt(1.0, grey(208));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(r, 4, 4);
            p.setPen(QPen(grey(190, 160), 1));
            for (double t = 4; t < block - 4; t += 4.5) {
                if (across)
                    p.drawLine(QPointF(r.left() + 2, r.top() + t), QPointF(r.right() - 2, r.top() + t));
                else
                    p.drawLine(QPointF(r.left() + t, r.top() + 2), QPointF(r.left() + t, r.bottom() - 2));
            }
        }
    p.setPen(Qt::NoPen);
    QRadialGradient hole(QPointF(0, 0), s * 0.1);
    for (const QPointF corner : {QPointF(0, 0), QPointF(s, 0), QPointF(0, s), QPointF(s, s)}) {
        hole.setCenter(corner);
        hole.setFocalPoint(corner);
        hole.setColorAt(0.0, grey(80));
        hole.setColorAt(0.55, grey(120));
        hole.setColorAt(1.0, grey(200, 0));
        p.setBrush(hole);
        p.drawEllipse(corner, s * 0.1, s * 0.1);
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The canvas of a diamond painting: a fine linen weave under its glue.
QImage drillCanvas()
{
    const int s = kTextureSize;
    QImage img(s, s, QImage::Format_ARGB32);
    TNoise noise;
    for (int y = 0; y < s; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < s; ++x) {
            // Threads every 6 pixels each way (97 is not a multiple: the noise hides the seam).
            const int wx = (x % 6 == 0) ? -10 : 0, wy = (y % 6 == 0) ? -10 : 0;
            const int g = std::clamp(222 + wx + wy + noise.next(13) - 6, 0, 255);
            line[x] = qRgb(g, g, g);
        }
    }
    return img;
}

// One resin drill in a square of `size`: square ones are cut in a bevel round
// a flat top that is split into four facets; round ones are a faceted dome.
// The drill leaves a narrow gap to its neighbours where the canvas shows.
QImage drill(int size, bool round)
{
    QImage img = canvasOf(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const double gap = s * 0.055;
    const QRectF outer(gap, gap, s - 2 * gap, s - 2 * gap);
    const QPointF c(s / 2, s / 2);
    if (round) {
        const double r = outer.width() / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(grey(110));
        p.drawEllipse(c, r, r);
        // Eight facets round a flat octagon, lit from the top left.
        const int n = 8;
        const double inner = r * 0.5;
        for (int i = 0; i < n; ++i) {
            const double a0 = (i - 0.5) * 2 * kPi / n, a1 = (i + 0.5) * 2 * kPi / n;
            const double mid = (a0 + a1) / 2;
            const double light = -std::cos(mid + kPi / 4); // 1 facing the top left
            QPolygonF facet;
            facet << c + QPointF(std::cos(a0), std::sin(a0)) * (r - 2) << c + QPointF(std::cos(a1), std::sin(a1)) * (r - 2)
                  << c + QPointF(std::cos(a1), std::sin(a1)) * inner << c + QPointF(std::cos(a0), std::sin(a0)) * inner;
            p.setBrush(grey(int(185 + 65 * light)));
            p.drawPolygon(facet);
        }
        QPolygonF table;
        for (int i = 0; i < n; ++i)
            table << c + QPointF(std::cos((i - 0.5) * 2 * kPi / n), std::sin((i - 0.5) * 2 * kPi / n)) * inner;
        p.setBrush(grey(232));
        p.drawPolygon(table);
        p.end();
        return onKey(img);
    }
    // Square: dark side walls, then the bevel, then the top.
    p.setPen(Qt::NoPen);
    p.setBrush(grey(105));
    p.drawRoundedRect(outer, s * 0.06, s * 0.06);
    const QRectF bevel = outer.adjusted(s * 0.03, s * 0.03, -s * 0.03, -s * 0.03);
    const QRectF top = outer.adjusted(s * 0.2, s * 0.2, -s * 0.2, -s * 0.2);
    const QPointF o[4] = {bevel.topLeft(), bevel.topRight(), bevel.bottomRight(), bevel.bottomLeft()};
    const QPointF t[4] = {top.topLeft(), top.topRight(), top.bottomRight(), top.bottomLeft()};
    const int bevelShade[4] = {248, 168, 138, 222}; // top, right, bottom, left
    for (int i = 0; i < 4; ++i) {
        QPolygonF side;
        side << o[i] << o[(i + 1) % 4] << t[(i + 1) % 4] << t[i];
        p.setBrush(grey(bevelShade[i]));
        p.drawPolygon(side);
    }
    const int topShade[4] = {238, 192, 176, 214};
    for (int i = 0; i < 4; ++i) {
        QPolygonF facet;
        facet << t[i] << t[(i + 1) % 4] << c;
        p.setBrush(grey(topShade[i]));
        p.drawPolygon(facet);
    }
    // Facet edges catch a little darkness.
    p.setPen(QPen(grey(120, 110), std::max(1.0, s * 0.012)));
    for (int i = 0; i < 4; ++i) {
        p.drawLine(o[i], t[i]);
        p.drawLine(t[i], c);
    }
    p.end();
    return onKey(img);
}

// White light on a drill: a soft reflection on the upper left of the top and
// a bright rim along the upper left edges (an arc on a round drill).
QImage drillGloss(int size, bool round)
{
    QImage img = canvasOf(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const double gap = s * 0.055;
    QRadialGradient spot(QPointF(s * 0.38, s * 0.36), s * 0.2);
    spot.setColorAt(0.0, QColor(255, 255, 255, 190));
    spot.setColorAt(0.5, QColor(255, 255, 255, 70));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(spot);
    p.drawEllipse(QPointF(s * 0.38, s * 0.36), s * 0.2, s * 0.2);
    QPen rim(QColor(255, 255, 255, 150), std::max(1.0, s * 0.025), Qt::SolidLine, Qt::RoundCap);
    p.setPen(rim);
    const double e = gap + s * 0.035;
    if (round) {
        // From the left round over the top, Qt's angles in sixteenths of a degree.
        p.drawArc(QRectF(e, e, s - 2 * e, s - 2 * e), 100 * 16, 70 * 16);
    } else {
        p.drawLine(QPointF(e + s * 0.05, e), QPointF(s - e - s * 0.12, e));
        p.drawLine(QPointF(e, e + s * 0.05), QPointF(e, s - e - s * 0.12));
    }
    p.end();
    return img;
}

TStitchTextures makeTextures(TStitchLook look)
{
    TStitchTextures t;
    t.backEnd = threadPiece(kTextureSize, true);
    t.backMiddle = threadPiece(kTextureSize, false);
    if (look == TStitchLook::Drills || look == TStitchLook::RoundDrills) {
        const bool round = look == TStitchLook::RoundDrills;
        t.fabric = drillCanvas();
        t.cross = drill(kTextureSize, round);
        t.quarter = drill(kQuarterTextureSize, round);
        t.knot = drill(kTextureSize, true);
        t.crossGloss = drillGloss(kTextureSize, round);
        t.quarterGloss = drillGloss(kQuarterTextureSize, round);
    } else {
        t.fabric = aidaFabric();
        t.cross = threadCross(kTextureSize);
        t.quarter = threadCross(kQuarterTextureSize);
        t.knot = threadKnot(kTextureSize);
    }
    return t;
}

} // namespace

const TStitchTextures& stitchTextures(TStitchLook look)
{
    static const TStitchTextures drills = makeTextures(TStitchLook::Drills);
    static const TStitchTextures thread = makeTextures(TStitchLook::Thread);
    static const TStitchTextures round = makeTextures(TStitchLook::RoundDrills);
    switch (look) {
    case TStitchLook::Thread:
        return thread;
    case TStitchLook::RoundDrills:
        return round;
    case TStitchLook::Drills:
        break;
    }
    return drills;
}

QRgb tintPixel(QRgb pixel, TColorKey color)
{
    if (pixel == kTextureKey)
        return pixel;
    const TColor32 rgb = _ColorModulate(TColor32(pixel | 0xFF000000u), makeColor32(keyRed(color), keyGreen(color), keyBlue(color), 0xFF));
    return (pixel & 0xFF000000u) | (rgb.value() & 0x00FFFFFFu);
}

void tintImage(QImage& image, TColorKey color)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied
        && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Per channel table: the product of every byte with the colour's byte.
    uint8_t table[3][256];
    const uint32_t channel[3] = {keyRed(color), keyGreen(color), keyBlue(color)};
    for (int c = 0; c < 3; ++c)
        for (uint32_t v = 0; v < 256; ++v)
            table[c][v] = uint8_t(v * channel[c] / 256);
    const bool keyed = image.format() == QImage::Format_RGB32;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (keyed && p == kTextureKey)
                continue;
            line[x] = (p & 0xFF000000u) | (uint32_t(table[0][qRed(p)]) << 16) | (uint32_t(table[1][qGreen(p)]) << 8)
                | table[2][qBlue(p)];
        }
    }
}

QImage keyedToAlpha(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == kTextureKey)
                line[x] = 0;
    }
    return out;
}

QImage scaledTexture(const QImage& texture, int w, int h)
{
    const QImage source = texture.format() == QImage::Format_RGB32 ? keyedToAlpha(texture) : texture;
    if (source.width() == w && source.height() == h)
        return source;
    // Smoothed: a stitch texture brought down to a few pixels keeps its shading
    // and the drill's gap instead of picking single texels.
    return source.scaled(std::max(1, w), std::max(1, h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool hasStitchPicture(const TStitch& stitch, TColorKey color)
{
    const TColorInfo* info = stitch.Colors.find(color);
    const TCharacters* chars = stitch.chars.get();
    if (!info || !chars || info->charID < 0 || info->charID >= chars->count())
        return false;
    return size_t(info->charID) >= chars->CharsUsed.size() || chars->CharsUsed[size_t(info->charID)];
}

size_t TDicRec::bytes() const
{
    size_t n = 0;
    for (const QImage* i : {&Cross, &TopLeft, &TopRight, &BottomLeft, &BottomRight})
        n += size_t(i->sizeInBytes());
    return n;
}

QImage tintedFabric(const TStitchTextures& t, TColorKey background)
{
    QImage fabric = t.fabric.convertToFormat(QImage::Format_RGB32);
    tintImage(fabric, background);
    // RGB32 holds no key: a magenta background would otherwise vanish.
    return fabric.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TDicRec cellPictures(const TStitchTextures& t, const QImage& fabric, TColorKey color, int cw, int ch, bool quarters)
{
    auto over = [&](const QImage& texture, const QImage& gloss, int copies) {
        QImage stitch = texture.copy();
        tintImage(stitch, color);
        const QImage sprite = keyedToAlpha(stitch);
        QImage cell = fabric.copy();
        QPainter p(&cell);
        const int half = fabric.width() / 2;
        for (int i = 0; i < copies; ++i) {
            const QPoint at = copies == 1 ? QPoint(0, 0) : QPoint((i % 2) * half, (i / 2) * half);
            p.drawImage(at, sprite);
            if (!gloss.isNull())
                p.drawImage(at, gloss);
        }
        p.end();
        return scaledTexture(cell, cw, ch).convertToFormat(QImage::Format_RGB32);
    };
    TDicRec r;
    r.Cross = over(t.cross, t.crossGloss, 1);
    if (quarters) {
        const QImage q = over(t.quarter, t.quarterGloss, 4);
        const int qw = cw / 2, qh = ch / 2;
        r.TopLeft = q.copy(0, 0, qw, qh);
        r.TopRight = q.copy(cw - qw, 0, qw, qh);
        r.BottomLeft = q.copy(0, ch - qh, qw, qh);
        r.BottomRight = q.copy(cw - qw, ch - qh, qw, qh);
    }
    return r;
}

// --- thread segments ----------------------------------------------------------------

size_t TBackRecHash::operator()(const TBackRec& r) const noexcept
{
    const size_t a = std::hash<double>()(r.length), b = std::hash<double>()(r.angle);
    return a ^ (b * 0x9E3779B97F4A7C15ull) ^ (size_t(r.color) << 1);
}

TPoint leftEndPoint(TPoint a, TPoint b) { return b.x < a.x ? b : a; }

TBackRec CalcBackstitch(TPoint a, TPoint b)
{
    if (b.x < a.x)
        std::swap(a, b);
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    TBackRec r;
    r.length = d / 2;
    r.angle = d > 0 ? std::asin(dy / d) * 57.29577951308232 : 0;
    return r;
}

TRotateRec RotateBitmap(const QImage& bmp, double angle)
{
    const bool alpha = bmp.hasAlphaChannel();
    const QImage src0 = bmp.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QRgb outside = alpha ? 0u : kTextureKey;
    const int w = src0.width(), h = src0.height();
    const int S = std::max(w, h);
    TRotateRec r;
    if (S <= 0)
        return r;
    QImage square(S, S, src0.format());
    square.fill(outside);
    const int ox = (S - w) / 2, oy = (S - h) / 2;
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(src0.constScanLine(y)), w,
                    reinterpret_cast<QRgb*>(square.scanLine(y + oy)) + ox);
    const QPoint p1 = w == S ? QPoint(0, S / 2) : QPoint(ox, S / 2);
    const QPoint p2 = w == S ? QPoint(S, S / 2) : QPoint(S - ox, S / 2);

    const int c = S / 2;
    const double theta = -angle * kPi / 180;
    const double cs = std::cos(theta), sn = std::sin(theta);
    QImage out(S, S, src0.format());
    for (int y = 0; y < S; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double v = 2.0 * y - 2.0 * c + 1;
        for (int x = 0; x < S; ++x) {
            const double u = 2.0 * x - 2.0 * c + 1;
            // Division truncating toward zero, as integer division does.
            const int sx = int(std::lround(u * cs - v * sn) - 1) / 2 + c;
            const int sy = int(std::lround(u * sn + v * cs) - 1) / 2 + c;
            line[x] = (sx >= 0 && sy >= 0 && sx < S && sy < S)
                ? reinterpret_cast<const QRgb*>(square.constScanLine(sy))[sx]
                : outside;
        }
    }
    // The end points turn with the picture about its middle (the inverse of
    // the sampling above: destination = rotation by `angle` of the source).
    const double a = angle * kPi / 180;
    auto turn = [&](QPoint p) {
        const double dx = p.x() - c, dy = p.y() - c;
        return QPoint(int(std::lround(c + dx * std::cos(a) - dy * std::sin(a))),
                      int(std::lround(c + dx * std::sin(a) + dy * std::cos(a))));
    };
    r.p1 = turn(p1);
    r.p2 = turn(p2);
    r.image = out;
    return r;
}

TThreadPieces::TThreadPieces(const TStitchTextures& t, int cw, int ch)
    : end(scaledTexture(t.backEnd, cw, ch))
    , middle(scaledTexture(t.backMiddle, cw, ch))
{
}

TRotateRec threadImage(const TThreadPieces& pieces, double length, double angle)
{
    const QImage& end = pieces.end;
    const QImage& middle = pieces.middle;
    const int cw = end.width(), ch = end.height();
    const int W = int(std::floor(cw * length));
    if (W <= 0 || ch <= 0)
        return {};
    QImage strip(W, ch, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    const int q = std::min(cw / 4, W / 2);
    {
        QPainter p(&strip);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        const int count = int(std::lround(length)) + 1;
        for (int k = 0; k < count; ++k)
            p.drawImage(q + k * cw, 0, middle);
        if (q > 0) {
            p.drawImage(QRect(0, 0, q, ch), end, QRect(0, 0, q, ch));
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(W - q, 0, q, ch), end, QRect(q, 0, cw - q, ch));
        }
    }
    return RotateBitmap(strip, angle);
}

TRotateRec threadImage(const TStitchTextures& t, double length, double angle, int cw, int ch)
{
    if (cw <= 0 || ch <= 0)
        return {};
    return threadImage(TThreadPieces(t, cw, ch), length, angle);
}

TRotateRec BackStitchImage(const TStitchTextures& t, TPoint a, TPoint b, int cw, int ch)
{
    const TBackRec shape = CalcBackstitch(a, b);
    return threadImage(t, shape.length, shape.angle, cw, ch);
}

} // namespace tessaro
