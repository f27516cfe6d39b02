#pragma once

#include "core/ColorTypes.h"
#include "core/Types.h"

#include <QImage>
#include <QPoint>

namespace tessaro {

class TStitch;

// How the realistic pictures show a full stitch: a square resin drill of a
// diamond painting on its canvas, a cross of embroidery thread on Aida fabric,
// or a round drill (the other kind diamond painting kits come with).
enum class TStitchLook { Drills = 0, Thread = 1, RoundDrills = 2 };
constexpr int kStitchLookCount = 3;

// Pure magenta marks the transparent part of a stitch texture.
constexpr QRgb kTextureKey = 0xFFFF00FFu;
constexpr int kTextureSize = 97;
constexpr int kQuarterTextureSize = 49;

// The grey pictures the realistic drawing is made of. Every texture but the
// fabric is RGB32 on magenta; tinting with a thread colour gives the stitch
// its colour. `gloss` (drills only, may be null) is white light on
// transparent, laid over a tinted drill: a reflection cannot be tinted darker.
struct TStitchTextures {
    QImage fabric;      // 97 x 97, the fabric or canvas of one cell
    QImage cross;       // 97 x 97, one full stitch
    QImage quarter;     // 49 x 49, one quarter stitch
    QImage knot;        // 97 x 97, a French knot
    QImage backEnd;     // 97 x 97, a horizontal thread piece with rounded ends
    QImage backMiddle;  // 97 x 97, the same thread across the whole width
    QImage crossGloss;  // 97 x 97 ARGB, or null
    QImage quarterGloss; // 49 x 49 ARGB, or null
};

// The textures of a look, drawn on first use and kept for the process.
const TStitchTextures& stitchTextures(TStitchLook look);

// A texture pixel tinted with a thread colour: each of red, green and blue is
// (pixel * colour) div 256 (_ColorModulate); alpha is kept and the magenta key
// is never tinted.
QRgb tintPixel(QRgb pixel, TColorKey color);
// Every pixel of `image` tinted in place (RGB32, or premultiplied ARGB, whose
// tint is the same product).
void tintImage(QImage& image, TColorKey color);

// `image` with the magenta key made transparent, premultiplied ARGB.
QImage keyedToAlpha(const QImage& image);
// A texture brought to w x h. Keyed textures go through alpha so that no
// magenta bleeds into the edges; the result is premultiplied ARGB then.
QImage scaledTexture(const QImage& texture, int w, int h);

// Whether a chart colour gets stitch pictures: it is in the chart's colour
// table with a symbol that is marked used.
bool hasStitchPicture(const TStitch& stitch, TColorKey color);

// The stitch pictures of one thread colour for cells of cw x ch, each over
// the fabric: the full stitch and the quarter stitch cut into the cell's four
// corners (cw div 2 by ch div 2 each). Opaque RGB32.
struct TDicRec {
    QImage Cross, TopLeft, TopRight, BottomLeft, BottomRight;
    size_t bytes() const;
};
// The fabric texture (at texture size) tinted with the chart's background.
QImage tintedFabric(const TStitchTextures& t, TColorKey background);
// A colour's pictures over `fabric` (from tintedFabric); the quarters only
// when `quarters`.
TDicRec cellPictures(const TStitchTextures& t, const QImage& fabric, TColorKey color, int cw, int ch, bool quarters);

// --- thread segments (backstitches, Rhodes stitch lines) --------------------------

// A segment's shape, the key of the thread-picture cache: the length in cells
// (half the distance of the half-cell end points), the angle in degrees
// (positive going down to the right) and the thread colour.
struct TBackRec {
    double length = 0;
    double angle = 0;
    uint32_t color = 0;
    bool operator==(const TBackRec&) const = default;
};
struct TBackRecHash {
    size_t operator()(const TBackRec& r) const noexcept;
};

// A rotated thread picture: where the left and right end of the thread's
// centre line lie in it.
struct TRotateRec {
    QPoint p1, p2;
    QImage image;
};

// The shape of the segment a-b (colour 0); the left end point first.
TBackRec CalcBackstitch(TPoint a, TPoint b);
// The left end point of a segment (the first one when both have the same x).
TPoint leftEndPoint(TPoint a, TPoint b);
// A picture `bmp` turned by `angle` degrees about its middle in a square of
// its larger side, nearest-neighbour; outside is transparent (magenta for a
// picture without alpha).
TRotateRec RotateBitmap(const QImage& bmp, double angle);
// The thread pieces for cells of cw x ch: the end piece and the middle piece.
struct TThreadPieces {
    QImage end, middle;
    TThreadPieces() = default;
    TThreadPieces(const TStitchTextures& t, int cw, int ch);
};
// The untinted picture of a thread of `length` cells at `angle` degrees made
// of `pieces`, premultiplied ARGB.
TRotateRec threadImage(const TThreadPieces& pieces, double length, double angle);
TRotateRec threadImage(const TStitchTextures& t, double length, double angle, int cw, int ch);
// The untinted picture of the segment a-b (half-cell points).
TRotateRec BackStitchImage(const TStitchTextures& t, TPoint a, TPoint b, int cw, int ch);

} // namespace tessaro
