/*
 * Renders the visible part of a stitch chart into a cached, view-sized frame and paints it with a
 * preview and a ghost picture on top. setState() takes scroll, zoom and visibility settings,
 * compares them with the old ones to decide what to invalidate, and for a pure whole-cell scroll
 * shifts the frame's pixels instead of redrawing. Changes are recorded as dirty view rectangles,
 * or as all-dirty, by invalidate(). composeFrame(), called from paint(), rebuilds each dirty
 * rectangle bottom-up: cell colours, knots, back stitches, quarters, grid and symbol tiles. Symbol
 * tiles are cached per fixed-size tile of the whole chart, the grid as a 10 × 10-cell tile with
 * runs of line pixels per row, and highlighting works from copies of the bitmaps in which every
 * colour but the drawing colour is greyed.
 */
#include "ChartRenderer.h"

#include "core/ColorMath.h"
#include "core/Characters.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"
#include "edit/EditContext.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

// Pixel span [from, to) of quarter q along one axis for a cell size.
inline int quarterStart(int q, int cellSize) { return q * cellSize / 2; }

// The offset is computed in qsizetype so large images do not overflow int; the result is only
// meaningful for the 32-bit formats used here.
inline uint32_t* pixelRow(QImage& img, int y)
{
    return reinterpret_cast<uint32_t*>(img.bits() + qsizetype(y) * img.bytesPerLine());
}

// Moves an image's pixels by (dx, dy); what is uncovered keeps its old pixels.
void shiftPixels(QImage& img, int dx, int dy)
{
    const int w = img.width(), h = img.height();
    // A shift as wide or as tall as the image leaves nothing to copy, so the image is left as it
    // is.
    if (std::abs(dx) >= w || std::abs(dy) >= h)
        return;
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    // n pixels are copied per row; from and to are the source and target column offsets. For dx =
    // 3 on a 100-pixel row, source columns 0..96 go to 3..99 and columns 0..2 keep their old
    // pixels.
    const int n = w - std::abs(dx), from = std::max(0, -dx), to = std::max(0, dx);
    // Row y takes row y − dy; memmove rather than memcpy because with dy = 0 the source and target
    // are the same row and overlap.
    auto move = [&](int y) {
        std::memmove(reinterpret_cast<uint32_t*>(bits + y * bpl) + to,
                     reinterpret_cast<const uint32_t*>(bits + (y - dy) * bpl) + from, size_t(n) * 4);
    };
    // Moving down goes bottom-up and moving up goes top-down, so each source row is read before it
    // is overwritten. The rows the move uncovers are not written.
    if (dy > 0)
        for (int y = h - 1; y >= dy; --y)
            move(y);
    else
        for (int y = 0; y < h + dy; ++y)
            move(y);
}

// The residues (of a tile period) whose tile column, resp. row, differs from
// the one `shift` pixels further on.
std::vector<int> changedTileColumns(const QImage& tile, int shift)
{
    const int w = tile.width();
    // The shift reduced into [0, w): for w = 80 and shift = −10, s = 70, so column a is compared
    // with column (a + 70) mod 80.
    const int s = (shift % w + w) % w;
    std::vector<char> changed(size_t(w), 0);
    // A column counts as changed when any of its rows differs from the shifted column; residues
    // come out in ascending order, which periodicRuns needs.
    for (int y = 0; y < tile.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(tile.constScanLine(y));
        for (int a = 0; a < w; ++a)
            changed[size_t(a)] |= row[a] != row[a + s < w ? a + s : a + s - w];
    }
    std::vector<int> out;
    for (int a = 0; a < w; ++a)
        if (changed[size_t(a)])
            out.push_back(a);
    return out;
}

std::vector<int> changedTileRows(const QImage& tile, int shift)
{
    std::vector<int> out;
    const int h = tile.height();
    for (int a = 0; a < h; ++a) {
        // Same reduction as for columns, but whole rows are compared with memcmp over width × 4
        // bytes only, so row padding does not count.
        const int b = ((a + shift) % h + h) % h;
        if (std::memcmp(tile.constScanLine(a), tile.constScanLine(b), size_t(tile.width()) * 4) != 0)
            out.push_back(a);
    }
    return out;
}

// Every view position (0 <= p < extent) whose residue modulo `period` is in
// `residues`, as runs [from, to).
std::vector<std::pair<int, int>> periodicRuns(const std::vector<int>& residues, int period, int extent)
{
    std::vector<std::pair<int, int>> runs;
    // Residues must be ascending: the break leaves a period once one lies past the extent.
    // Neighbouring positions merge, also across a period's end: residues {0, 1, 9}, period 10,
    // extent 25 give [0, 2), [9, 12), [19, 22).
    for (int base = 0; base < extent; base += period)
        for (int r : residues) {
            const int p = base + r;
            if (p >= extent)
                break;
            if (!runs.empty() && runs.back().second == p)
                ++runs.back().second;
            else
                runs.emplace_back(p, p + 1);
        }
    return runs;
}

} // namespace

TColorKey toGray(TColorKey c)
{
    // Averages the channels into the light band 192..255: the sum is at most 765 and 765 / 12 =
    // 63, so black becomes 192 and white 255.
    const int g = (keyRed(c) + keyGreen(c) + keyBlue(c)) / 12 + 192;
    return makeColorKey(uint8_t(g), uint8_t(g), uint8_t(g));
}

TChartRenderer::TChartRenderer(const TEditContext& ctx)
    : stitch_(ctx.Stitch)
    , pattern_(ctx.Pattern)
{
    // Starts with no layers and everything dirty, so the first composeFrame() draws the whole
    // frame.
    resizeLayers();
}

void TChartRenderer::setState(const TViewState& s)
{
    const TViewState old = state_;
    state_ = s;
    // Zoom is held to 2..60 and the view to at least one pixel each way; every decision below
    // compares the old state with this one.
    state_.zoom = std::clamp(s.zoom, 2, 60);
    state_.viewSize = s.viewSize.expandedTo(QSize(1, 1));
    cell_ = SetCellWidthAndHeight(state_.zoom, state_.mode);
    const bool zoomed = old.zoom != state_.zoom || old.mode != state_.mode;
    // Symbol tiles depend on the cell size and on visibility, so the cache is dropped when either
    // changes.
    if (zoomed || old.symbolsVisible != state_.symbolsVisible)
        drawSymbolsLayer();
    // The greyed copies are rebuilt only when highlighting is switched on; while it stays on they
    // are not refreshed here.
    if (old.highlight != state_.highlight && state_.highlight)
        Highlight();
    if (old.viewSize != state_.viewSize)
        resizeLayers();
    // A new scroll position alone moves the composed frame; anything else redraws.
    if (scrollFrame(old))
        return;
    // Any other call, including one with an unchanged state, marks the cached layers invalid and
    // the whole frame dirty; drawGrid also rebuilds the grid tile if its key changed.
    drawBitmapOnImage();
    drawGrid();
    drawBackStitches();
}

void TChartRenderer::resizeLayers()
{
    // A new size makes every cached image useless; dropping them lets each layer, and frame_ via
    // composeFrame, reallocate at the new layer size on next use.
    base_ = quarters_ = back_ = QImage();
    baseValid_ = quartersValid_ = backValid_ = false;
    preview_ = QImage();
    previewRect_ = QRect();
    previewEmpty_ = true;
    frame_ = QImage();
    invalidateAll();
}

const TLayer& TChartRenderer::cellSource() const
{
    const TLayer& h = highlightCells_;
    // The greyed copy is used only when it matches the chart's current size and is not empty, so a
    // chart resized after the last Highlight() falls back to the plain bitmap rather than reading
    // past the copy.
    const bool useHighlight = state_.highlight && h.width() == pattern_.FinalBitmap.width()
        && h.height() == pattern_.FinalBitmap.height() && !h.isEmpty();
    return useHighlight ? h : pattern_.FinalBitmap;
}

const TLayer& TChartRenderer::quarterSource() const
{
    const TLayer& h = highlightQuarters_;
    const bool useHighlight = state_.highlight && h.width() == pattern_.QBitmap.width()
        && h.height() == pattern_.QBitmap.height() && !h.isEmpty();
    return useHighlight ? h : pattern_.QBitmap;
}

// Cells [x0, x1) x [y0, y1) of the chart onto the base layer, each a block of
// its colour.
void TChartRenderer::drawCellBlock(int x0, int y0, int x1, int y1) const
{
    // Cells become view pixels relative to the scroll position: with 10-pixel cells and hScroll 5,
    // cell 7 starts at x = 20.
    const QRect px((x0 - state_.hScroll) * cell_.width, (y0 - state_.vScroll) * cell_.height, (x1 - x0) * cell_.width,
                   (y1 - y0) * cell_.height);
    putCells(base_, px);
}

// Quarters [x0, x1) x [y0, y1) onto the quarter layer; empty quarters transparent.
void TChartRenderer::drawQuarterBlock(int x0, int y0, int x1, int y1) const
{
    // Quarters run at twice the cell resolution, so the quarter scroll is twice the cell scroll;
    // the bottom-right corner of the rectangle is inclusive, hence the −1.
    const int ox = 2 * state_.hScroll, oy = 2 * state_.vScroll;
    const QRect px(QPoint(quarterStart(x0 - ox, cell_.width), quarterStart(y0 - oy, cell_.height)),
                   QPoint(quarterStart(x1 - ox, cell_.width) - 1, quarterStart(y1 - oy, cell_.height) - 1));
    putQuarters(quarters_, px, true);
}

// The view rectangle r of the base: every cell a block of its colour (the
// background colour for empty cells), grey beyond the chart. One line per cell
// row, copied down the row's height.
void TChartRenderer::putCells(QImage& img, const QRect& r) const
{
    const QRect a = r & img.rect();
    if (a.isEmpty())
        return;
    const TColor32 empty = stitch_->BackGroundColor;
    const int cw = cell_.width, ch = cell_.height;
    const TLayer& cells = cellSource();
    const int w = cells.width(), h = cells.height();
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    // One pixel row of the clipped rectangle is built per cell row and then copied to every pixel
    // row of that cell row.
    std::vector<uint32_t> line(size_t(a.width()));
    for (int y = a.top(); y <= a.bottom();) {
        const int cy = state_.vScroll + y / ch;
        // yEnd is the first pixel row of the next cell row or the end of the rectangle: with ch =
        // 10 and y = 25, yEnd = 30 unless the rectangle ends sooner.
        const int yEnd = std::min(a.bottom() + 1, (y / ch + 1) * ch);
        if (cy >= 0 && cy < h) {
            const TCellValue* row = cells.row(cy);
            uint32_t* dst = line.data();
            for (int x = a.left(); x <= a.right();) {
                const int cx = state_.hScroll + x / cw;
                const int xEnd = std::min(a.right() + 1, (x / cw + 1) * cw);
                // Columns left of or beyond the chart get kOutside; pixels are written raw, so img
                // must have a 32-bit format.
                const uint32_t p = (cx >= 0 && cx < w ? cellPixel(row[cx], empty) : kOutside).value();
                std::fill(dst, dst + (xEnd - x), p);
                dst += xEnd - x;
                x = xEnd;
            }
        } else {
            // A cell row above or below the chart is kOutside across its whole width.
            std::fill(line.begin(), line.end(), kOutside.value());
        }
        for (; y < yEnd; ++y)
            std::copy(line.begin(), line.end(), reinterpret_cast<uint32_t*>(bits + y * bpl) + a.left());
    }
}

// The quarter stitches in the view rectangle r, each a quarter-cell block of
// its colour; empty quarters are left alone, or made transparent (clearEmpty).
void TChartRenderer::putQuarters(QImage& img, const QRect& r, bool clearEmpty) const
{
    const QRect a = r & img.rect();
    if (a.isEmpty())
        return;
    // Empty means the empty cell of the background colour; quarters left of the chart are treated
    // as empty too.
    const TCellValue empty = TCellValue::emptyCell(stitch_->BackGroundColor);
    const int cw = cell_.width, ch = cell_.height;
    const TLayer& quarters = quarterSource();
    const int ox = 2 * state_.hScroll, oy = 2 * state_.vScroll;
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    // Quarters left of or above the view's corner have no pixels in it.
    for (int j = std::max(0, 2 * a.top() / ch - 1);; ++j) {
        const int py0 = quarterStart(j, ch), py1 = quarterStart(j + 1, ch);
        const int qy = oy + j;
        // The loops stop at the first quarter starting below, or right of, the rectangle or past
        // the bitmap's last row or column; quarters ending above it are skipped by the y0 >= y1
        // test.
        if (py0 > a.bottom() || qy >= quarters.height())
            break;
        const int y0 = std::max(py0, a.top()), y1 = std::min(py1, a.bottom() + 1);
        if (y0 >= y1 || qy < 0)
            continue;
        const TCellValue* row = quarters.row(qy);
        for (int i = std::max(0, 2 * a.left() / cw - 1);; ++i) {
            const int px0 = quarterStart(i, cw), qx = ox + i;
            if (px0 > a.right() || qx >= quarters.width())
                break;
            const TCellValue v = qx >= 0 ? row[qx] : empty;
            // drawQuarterBlock passes clearEmpty = true because it repaints quarters whose old
            // colour must be erased; full redraws start from a transparent fill or from the
            // frame's cells and pass false.
            if (v == empty && !clearEmpty)
                continue;
            const int x0 = std::max(px0, a.left()), x1 = std::min(quarterStart(i + 1, cw), a.right() + 1);
            if (x0 >= x1)
                continue;
            // Non-empty quarters are written as raw pixel values over whatever their block held.
            const uint32_t p = v == empty ? 0u : Color32(v.key()).value();
            for (int y = y0; y < y1; ++y)
                std::fill_n(reinterpret_cast<uint32_t*>(bits + y * bpl) + x0, x1 - x0, p);
        }
    }
}

void TChartRenderer::drawBitmapOnImage()
{
    // Both cached layers are rebuilt lazily on next use, and the frame is recomposed in full.
    baseValid_ = quartersValid_ = false;
    invalidateAll();
}

const QImage& TChartRenderer::baseBitmap() const
{
    if (!baseValid_) {
        if (base_.size() != layerSize())
            base_ = QImage(layerSize(), QImage::Format_RGB32);
        putCells(base_, base_.rect());
        QPainter p(&base_);
        drawPlaced(p, placeKnots(base_.rect()), base_.rect());
        baseValid_ = true;
    }
    return base_;
}

const QImage& TChartRenderer::quarterLayer() const
{
    if (!quartersValid_) {
        if (quarters_.size() != layerSize())
            quarters_ = QImage(layerSize(), QImage::Format_ARGB32_Premultiplied);
        // Cleared first because putQuarters with clearEmpty false leaves empty quarters untouched.
        quarters_.fill(Qt::transparent);
        putQuarters(quarters_, quarters_.rect(), false);
        quartersValid_ = true;
    }
    return quarters_;
}

const QImage& TChartRenderer::backStitchLayer() const
{
    if (!backValid_) {
        if (back_.size() != layerSize())
            back_ = QImage(layerSize(), QImage::Format_ARGB32_Premultiplied);
        back_.fill(Qt::transparent);
        // With back stitches hidden or absent the layer stays fully transparent.
        if (!backEmpty_) {
            QPainter p(&back_);
            drawPlaced(p, placeStitches(back_.rect()), back_.rect());
        }
        backValid_ = true;
    }
    return back_;
}

QPoint TChartRenderer::nodeToView(const TPoint& node) const
{
    // Nodes lie on a half-cell grid: node x = 8 with 10-pixel cells and hScroll 3 maps to 8 × 10 /
    // 2 − 30 = 10.
    return QPoint(node.x * cell_.width / 2 - cell_.width * state_.hScroll,
                  node.y * cell_.height / 2 - cell_.height * state_.vScroll);
}

// Every knot and stitch in view pixels, with the box it may paint in.
std::vector<TChartRenderer::TPlaced> TChartRenderer::placeKnots(const QRect& area) const
{
    std::vector<TPlaced> out;
    // The radius is half a cell width, and small cells leave no room: with cw = 3, rad = 1 and the
    // box runs from c + 1 to c − 1, so the knot is skipped.
    const int rad = cell_.width / 2;
    for (const TFrenchKnot& k : pattern_.frenchKnotes) {
        const QPoint c = nodeToView(k.Center);
        // The box from (c - r + 2) to (c + r - 1), right and bottom exclusive.
        const QRect box(QPoint(c.x() - rad + 2, c.y() - rad + 2), QPoint(c.x() + rad - 2, c.y() + rad - 2));
        if (box.width() <= 0 || box.height() <= 0)
            continue;
        // reach adds a 2-pixel margin to the box for culling, here and in drawPlaced.
        const QRect reach = box.adjusted(-2, -2, 2, 2);
        if (!reach.intersects(area))
            continue;
        TColorKey color = TColorKey(k.Color);
        // While highlighting, every colour but the drawing colour is greyed, like the cells.
        if (state_.highlight && color != stitch_->drawcolor())
            color = toGray(color);
        // Width 0 marks a knot for drawPlaced.
        out.push_back({reach, box.topLeft(), box.bottomRight(), color, 0});
    }
    return out;
}

std::vector<TChartRenderer::TPlaced> TChartRenderer::placeStitches(const QRect& area) const
{
    std::vector<TPlaced> out;
    if (backEmpty_)
        return out;
    auto add = [&](const TBackStitch& s, TColorKey c, int width) {
        const QPoint a = nodeToView(s.FromPoint), b = nodeToView(s.ToPoint);
        // reach is the segment's bounding box padded by the pen width plus one, enough to hold the
        // round caps.
        const QRect reach = QRect(a, b).normalized().adjusted(-width - 1, -width - 1, width + 1, width + 1);
        if (!reach.intersects(area))
            return;
        TColorKey k = c;
        if (state_.highlight && k != stitch_->drawcolor())
            k = toGray(k);
        out.push_back({reach, a, b, k, width});
    };
    // Back stitches are listed before the stitches of each Rhodes entry, so the 3-pixel Rhodes
    // lines paint over the 5-pixel back stitches.
    for (const TBackStitch& b : pattern_.BackStitches)
        add(b, b.Color, 5);
    for (const TRhode& rh : pattern_.Rhodes)
        for (const TBackStitch& s : rh.stitches)
            add(s, rh.color, 3);
    return out;
}

// Knots (solid discs) or stitches (lines of their width with round ends), in
// list order, that reach into the view rectangle r; the painter clips to r.
void TChartRenderer::drawPlaced(QPainter& p, const std::vector<TPlaced>& items, const QRect& r)
{
    // Antialiasing is off, so edges are whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    bool penSet = false;
    TColorKey lastColor;
    int lastWidth = 0;
    for (const TPlaced& it : items) {
        if (!it.reach.intersects(r))
            continue;
        // Pen and brush change only when colour or width differs from the previous item, so a run
        // of same-coloured items costs one state change.
        if (!penSet || it.color != lastColor || it.width != lastWidth) {
            if (it.width == 0) {
                p.setPen(qColorOf(it.color));
                p.setBrush(qColorOf(it.color));
            } else {
                p.setPen(QPen(qColorOf(it.color), it.width, Qt::SolidLine, Qt::RoundCap));
            }
            penSet = true;
            lastColor = it.color;
            lastWidth = it.width;
        }
        if (it.width == 0)
            p.drawEllipse(QRect(it.a, it.b).adjusted(0, 0, -1, -1));
        else
            p.drawLine(it.a, it.b);
    }
}

void TChartRenderer::updateCells(const QRect& cells)
{
    // Cells at least partly visible: the view's size in cells plus one for the partial cell at
    // each far edge.
    const QRect visible(state_.hScroll, state_.vScroll, state_.viewSize.width() / cell_.width + 1,
                        state_.viewSize.height() / cell_.height + 1);
    const QRect r = cells.intersected(visible).intersected(QRect(0, 0, pattern_.width(), pattern_.height()));
    const int cw = cell_.width, ch = cell_.height;
    if (!r.isEmpty()) {
        // The base layer is patched only when it is already valid; an invalid one is rebuilt whole
        // on next use anyway.
        if (baseValid_)
            drawCellBlock(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        // A symbol may reach a little beyond its cell.
        invalidate(
            QRect((r.left() - state_.hScroll) * cw, (r.top() - state_.vScroll) * ch, r.width() * cw, r.height() * ch)
                .adjusted(-cw, -ch, cw, ch));
    }
    // Without symbols or cached tiles there is nothing to patch: tiles not yet built are rendered
    // from the current chart when first drawn.
    if (!symbolsShown() || tiles_.empty())
        return;
    // Symbols of the changed cells, in the tiles already drawn.
    const TColor32 empty = stitch_->BackGroundColor;
    for (auto& [key, tile] : tiles_) {
        // The cells one tile may show, in chart cells: its first cell and two more in each
        // direction for cells cut by the tile's edges.
        const QRect tileCells(key.first * kSymbolTile / cw, key.second * kSymbolTile / ch, kSymbolTile / cw + 2,
                              kSymbolTile / ch + 2);
        const QRect hit = cells.intersected(tileCells);
        if (hit.isEmpty())
            continue;
        QPainter p(&tile);
        // The painter works in chart pixels, as in renderSymbolTile, by moving the origin to the
        // tile's corner.
        p.translate(-key.first * kSymbolTile, -key.second * kSymbolTile);
        for (int y = hit.top(); y <= hit.bottom(); ++y)
            for (int x = hit.left(); x <= hit.right(); ++x) {
                if (!pattern_.FinalBitmap.contains(x, y))
                    continue;
                // Each changed cell is first cleared to transparent with Source composition, which
                // SourceOver could not do, and then its new symbol is drawn.
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(x * cw, y * ch, cw, ch, Qt::transparent);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                const TCellValue v = pattern_.FinalBitmap.pixel(x, y);
                const TColorInfo* info = v.isEmpty(empty) ? nullptr : stitch_->Colors.find(v.key());
                // Only colours whose character index lies within the character set get a symbol,
                // the character at charID + 1.
                if (info && info->charID >= 0 && info->charID < stitch_->chars->count())
                    DrawSymbol(p, x, y, cw, ch, v.key(), QString(QChar(stitch_->chars->SafeGetChar(info->charID + 1))),
                               stitch_->chars->FontSettings());
            }
    }
}

void TChartRenderer::updateQuarters(const QRect& quarters)
{
    // Quarters are clipped only to the quarter bitmap; invalidate() clips the resulting pixel
    // rectangle to the layer.
    const QRect r = quarters.intersected(QRect(0, 0, pattern_.QBitmap.width(), pattern_.QBitmap.height()));
    if (!r.isEmpty()) {
        if (quartersValid_)
            drawQuarterBlock(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        const int ox = 2 * state_.hScroll, oy = 2 * state_.vScroll;
        invalidate(QRect(QPoint(quarterStart(r.left() - ox, cell_.width), quarterStart(r.top() - oy, cell_.height)),
                         QPoint(quarterStart(r.right() + 1 - ox, cell_.width),
                                quarterStart(r.bottom() + 1 - oy, cell_.height))));
    }
    // Above zoom 15 tiles also hold quarter symbols, which are not patched one by one, so every
    // tile is dropped and the whole frame redrawn.
    if (symbolsShown() && state_.zoom > 15) {
        tiles_.clear(); // quarter symbols are rare: draw their tiles again
        invalidateAll();
    }
}

void TChartRenderer::drawGrid()
{
    // Only a change of grid key or visibility costs a full recompose.
    if (updateGridLayer())
        invalidateAll();
}

bool TChartRenderer::updateGridLayer()
{
    // With no grid shown or an empty chart the grid is dropped; the return says whether there was
    // a grid to erase.
    if (!state_.gridVisible || pattern_.width() == 0) {
        const bool had = !gridSize_.isEmpty();
        gridTile_ = grid_ = QImage();
        gridRuns_.clear();
        gridSize_ = QSize();
        gridKey_ = {};
        return had;
    }
    const int cw = cell_.width, ch = cell_.height;
    // The tile starts at the view's corner, so only the size depends on scrolling.
    const TGridKey key{cw,
                       ch,
                       std::min((pattern_.width() - state_.hScroll) * cw, state_.viewSize.width()),
                       std::min((pattern_.height() - state_.vScroll) * ch, state_.viewSize.height()),
                       stitch_->GridLinesColor(),
                       stitch_->Grid10LineColor()};
    // The extent is where the chart ends in the view or the view's edge, whichever is nearer: with
    // 10-pixel cells, a 50-cell chart, hScroll 12 and a 400-pixel view it is min(380, 400) = 380.
    if (key == gridKey_ && !gridTile_.isNull())
        return false;
    // When only the extent changed the tile is kept; the caller still gets true because the grid
    // image must be rebuilt at the new size.
    const bool sameTile = !gridTile_.isNull() && key.cw == gridKey_.cw && key.ch == gridKey_.ch
        && key.lines == gridKey_.lines && key.tenth == gridKey_.tenth;
    gridKey_ = key;
    gridValid_ = false;
    gridSize_ = key.w > 0 && key.h > 0 ? QSize(key.w, key.h) : QSize();
    if (sameTile)
        return true;
    // The tile covers 10 × 10 cells: thin lines on cell boundaries 1..9 and tenth lines along its
    // top and left edges, so tenth lines repeat every ten cells from the view's corner.
    QImage tile(10 * cw, 10 * ch, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        // A grid colour of 0 stays invisible, as the layer shows nothing where it holds 0.
        if (stitch_->GridLinesColor() != TColorKey(0)) {
            p.setPen(qColorOf(stitch_->GridLinesColor()));
            for (int i = 1; i <= 9; ++i) {
                p.drawLine(i * cw, 0, i * cw, tile.height() - 1);
                p.drawLine(0, i * ch, tile.width() - 1, i * ch);
            }
        }
        if (stitch_->Grid10LineColor() != TColorKey(0)) {
            p.setPen(qColorOf(stitch_->Grid10LineColor()));
            p.drawLine(0, 0, 0, tile.height() - 1);
            p.drawLine(0, 0, tile.width() - 1, 0);
        }
    }
    // The line pixels of each tile row, as runs. Lines of opaque colours: the
    // frame takes them by a plain copy.
    gridOpaque_ = true;
    // Runs of non-zero pixels per tile row: with cw = 8 and both colours set, a row without a
    // horizontal line has one-pixel runs at x = 0, 8, ..., 72, and a row with one has the single
    // run [0, 80).
    gridRuns_.assign(size_t(tile.height()), {});
    for (int y = 0; y < tile.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(tile.constScanLine(y));
        for (int x = 0; x < tile.width(); ++x) {
            if (row[x] == 0)
                continue;
            // One line pixel that is not fully opaque makes putGrid paint the grid image instead
            // of copying pixels.
            gridOpaque_ = gridOpaque_ && qAlpha(row[x]) == 255;
            auto& runs = gridRuns_[size_t(y)];
            if (!runs.empty() && runs.back().second == x)
                ++runs.back().second;
            else
                runs.emplace_back(x, x + 1);
        }
    }
    gridTile_ = tile;
    return true;
}

const QImage& TChartRenderer::gridLayer() const
{
    if (!gridValid_) {
        // Rebuilt whenever updateGridLayer cleared gridValid_; an empty extent leaves it null.
        grid_ = QImage();
        if (!gridSize_.isEmpty()) {
            // The tile repeated from the view's corner, as far as the chart reaches.
            grid_ = QImage(gridSize_, QImage::Format_ARGB32_Premultiplied);
            grid_.fill(Qt::transparent);
            QPainter p(&grid_);
            p.drawTiledPixmap(grid_.rect(), QPixmap::fromImage(gridTile_));
        }
        gridValid_ = true;
    }
    return grid_;
}

// The grid over the view rectangle r: its line pixels replace what is below.
void TChartRenderer::putGrid(QPainter& p, const QRect& r)
{
    // The grid covers only the view from its corner to the chart's end.
    const QRect a = r & QRect(QPoint(0, 0), gridSize_);
    if (a.isEmpty())
        return;
    // Translucent lines must blend, so they are painted from the grid image clipped to a; the clip
    // goes back to r for the layers after it.
    if (!gridOpaque_) {
        p.setClipRect(a);
        p.drawImage(0, 0, gridLayer());
        p.setClipRect(r);
        return;
    }
    // Opaque lines are copied raw into frame_: row y uses tile row y % th because the tile starts
    // at the view's corner, and each run repeats every tile width.
    const int tw = gridTile_.width(), th = gridTile_.height();
    uchar* to = frame_.bits();
    const qsizetype toBpl = frame_.bytesPerLine();
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const auto& runs = gridRuns_[size_t(y % th)];
        if (runs.empty())
            continue;
        const auto* src = reinterpret_cast<const uint32_t*>(gridTile_.constScanLine(y % th));
        auto* dst = reinterpret_cast<uint32_t*>(to + y * toBpl);
        // base is a.left() rounded down to a tile period: a.left() = 130 with tw = 80 gives base
        // 80, then 160.
        for (int base = a.left() - a.left() % tw; base <= a.right(); base += tw)
            for (const auto& [from, until] : runs) {
                const int x0 = std::max(base + from, a.left()), x1 = std::min(base + until, a.right() + 1);
                for (int x = x0; x < x1; ++x)
                    dst[x] = src[x - base];
            }
    }
}

// The symbol tiles over the view rectangle r; the painter clips to r.
void TChartRenderer::drawSymbols(QPainter& p, const QRect& r)
{
    if (!symbolsShown())
        return;
    // Tiles of the whole chart at this zoom, placed by the scroll position.
    const int ox = state_.hScroll * cell_.width, oy = state_.vScroll * cell_.height;
    // r moved into chart pixels; tiles are numbered from the chart's top-left, tile (tx, ty)
    // starting at chart pixel (tx, ty) × kSymbolTile.
    const QRect need = r.translated(ox, oy);
    for (int ty = std::max(0, need.top() / kSymbolTile); ty <= need.bottom() / kSymbolTile; ++ty)
        for (int tx = std::max(0, need.left() / kSymbolTile); tx <= need.right() / kSymbolTile; ++tx) {
            // Tiles wholly past the chart's right or bottom edge are skipped and never built.
            if (tx * kSymbolTile >= pattern_.width() * cell_.width
                || ty * kSymbolTile >= pattern_.height() * cell_.height)
                continue;
            p.drawImage(tx * kSymbolTile - ox, ty * kSymbolTile - oy, symbolTile(tx, ty));
        }
}

void TChartRenderer::drawSymbolsLayer()
{
    tiles_.clear();
    invalidateAll();
}

QImage TChartRenderer::renderSymbolTile(int tx, int ty) const
{
    // A transparent tile, so only symbol pixels cover the layers below in the frame.
    QImage tile(kSymbolTile, kSymbolTile, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const int cw = cell_.width, ch = cell_.height;
    const TColor32 empty = stitch_->BackGroundColor;
    const TCharacters& chars = *stitch_->chars;
    QPainter p(&tile);
    p.translate(-tx * kSymbolTile, -ty * kSymbolTile);
    auto symbolOf = [&](TColorKey v) -> QString {
        const TColorInfo* info = stitch_->Colors.find(v);
        if (!info || info->charID < 0 || info->charID >= chars.count())
            return QString();
        return QString(QChar(chars.SafeGetChar(info->charID + 1)));
    };
    // Cells that may draw into the tile: from the first cell it touches to one past the last,
    // clamped to the chart.
    const int x0 = std::max(0, tx * kSymbolTile / cw),
              x1 = std::min(pattern_.width(), ((tx + 1) * kSymbolTile) / cw + 1);
    const int y0 = std::max(0, ty * kSymbolTile / ch),
              y1 = std::min(pattern_.height(), ((ty + 1) * kSymbolTile) / ch + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TCellValue v = pattern_.FinalBitmap.pixel(x, y);
            if (v.isEmpty(empty))
                continue;
            const QString s = symbolOf(v.key());
            if (!s.isEmpty())
                DrawSymbol(p, x, y, cw, ch, v.key(), s, chars.FontSettings());
        }
    // Above zoom 15 quarter stitches get their own symbols at half the cell size, placed by
    // quarter coordinates.
    if (state_.zoom > 15) {
        for (int qy = 2 * y0; qy < std::min(2 * y1, pattern_.QBitmap.height()); ++qy)
            for (int qx = 2 * x0; qx < std::min(2 * x1, pattern_.QBitmap.width()); ++qx) {
                const TCellValue v = pattern_.QBitmap.pixel(qx, qy);
                if (v.isEmpty(empty))
                    continue;
                const QString s = symbolOf(v.key());
                if (!s.isEmpty())
                    DrawSymbol(p, qx, qy, cw / 2, ch / 2, v.key(), s, chars.FontSettings());
            }
    }
    return tile;
}

const QImage& TChartRenderer::symbolTile(int tx, int ty)
{
    // A tile is rendered once and reused until a change drops the cache or composeFrame trims it.
    auto it = tiles_.find({tx, ty});
    if (it != tiles_.end())
        return it->second;
    return tiles_.emplace(std::make_pair(tx, ty), renderSymbolTile(tx, ty)).first->second;
}

void TChartRenderer::drawBackStitches()
{
    const bool wasEmpty = backEmpty_;
    backEmpty_ = !state_.backStitchesVisible || (pattern_.BackStitches.empty() && pattern_.Rhodes.empty());
    backValid_ = false;
    // The frame needs recomposing unless back stitches were absent before and still are.
    if (!(wasEmpty && backEmpty_))
        invalidateAll();
}

void TChartRenderer::Highlight()
{
    const TColor32 empty = stitch_->BackGroundColor;
    const TCellValue keep = stitch_->drawcolor();
    // Each copy starts as the plain bitmap; non-empty cells other than the drawing colour become
    // their toGray colour.
    auto wash = [&](const TLayer& from, TLayer& to) {
        to = from;
        for (int y = 0; y < to.height(); ++y) {
            TCellValue* row = to.row(y);
            for (int x = 0; x < to.width(); ++x)
                if (!row[x].isEmpty(empty) && row[x] != keep)
                    row[x] = toGray(row[x].key());
        }
    };
    wash(pattern_.FinalBitmap, highlightCells_);
    wash(pattern_.QBitmap, highlightQuarters_);
    // The copies are refreshed even with highlighting off, but the frame is redrawn only when they
    // are in use.
    if (state_.highlight) {
        drawBitmapOnImage();
        drawBackStitches();
    }
}

void TChartRenderer::setPreviewCells(const std::vector<TPoint>& cells, TColorKey color)
{
    // The preview is its own layer drawn over the frame in paint(), so changing it never dirties
    // the frame; it shows at the next paint().
    clearPreview();
    previewEmpty_ = cells.empty();
    if (previewEmpty_)
        return;
    // The image is allocated once per layer size and kept transparent outside the last preview by
    // clearPreview().
    if (preview_.size() != layerSize()) {
        preview_ = QImage(layerSize(), QImage::Format_ARGB32_Premultiplied);
        preview_.fill(Qt::transparent);
    }
    QPainter p(&preview_);
    QRect box;
    for (const TPoint& c : cells) {
        const QRect cell(cell_.width * (c.x - state_.hScroll), cell_.height * (c.y - state_.vScroll), cell_.width,
                         cell_.height);
        p.fillRect(cell, qColorOf(color));
        box |= cell;
    }
    // previewRect_ bounds what was drawn, clipped to the image, so paint() and the next clear
    // touch only that area.
    previewRect_ = box & preview_.rect();
}

void TChartRenderer::setPreviewSegments(const std::vector<TBackStitch>& segments, int penWidth, TColorKey color)
{
    clearPreview();
    previewEmpty_ = segments.empty();
    if (previewEmpty_)
        return;
    if (preview_.size() != layerSize()) {
        preview_ = QImage(layerSize(), QImage::Format_ARGB32_Premultiplied);
        preview_.fill(Qt::transparent);
    }
    QPainter p(&preview_);
    p.setPen(QPen(qColorOf(color), penWidth, Qt::SolidLine, Qt::RoundCap));
    QRect box;
    // m is the pen width (at least 1) plus 2 pixels, so the bounding box includes the round caps.
    const int m = std::max(penWidth, 1) + 2;
    for (const TBackStitch& s : segments) {
        const QPoint a = nodeToView(s.FromPoint), b = nodeToView(s.ToPoint);
        p.drawLine(a, b);
        box |= QRect(a, b).normalized().adjusted(-m, -m, m, m);
    }
    previewRect_ = box & preview_.rect();
}

void TChartRenderer::clearPreview()
{
    // Only where the last preview drew.
    const QRect r = previewRect_ & preview_.rect();
    // Zeroes the last preview's box with raw 32-bit writes, which the preview image's format
    // allows.
    for (int y = r.top(); y <= r.bottom() && !r.isEmpty(); ++y)
        std::fill_n(pixelRow(preview_, y) + r.left(), r.width(), 0u);
    previewRect_ = QRect();
    previewEmpty_ = true;
}

void TChartRenderer::setGhost(const QImage& picture, int weight)
{
    // Weight is an opacity 0..255; a null picture removes the ghost.
    ghostWeight_ = std::clamp(weight, 0, 255);
    if (picture.isNull()) {
        ghost_ = QImage();
        return;
    }
    // Pixels of the background colour show nothing.
    ghost_ = picture.convertToFormat(QImage::Format_ARGB32);
    // Pixels are compared on colour alone: OR-ing full alpha into both sides ignores the alpha
    // byte, so a background-coloured pixel of any alpha becomes fully transparent.
    const uint32_t empty = stitch_->BackGroundColor.value() | 0xFF000000u;
    for (int y = 0; y < ghost_.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(ghost_.scanLine(y));
        for (int x = 0; x < ghost_.width(); ++x)
            if ((row[x] | 0xFF000000u) == empty)
                row[x] = 0;
    }
}

void TChartRenderer::invalidate(const QRect& viewRect)
{
    // Once everything is dirty, single rectangles add nothing.
    if (allDirty_)
        return;
    const QRect r = viewRect & QRect(QPoint(0, 0), layerSize());
    if (r.isEmpty())
        return;
    dirty_.push_back(r);
    // More than 256 pending rectangles collapse into one full redraw, which bounds both the list
    // and the per-rectangle cost.
    if (dirty_.size() > 256)
        invalidateAll();
}

void TChartRenderer::invalidateAll()
{
    allDirty_ = true;
    dirty_.clear();
}

void TChartRenderer::composeFrame()
{
    if (frame_.size() != layerSize()) {
        // Opaque: copied out as it is, and every layer above the base leaves it opaque.
        frame_ = QImage(layerSize(), QImage::Format_RGB32);
        allDirty_ = true;
    }
    // A full redraw becomes one rectangle covering the frame.
    if (allDirty_)
        dirty_.assign(1, frame_.rect());
    allDirty_ = false;
    if (dirty_.empty())
        return;
    std::vector<QRect> rects;
    rects.swap(dirty_);
    // area is the union of all dirty rectangles; knots and stitches are placed once for it and
    // culled per rectangle in drawPlaced.
    QRect area;
    for (QRect& r : rects) {
        r &= frame_.rect();
        area |= r;
    }
    const std::vector<TPlaced> knots = placeKnots(area), stitches = placeStitches(area);
    frame_.bits(); // not shared while painted on
    QPainter p(&frame_);
    for (const QRect& r : rects)
        composeRect(p, r, knots, stitches);
    p.end();
    // Keep memory bounded when a large chart is scrolled through at a high zoom.
    if (tiles_.size() > 64)
        tiles_.clear();
}

// Every layer of the frame over the view rectangle r, from the bottom up: the
// base is opaque, so nothing of the frame's old pixels remains.
void TChartRenderer::composeRect(QPainter& p, const QRect& r, const std::vector<TPlaced>& knots,
                                 const std::vector<TPlaced>& stitches)
{
    if (r.isEmpty())
        return;
    putCells(frame_, r);
    // putCells has made every pixel of r opaque, so nothing old shows through. The clip keeps
    // painted layers inside r; quarters come after knots and stitches and hide them in their
    // blocks, and grid and symbols end on top.
    p.setClipRect(r);
    drawPlaced(p, knots, r);
    drawPlaced(p, stitches, r);
    putQuarters(frame_, r, false);
    putGrid(p, r);
    drawSymbols(p, r);
}

// A scroll by whole cells moves the frame's pixels with the chart; what the move
// uncovers is composed, and so are the grid lines, which stay with the view:
// where the tenth lines were and where they are now.
bool TChartRenderer::scrollFrame(const TViewState& old)
{
    const TViewState& s = state_;
    // Only a pure scroll qualifies: any change of zoom, mode, size or visibility would make the
    // shifted pixels wrong.
    if (old.zoom != s.zoom || old.mode != s.mode || old.viewSize != s.viewSize || old.gridVisible != s.gridVisible
        || old.symbolsVisible != s.symbolsVisible || old.backStitchesVisible != s.backStitchesVisible
        || old.highlight != s.highlight)
        return false;
    const int dh = s.hScroll - old.hScroll, dv = s.vScroll - old.vScroll;
    if (dh == 0 && dv == 0)
        return false; // a plain redraw
    const bool backEmpty = !s.backStitchesVisible || (pattern_.BackStitches.empty() && pattern_.Rhodes.empty());
    const QRect all(QPoint(0, 0), layerSize());
    const int dx = dh * cell_.width, dy = dv * cell_.height;
    // A pending full redraw, a missing or resized frame, back stitches appearing or vanishing, or
    // a move as large as the view: shifting saves nothing, so the caller redraws.
    if (backEmpty != backEmpty_ || allDirty_ || frame_.size() != all.size() || std::abs(dx) >= all.width()
        || std::abs(dy) >= all.height())
        return false;
    const TGridKey oldKey = gridKey_;
    const QSize oldGrid = gridSize_.isEmpty() ? QSize(0, 0) : gridSize_;
    // The grid extent can change with the scroll and updateGridLayer records the new one; a
    // changed tile would leave every grid pixel stale.
    updateGridLayer();
    if (oldKey.cw != gridKey_.cw || oldKey.ch != gridKey_.ch || oldKey.lines != gridKey_.lines
        || oldKey.tenth != gridKey_.tenth)
        return false; // not the same grid: a full redraw
    // The lazily kept layers are in view coordinates, so any scroll makes them stale.
    baseValid_ = quartersValid_ = backValid_ = false;

    // Scrolling right by dh cells moves the content left: with 10-pixel cells, dh = 2 shifts the
    // frame 20 pixels left and leaves a 20-pixel strip at the right to compose.
    shiftPixels(frame_, -dx, -dy);
    std::vector<QRect> dirty;
    dirty.swap(dirty_);
    // Rectangles still waiting to be composed move with the content they mark.
    for (const QRect& r : dirty)
        invalidate(r.translated(-dx, -dy));
    // Uncovered.
    if (dx > 0)
        invalidate(QRect(all.width() - dx, 0, dx, all.height()));
    else if (dx < 0)
        invalidate(QRect(0, 0, -dx, all.height()));
    if (dy > 0)
        invalidate(QRect(0, all.height() - dy, all.width(), dy));
    else if (dy < 0)
        invalidate(QRect(0, 0, all.width(), -dy));
    if (!gridTile_.isNull()) {
        // The grid's edge, where it is the chart's: the band between the old
        // edge (moved) and the new one.
        const QSize newGrid = gridSize_.isEmpty() ? QSize(0, 0) : gridSize_;
        // Example: 10-pixel cells, a 50-cell chart, a 400-pixel view and hScroll 9 → 11: the old
        // extent 400 moves to 380, the new one is 390, so the band [380, 390) is recomposed.
        const int x0 = oldGrid.width() - dx, x1 = newGrid.width();
        if (x0 != x1)
            invalidate(QRect(std::min(x0, x1), 0, std::abs(x1 - x0), all.height()));
        const int y0 = oldGrid.height() - dy, y1 = newGrid.height();
        if (y0 != y1)
            invalidate(QRect(0, std::min(y0, y1), all.width(), std::abs(y1 - y0)));
        // Inside both: the columns and rows of the tile that the move changes.
        const int tw = gridTile_.width(), th = gridTile_.height();
        std::vector<std::pair<int, int>> columns, rows;
        // inside is where both the moved old grid and the new grid lie; there only tile columns
        // and rows that differ from their shifted counterparts can be wrong.
        const QRect inside(0, 0, std::min(oldGrid.width() - dx, newGrid.width()),
                           std::min(oldGrid.height() - dy, newGrid.height()));
        // A move by a whole tile period lands every grid pixel on an identical one. With 10-pixel
        // cells a one-cell move changes only columns 0 and 90 of each 100-pixel period, where
        // tenth and thin lines trade places, if their colours differ.
        if (dx % tw != 0)
            columns = periodicRuns(changedTileColumns(gridTile_, dx), tw, inside.width());
        if (dy % th != 0)
            rows = periodicRuns(changedTileRows(gridTile_, dy), th, inside.height());
        if (!inside.isEmpty())
            fixGridLines(columns, rows, inside);
    }
    return true;
}

// After a scroll step, the grid lines whose colour changed, inside the grid:
// where the grid is opaque, nothing below it shows, so the frame takes the
// symbol pixel above it, or the grid pixel where the symbol tile is clear. Runs
// where that does not hold (a grid colour of 0, pixels that are not fully
// opaque or clear) are composed anew. Row by row, to stay in the cache.
void TChartRenderer::fixGridLines(const std::vector<std::pair<int, int>>& columns,
                                  const std::vector<std::pair<int, int>>& rows, const QRect& inside)
{
    // Runs that cannot be fixed in place are remembered and recomposed whole at the end.
    std::vector<char> columnFailed(columns.size()), rowFailed(rows.size());
    // The symbol tiles over the view, by tile column and row.
    const bool symbols = symbolsShown();
    const int ox = state_.hScroll * cell_.width, oy = state_.vScroll * cell_.height;
    const int chartW = pattern_.width() * cell_.width, chartH = pattern_.height() * cell_.height;
    // The symbol tiles under inside, in chart pixels, collected once; entries past the chart are
    // null.
    const int tx0 = ox / kSymbolTile, ty0 = oy / kSymbolTile;
    const int tx1 = (ox + inside.right()) / kSymbolTile, ty1 = (oy + inside.bottom()) / kSymbolTile;
    std::vector<const QImage*> tiles;
    if (symbols)
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx)
                tiles.push_back(tx * kSymbolTile < chartW && ty * kSymbolTile < chartH ? &symbolTile(tx, ty) : nullptr);
    const int tilesAcross = tx1 - tx0 + 1;
    // For the current pixel row, a pointer into each tile column's scan line, or null.
    std::vector<const uint32_t*> tileRow(static_cast<size_t>(tilesAcross));

    const int tw = gridTile_.width(), th = gridTile_.height();
    uchar* frameBits = frame_.bits();
    const qsizetype frameBpl = frame_.bytesPerLine();
    size_t ri = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // The grid tile starts at the view's corner, so view row y reads tile row y % th, as in
        // putGrid.
        const auto* g = reinterpret_cast<const uint32_t*>(gridTile_.constScanLine(y % th));
        auto* f = reinterpret_cast<uint32_t*>(frameBits + y * frameBpl);
        if (symbols) {
            const int cy = y + oy;
            for (int i = 0; i < tilesAcross; ++i) {
                const QImage* t = tiles[size_t((cy / kSymbolTile - ty0) * tilesAcross + i)];
                tileRow[size_t(i)]
                    = t ? reinterpret_cast<const uint32_t*>(t->constScanLine(cy % kSymbolTile)) : nullptr;
            }
        }
        // Works only where the grid pixel is opaque: the result is the symbol pixel if it is
        // opaque, or the grid pixel where the symbol tile is clear; a partly transparent symbol
        // pixel would need blending, so it fails.
        auto fix = [&](int x) {
            const uint32_t gv = g[x % tw];
            if (qAlpha(gv) != 255)
                return false;
            uint32_t sv = 0;
            if (symbols) {
                const int cx = x + ox;
                const uint32_t* t = tileRow[size_t(cx / kSymbolTile - tx0)];
                sv = t ? t[cx % kSymbolTile] : 0;
            }
            if (sv == 0)
                f[x] = gv;
            else if (qAlpha(sv) == 255)
                f[x] = sv;
            else
                return false;
            return true;
        };
        // rows is ascending, so one index walks it as y grows; a y inside a changed row gets the
        // whole row fixed and skips the column pass.
        while (ri < rows.size() && rows[ri].second <= y)
            ++ri;
        if (ri < rows.size() && rows[ri].first <= y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (!fix(x))
                    rowFailed[ri] = 1;
            continue;
        }
        for (size_t k = 0; k < columns.size(); ++k)
            for (int x = columns[k].first; x < columns[k].second; ++x)
                if (!fix(x))
                    columnFailed[k] = 1;
    }
    // Each failed run is recomposed across the whole height or width of inside.
    for (size_t k = 0; k < columns.size(); ++k)
        if (columnFailed[k])
            invalidate(QRect(columns[k].first, inside.top(), columns[k].second - columns[k].first, inside.height()));
    for (size_t k = 0; k < rows.size(); ++k)
        if (rowFailed[k])
            invalidate(QRect(inside.left(), rows[k].first, inside.width(), rows[k].second - rows[k].first));
}

void TChartRenderer::paint(QPainter& p, const QRect& exposed)
{
    // Brings the frame up to date first; the preview and ghost are drawn on top at every paint and
    // never stored in it.
    composeFrame();
    p.save();
    p.setClipRect(exposed);
    p.drawImage(0, 0, frame_);
    // The preview is drawn only where it has pixels inside the exposed area.
    const QRect previewArea = previewEmpty_ ? QRect() : previewRect_ & exposed;
    if (!previewArea.isEmpty()) {
        p.setClipRect(previewArea);
        p.drawImage(0, 0, preview_);
        p.setClipRect(exposed);
    }
    if (!ghost_.isNull() && ghostWeight_ > 0) {
        const QRectF chartPixels(0, 0, pattern_.width() * cell_.width, pattern_.height() * cell_.height);
        // The picture is stretched over the whole chart and scrolled with it; only the visible
        // part's source rectangle is drawn. A 200-pixel picture on a 50-cell chart of 8-pixel
        // cells gives sx = 0.5; at hScroll 10 the target starts at −80, so view x = 0 reads
        // picture x = 40.
        const double sx = ghost_.width() / chartPixels.width(), sy = ghost_.height() / chartPixels.height();
        const QRectF target(-state_.hScroll * cell_.width, -state_.vScroll * cell_.height, chartPixels.width(),
                            chartPixels.height());
        // Weight 255 draws the picture opaque; lower values blend it over the frame.
        p.setOpacity(ghostWeight_ / 255.0);
        const QRectF visible = target.intersected(QRectF(QPointF(0, 0), QSizeF(state_.viewSize)));
        const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                            visible.width() * sx, visible.height() * sy);
        p.drawImage(visible, ghost_, source);
        p.setOpacity(1.0);
    }
    p.restore();
}

QImage TChartRenderer::frame()
{
    // A standalone image of the view, made through the same paint() path with the whole view
    // exposed.
    QImage out(state_.viewSize, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    paint(p, QRect(QPoint(0, 0), state_.viewSize));
    return out;
}

} // namespace tessaro
