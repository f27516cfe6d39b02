/*
 * Draws a whole chart as it would look stitched, into one RGB32 picture. draw refuses sizes that
 * sizeProblem rejects. When the cell size or background has changed, it rebuilds the tinted fabric
 * and drops the per-colour cell pictures in dic_. It then fills the fabric by blitting one band of
 * cells and copying that band down the picture. Cells and quarters are blitted straight into the
 * pixels, using pictures found through picturesOf, which caches them per colour across drawings in
 * dic_ and per drawing in resolved_. Knots and backstitch lines follow through a QPainter, with
 * thread pictures cached in backdic_; setLook empties the cell pictures and fabric so the next
 * draw rebuilds them.
 */
#include "RealPreview.h"

#include "core/Pattern.h"
#include "core/Stitch.h"
#include "core/Translation.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro {

namespace {

// A picture's pixels as blit targets: scanLine() of a QImage checks for sharing
// on every call, which a drawing of millions of cell rows need not pay.
struct TPixels {
    // bits() is taken once, before any QPainter opens the picture; draw writes through it only
    // until the painter starts at the knots.
    uchar* bits;
    qsizetype bpl;
    int width, height;
    explicit TPixels(QImage& img)
        : bits(img.bits())
        , bpl(img.bytesPerLine())
        , width(img.width())
        , height(img.height())
    {
    }
};

// Copies an opaque picture into `dst` at (x, y), cut at dst's edges.
void blit(const TPixels& dst, int x, int y, const QImage& src)
{
    // The visible part in dst coordinates. Example: a 10-pixel-wide src at x = -3 on a 100-wide
    // dst gives x0 = 0 and x1 = 7, so seven pixels are copied starting at src column 3.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst.width, x + src.width()), y1 = std::min(dst.height, y + src.height());
    if (x1 <= x0 || y1 <= y0)
        return;
    // Four bytes a pixel in both pictures, so src must be a 32-bit format like the RGB32 picture
    // it is copied into.
    const size_t bytes = size_t(x1 - x0) * 4;
    const uchar* from = src.constBits();
    const qsizetype fromBpl = src.bytesPerLine();
    for (int row = y0; row < y1; ++row)
        std::memcpy(dst.bits + row * dst.bpl + size_t(x0) * 4, from + (row - y) * fromBpl + size_t(x0 - x) * 4, bytes);
}

// Pixel of a half-cell lattice coordinate: k * cell div 2, rounded down as the window draws it.
int64_t half(int64_t k, int cell) { return k * cell / 2; }

// A thread picture wider than this is drawn in pieces: its rotated square
// would otherwise grow with the square of the segment's length.
constexpr int kMaxThreadStrip = 1024;

} // namespace

TRealPreviewRenderer::TRealPreviewRenderer(TStitchLook look)
    : look_(look)
{
}

void TRealPreviewRenderer::setLook(TStitchLook look)
{
    if (look == look_)
        return;
    look_ = look;
    // Cell pictures and fabric are made from the look's textures; a null fabric_ and an invalid
    // dicCell_ make the next draw rebuild them.
    dic_.clear();
    resolved_.clear();
    fabric_ = QImage();
    dicCell_ = QSize();
}

QSize TRealPreviewRenderer::pictureSize(int width, int height, int zoom, TApplicationMode mode)
{
    const TCellSize cell = SetCellWidthAndHeight(zoom, mode);
    // Negative sizes count as zero, and the products are 64-bit so that a large chart at a large
    // cell size cannot overflow int.
    const int64_t w = int64_t(std::max(0, width)) * cell.width, h = int64_t(std::max(0, height)) * cell.height;
    // Clamping to one past kMaxSide keeps the int conversion in range while sizeProblem still
    // refuses the size: 2000 cells at 20 pixels is 40000, returned as 30001.
    const int64_t clampTo = int64_t(kMaxSide) + 1; // anything larger is refused anyway
    return QSize(int(std::min(w, clampTo)), int(std::min(h, clampTo)));
}

QString TRealPreviewRenderer::sizeProblem(QSize size)
{
    if (size.isEmpty())
        return tessaro::tr("The chart has no cells to show.");
    // Each side and the area are checked, the area in 64 bits: 20000 x 20000 passes the side test,
    // but its 400 million pixels exceed kMaxPixels.
    if (size.width() > kMaxSide || size.height() > kMaxSide || int64_t(size.width()) * size.height() > kMaxPixels)
        return tessaro::tr("The picture would be %1 x %2 pixels, too large to draw: choose a smaller zoom.")
            .arg(size.width())
            .arg(size.height());
    return QString();
}

size_t TRealPreviewRenderer::cacheBytes() const
{
    size_t n = size_t(fabric_.sizeInBytes());
    for (const auto& [color, rec] : dic_)
        n += rec.bytes();
    for (const auto& [key, rec] : backdic_)
        n += size_t(rec.image.sizeInBytes());
    return n;
}

// Returns the colour's cell pictures, or null when hasStitchPicture says it has none; the answer,
// null included, is remembered in resolved_, so each colour is decided once per drawing.
const TDicRec* TRealPreviewRenderer::picturesOf(const TStitch& stitch, TColorKey color, bool quarters)
{
    // Looked up once per colour and drawing: the colour table may have changed
    // since the last drawing, the pictures of a colour have not.
    if (auto known = resolved_.find(color); known != resolved_.end())
        return known->second;
    const TDicRec* pics = nullptr;
    if (hasStitchPicture(stitch, color)) {
        auto it = dic_.find(color);
        // dic_ is keyed by colour alone; this holds because draw and setLook clear it whenever
        // cell size, background or look change.
        if (it == dic_.end()) {
            ++colorBuilds_;
            it = dic_.emplace(color, cellPictures(stitchTextures(look_), fabric_, color, dicCell_.width(),
                                                  dicCell_.height(), quarters))
                     .first;
        }
        // Pointers to unordered_map values stay valid across later inserts; only a clear of dic_
        // would leave them dangling, and draw clears resolved_ after it.
        pics = &it->second;
    }
    resolved_[color] = pics;
    return pics;
}

QImage TRealPreviewRenderer::draw(const TStitch& stitch, const TPattern& pattern, int zoom, TApplicationMode mode,
                                  const std::function<bool()>& step)
{
    threadBuilds_ = 0;
    if (zoom < 1)
        return QImage();
    const int W = pattern.width(), H = pattern.height();
    const QSize size = pictureSize(W, H, zoom, mode);
    if (!sizeProblem(size).isEmpty())
        return QImage();
    auto goOn = [&] { return !step || step(); };
    const TCellSize cellSize = SetCellWidthAndHeight(zoom, mode);
    const int cw = cellSize.width, ch = cellSize.height;
    const bool stitches = mode == amStitches;
    const TStitchTextures& t = stitchTextures(look_);

    // The pictures of earlier drawings serve while cell, background and look are the same.
    const TColorKey background = Color32ToColor(stitch.BackGroundColor);
    // A different cell size or background makes every cell picture wrong, so they are dropped and
    // the fabric tinted anew; a null fabric_ covers the first drawing and a changed look.
    if (dicCell_ != QSize(cw, ch) || background != dicBackground_ || fabric_.isNull()) {
        dic_.clear();
        dicCell_ = QSize(cw, ch);
        dicBackground_ = background;
        fabric_ = tintedFabric(t, background);
    }
    // Cleared every drawing, after the possible dic_.clear above, so no stale pointer or old
    // colour-table answer survives.
    resolved_.clear();

    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    const TPixels pixels(picture);
    // The fabric: one band of cells, then the band copied down the picture.
    const QImage fabricCell = scaledTexture(fabric_, cw, ch).convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x < W; ++x)
        blit(pixels, x * cw, 0, fabricCell);
    // Band y starts at pixel row y * ch, and each of its ch rows copies the same row of band 0:
    // with ch = 8, row 19 of band 2 copies row 3.
    for (int y = 1; y < H; ++y)
        for (int row = 0; row < ch; ++row)
            std::memcpy(pixels.bits + (y * ch + row) * pixels.bpl, pixels.bits + row * pixels.bpl, size_t(pixels.bpl));

    const TColor32 marker = stitch.BackGroundColor;
    const TLayer& cells = pattern.FinalBitmap;
    const TLayer& quarters = pattern.QBitmap;
    // Quarters are drawn only for stitches, and only when the quarter layer covers 2W x 2H.
    const bool haveQuarters = stitches && quarters.width() >= 2 * W && quarters.height() >= 2 * H;
    for (int y = 0; y < H; ++y) {
        // Stopping yields a null picture, never a partial one.
        if (!goOn())
            return QImage();
        const TCellValue* row = cells.row(y);
        // Runs of one colour are the rule: the last colour's pictures at hand.
        TCellValue lastValue = TCellValue::emptyCell(marker);
        const TDicRec* lastPics = nullptr;
        for (int x = 0; x < W; ++x) {
            if (!row[x].isEmpty(marker)) {
                if (!(row[x] == lastValue)) {
                    lastValue = row[x];
                    lastPics = picturesOf(stitch, row[x].key(), stitches);
                }
                if (lastPics)
                    blit(pixels, x * cw, y * ch, lastPics->Cross);
            }
            if (!haveQuarters)
                continue;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    // Cell (x, y) owns quarter pixels (2x + i, 2y + j); cell (3, 1) with i = 1, j
                    // = 0 reads (7, 2) and draws at x * cw + cw / 2.
                    const TCellValue q = quarters.pixel(2 * x + i, 2 * y + j);
                    if (q.isEmpty(marker))
                        continue;
                    // Every corner shows the same small stitch.
                    if (const TDicRec* pics = picturesOf(stitch, q.key(), true); pics && !pics->TopLeft.isNull())
                        blit(pixels, x * cw + i * (cw / 2), y * ch + j * (ch / 2), pics->TopLeft);
                }
        }
    }

    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!pattern.frenchKnotes.empty()) {
        const QImage knot = scaledTexture(t.knot, cw, ch);
        std::unordered_map<TColorKey, QImage> tinted;
        for (const TFrenchKnot& k : pattern.frenchKnotes) {
            if (!goOn())
                return QImage();
            // Only the low 24 bits form the key, so colours differing only in the top byte share a
            // picture.
            const TColorKey color(k.Color.value() & 0xFFFFFFu);
            QImage& image = tinted[color];
            if (image.isNull()) {
                image = knot.copy();
                tintImage(image, color);
            }
            // The knot's centre is a half-cell lattice point, moved up and left by half a cell:
            // centre (3, 5) with cw = ch = 10 gives pixel (15, 25) and top-left (10, 20).
            const int64_t x = half(k.Center.x, cw) - cw / 2, y = half(k.Center.y, ch) - ch / 2;
            if (x > -cw && y > -ch && x < size.width() && y < size.height())
                p.drawImage(int(x), int(y), image);
        }
    }

    if (stitches) {
        // Segments outside the picture are skipped: their pictures could be any size.
        const int64_t hx = 2 * int64_t(W) + 2, hy = 2 * int64_t(H) + 2;
        auto inside = [&](const TPoint& q) { return q.x >= -2 && q.y >= -2 && q.x <= hx && q.y <= hy; };
        const TThreadPieces threadPieces(t, cw, ch);
        auto segment = [&](const TBackStitch& s, TColorKey color) {
            if (!inside(s.FromPoint) || !inside(s.ToPoint))
                return;
            TBackRec key = CalcBackstitch(s.FromPoint, s.ToPoint);
            if (key.length <= 0)
                return;
            // A long segment is drawn as equal pieces along its line.
            const int pieces = std::max(1, int(std::ceil(cw * key.length / kMaxThreadStrip)));
            key.length /= pieces;
            key.color = color.value();
            auto it = backdic_.find(key);
            if (it == backdic_.end()) {
                TRotateRec rec = threadImage(threadPieces, key.length, key.angle);
                tintImage(rec.image, color);
                ++threadBuilds_;
                it = backdic_.emplace(key, std::move(rec)).first;
            }
            const TRotateRec& rec = it->second;
            if (rec.image.isNull())
                return;
            // Drawing starts from the left end; each piece's picture is placed so that its point
            // p1 lands on the piece's start.
            const TPoint l = leftEndPoint(s.FromPoint, s.ToPoint);
            const TPoint r = l == s.FromPoint ? s.ToPoint : s.FromPoint;
            const double lx = double(half(l.x, cw)), ly = double(half(l.y, ch));
            const double dx = (double(half(r.x, cw)) - lx) / pieces, dy = (double(half(r.y, ch)) - ly) / pieces;
            for (int i = 0; i < pieces; ++i)
                p.drawImage(int(std::lround(lx + i * dx)) - rec.p1.x(), int(std::lround(ly + i * dy)) - rec.p1.y(),
                            rec.image);
        };
        // Thread pictures live for one group only: the backstitches, then each Rhodes shape, start
        // with an empty cache, so cacheBytes afterwards counts only the last group's pictures.
        backdic_.clear();
        for (const TBackStitch& s : pattern.BackStitches) {
            if (!goOn())
                return QImage();
            segment(s, TColorKey(s.Color.value() & 0xFFFFFFu));
        }
        for (const TRhode& rh : pattern.Rhodes) {
            backdic_.clear();
            for (const TBackStitch& s : rh.stitches) {
                if (!goOn())
                    return QImage();
                // Rhodes stitches take the shape's colour, not their own.
                segment(s, TColorKey(rh.color.value() & 0xFFFFFFu));
            }
        }
    }
    p.end();
    return picture;
}

} // namespace tessaro
