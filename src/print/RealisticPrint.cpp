/*
 * Builds the "Print in real mode" stitch drawer for one print run, which draws cells, backstitches
 * and French knots as pictures instead of symbols. TRealisticPrint takes the preview's grid size
 * and the stitch's textures; drawCells puts a page's cells together in one off-screen picture with
 * plain row copies and paints it once at the page origin. Backstitches become tinted thread
 * pictures turned to the stroke's angle, drawn in pieces at most kMaxThreadStrip pixels long.
 * Pictures per colour, per thread shape and colour, and per knot colour are made on first use and
 * kept in maps for the object's life.
 */
#include "RealisticPrint.h"

#include "core/Numbers.h"
#include "core/Pattern.h"
#include "core/Stitch.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace tessaro {

namespace {

// A thread picture wider than this is drawn in pieces along its line.
constexpr int kMaxThreadStrip = 1024;

// Puts src into dst with its top-left corner at (x, y), clipped to dst, by copying whole row
// segments at 4 bytes per pixel. Nothing is blended, so both pictures must have 32-bit pixels.
// Example: dst 100 wide, x = -5, src 20 wide gives x0 = 0, x1 = 15, so 15 pixels are copied from
// src column 5 on.
void blit(QImage& dst, int x, int y, const QImage& src)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.width(), x + src.width()), y1 = std::min(dst.height(), y + src.height());
    // The picture lies wholly outside dst.
    if (x1 <= x0 || y1 <= y0)
        return;
    for (int row = y0; row < y1; ++row)
        std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(row)) + x0,
                    reinterpret_cast<const QRgb*>(src.constScanLine(row - y)) + (x0 - x), size_t(x1 - x0) * 4);
}

class TRealisticPrint : public TRealisticStitches {
public:
    // gw_/gh_ keep the grid's fractional pixel size for placing cells. cw_/ch_ are that size
    // rounded half to even and at least 1, so the cached pictures have whole pixel sizes: 11.8 px
    // becomes 12.
    TRealisticPrint(const TPreview& preview, const TStitch& stitch, TStitchLook look)
        : stitch_(stitch)
        , textures_(stitchTextures(look))
        , gw_(preview.gridWidthPx)
        , gh_(preview.gridHeightPx)
        , cw_(std::max(1, roundHalfEven32(preview.gridWidthPx)))
        , ch_(std::max(1, roundHalfEven32(preview.gridHeightPx)))
    {
        fabric_ = tintedFabric(textures_, Color32ToColor(stitch.BackGroundColor));
        // Converted to RGB32 so blit can copy it row by row next to the 32-bit cell pictures.
        fabricCell_ = scaledTexture(fabric_, cw_, ch_).convertToFormat(QImage::Format_RGB32);
        threadPieces_ = TThreadPieces(textures_, cw_, ch_);
    }

    void drawCells(TPageContext& ctx, const TMyPage& page, QPoint origin) override
    {
        const TPattern& pattern = ctx.pattern();
        const TLayer& cells = pattern.FinalBitmap;
        const TLayer& quarters = pattern.QBitmap;
        // Clips the page's cells to those the chart has, since a page may start before the chart
        // or run past it. Example: cellXFirst = -2, cellsX = 10, chart width 5 gives c0 = 2, c1 =
        // min(10, 7) = 7.
        const int c0 = std::max(0, -page.cellXFirst), r0 = std::max(0, -page.cellYFirst);
        const int c1 = std::min(page.cellsX, cells.width() - page.cellXFirst);
        const int r1 = std::min(page.cellsY, cells.height() - page.cellYFirst);
        if (c1 <= c0 || r1 <= r0)
            return;
        // Cell positions are truncated products of the fractional grid size, so rounding does not
        // add up across a row: with gw_ = 11.5 the cells start at 0, 11, 23, 34.
        const int w = int(std::trunc(page.cellsX * gw_)), h = int(std::trunc(page.cellsY * gh_));
        QImage area(w, h, QImage::Format_ARGB32_Premultiplied);
        // A page too large to allocate gives a null picture, and then nothing is drawn.
        if (area.isNull())
            return;
        area.fill(Qt::transparent);
        const bool backOnly = page.PrintStitches == psBackStitchOnly;
        const TColor32 marker = ctx.stitch().BackGroundColor;
        // The quarter layer has two sub-cells per cell in each direction; it is used only when it
        // covers the whole cell layer.
        const bool haveQuarters = quarters.width() >= 2 * cells.width() && quarters.height() >= 2 * cells.height();
        // Half of the truncated grid size: 11.5 px gives an offset of 5 for the right and lower
        // quarters.
        const int qx = int(std::trunc(gw_)) / 2, qy = int(std::trunc(gh_)) / 2;
        for (int r = r0; r < r1; ++r) {
            const int y = int(std::trunc(r * gh_));
            const int cy = page.cellYFirst + r;
            for (int c = c0; c < c1; ++c) {
                const int x = int(std::trunc(c * gw_));
                const int cx = page.cellXFirst + c;
                const TCellValue v = cells.pixel(cx, cy);
                // A full cell with a picture shows only its cross. Any other cell gets the fabric
                // first, with its quarters on top.
                if (!backOnly && !v.isEmpty(marker)) {
                    if (const TDicRec* pics = picturesOf(ctx, v.key())) {
                        blit(area, x, y, pics->Cross);
                        continue;
                    }
                }
                blit(area, x, y, fabricCell_);
                if (backOnly || !haveQuarters)
                    continue;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        // Quarter (i, j) of cell (cx, cy) is at (2cx + i, 2cy + j) in the quarter
                        // layer.
                        const TCellValue q = quarters.pixel(2 * cx + i, 2 * cy + j);
                        if (q.isEmpty(marker))
                            continue;
                        if (const TDicRec* pics = picturesOf(ctx, q.key())) {
                            const QImage* corner[2][2] = {{&pics->TopLeft, &pics->TopRight},
                                                          {&pics->BottomLeft, &pics->BottomRight}};
                            blit(area, x + i * qx, y + j * qy, *corner[j][i]);
                        }
                    }
            }
        }
        ctx.painter().drawImage(origin, area);
    }

    // The end points are ordered left to right, so asin(dy / d) stays within -90..90 degrees and
    // one picture serves both directions of a stroke.
    void drawBackStitch(TPageContext& ctx, QPoint from, QPoint to, TColorKey color) override
    {
        QPoint l = from, r = to;
        if (r.x() < l.x())
            std::swap(l, r);
        const double dx = r.x() - l.x(), dy = r.y() - l.y();
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d <= 0 || gw_ <= 0)
            return;
        // Long strokes are split evenly: d = 2500 px gives 3 pieces of about 833 px, each drawn
        // with the same picture.
        const int pieces = std::max(1, int(std::ceil(d / kMaxThreadStrip)));
        TBackRec key;
        // The cache key is the piece length in cells, the angle in degrees (57.29… is 180/π) and
        // the print colour, so equal strokes share one tinted picture.
        key.length = d / gw_ / pieces;
        key.angle = std::asin(dy / d) * 57.29577951308232;
        const TColorKey tint = ctx.strokeColor(color);
        key.color = tint.value();
        auto it = threads_.find(key);
        if (it == threads_.end()) {
            TRotateRec rec = threadImage(threadPieces_, key.length, key.angle);
            tintImage(rec.image, tint);
            it = threads_.emplace(key, std::move(rec)).first;
        }
        const TRotateRec& rec = it->second;
        if (rec.image.isNull())
            return;
        QPainter& p = ctx.painter();
        // Each piece is placed so that the picture's anchor p1 falls on the piece's start point.
        for (int i = 0; i < pieces; ++i)
            p.drawImage(int(std::lround(l.x() + i * dx / pieces)) - rec.p1.x(),
                        int(std::lround(l.y() + i * dy / pieces)) - rec.p1.y(), rec.image);
    }

    void drawFrenchKnot(TPageContext& ctx, QPoint center, TColorKey color) override
    {
        const TColorKey tint = ctx.strokeColor(color);
        // One knot picture per print colour, scaled to the rounded cell size and tinted once.
        QImage& knot = knots_[tint];
        if (knot.isNull()) {
            knot = scaledTexture(textures_.knot, cw_, ch_);
            tintImage(knot, tint);
        }
        // Centred on `center` by subtracting half the cell size.
        ctx.painter().drawImage(center.x() - cw_ / 2, center.y() - ch_ / 2, knot);
    }

private:
    // A colour's pictures, made on first use; null for a colour whose symbol is
    // not in use (its cells show the fabric).
    const TDicRec* picturesOf(const TPageContext& ctx, TColorKey color)
    {
        // A colour already looked up returns its stored record; an empty cross marks a colour
        // without pictures.
        if (auto it = dic_.find(color); it != dic_.end())
            return it->second.Cross.isNull() ? nullptr : &it->second;
        TDicRec rec;
        // A colour without a stitch picture is stored as an empty record, so later cells skip the
        // lookup and show the fabric.
        if (hasStitchPicture(stitch_, color))
            rec = cellPictures(textures_, fabric_, ctx.strokeColor(color), cw_, ch_, true);
        const TDicRec& stored = dic_.emplace(color, std::move(rec)).first->second;
        return stored.Cross.isNull() ? nullptr : &stored;
    }

    // Held by reference: the TStitch passed to the constructor must outlive this object.
    const TStitch& stitch_;
    const TStitchTextures& textures_;
    double gw_, gh_;
    int cw_, ch_;
    QImage fabric_, fabricCell_;
    TThreadPieces threadPieces_;
    std::unordered_map<TColorKey, TDicRec> dic_;
    std::unordered_map<TBackRec, TRotateRec, TBackRecHash> threads_;
    std::unordered_map<TColorKey, QImage> knots_;
};

} // namespace

// Returned as the base type, so the page drawing sees only TRealisticStitches.
std::unique_ptr<TRealisticStitches> makeRealisticStitches(const TPreview& preview, const TStitch& stitch,
                                                          TStitchLook look)
{
    return std::make_unique<TRealisticPrint>(preview, stitch, look);
}

} // namespace tessaro
