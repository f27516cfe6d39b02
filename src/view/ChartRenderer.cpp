#include "ChartRenderer.h"

#include "core/Characters.h"
#include "core/Stitch.h"
#include "core/SymbolDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

// A cell value as an ARGB pixel: colour keys become opaque colours, the empty
// marker (already ARGB) stays as it is.
inline uint32_t toPixel(uint32_t value, uint32_t empty)
{
    return value == empty ? value : Color32(value);
}

QColor qColorOf(TColorKey c)
{
    return QColor(keyRed(c), keyGreen(c), keyBlue(c));
}

// Pixel span [from, to) of quarter q along one axis for a cell size.
inline int quarterStart(int q, int cellSize)
{
    return q * cellSize / 2;
}

} // namespace

TColorKey toGray(TColorKey c)
{
    const int g = (keyRed(c) + keyGreen(c) + keyBlue(c)) / 12 + 192;
    return makeColorKey(uint8_t(g), uint8_t(g), uint8_t(g));
}

TChartRenderer::TChartRenderer(const TStitch& stitch, const TPattern& pattern)
    : stitch_(&stitch)
    , pattern_(pattern)
{
    resizeLayers();
}

void TChartRenderer::setState(const TViewState& s)
{
    const TViewState old = state_;
    state_ = s;
    state_.zoom = std::clamp(s.zoom, 2, 60);
    state_.viewSize = s.viewSize.expandedTo(QSize(1, 1));
    cell_ = SetCellWidthAndHeight(state_.zoom, state_.mode);
    const bool zoomed = old.zoom != state_.zoom || old.mode != state_.mode;
    if (zoomed || old.symbolsVisible != state_.symbolsVisible)
        drawSymbolsLayer();
    if (old.highlight != state_.highlight && state_.highlight)
        Highlight();
    if (old.viewSize != state_.viewSize)
        resizeLayers();
    drawBitmapOnImage();
    drawGrid();
    drawBackStitches();
}

void TChartRenderer::resizeLayers()
{
    const QSize s = state_.viewSize + QSize(1, 1);
    base_ = QImage(s, QImage::Format_RGB32); // opaque: composed by a plain copy
    quarters_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
    back_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
    preview_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
    preview_.fill(Qt::transparent);
    back_.fill(Qt::transparent);
    backEmpty_ = previewEmpty_ = true;
}

uint32_t TChartRenderer::cellValue(int x, int y) const
{
    return state_.highlight && !highlightCells_.isEmpty() ? highlightCells_.pixel(x, y)
                                                          : pattern_.FinalBitmap.pixel(x, y);
}

uint32_t TChartRenderer::quarterValue(int x, int y) const
{
    return state_.highlight && !highlightQuarters_.isEmpty() ? highlightQuarters_.pixel(x, y)
                                                             : pattern_.QBitmap.pixel(x, y);
}

// Cells [x0, x1) x [y0, y1) of the chart onto the base bitmap, each a block of
// its colour: one scanline per cell row, copied down the row's height.
void TChartRenderer::drawCellBlock(int x0, int y0, int x1, int y1)
{
    const uint32_t empty = stitch_->BackGroundColor;
    const int cw = cell_.width, ch = cell_.height;
    const int px0 = (x0 - state_.hScroll) * cw;
    const int pw = std::min((x1 - x0) * cw, base_.width() - px0);
    if (pw <= 0)
        return;
    std::vector<uint32_t> line(size_t(x1 - x0) * size_t(cw));
    for (int y = y0; y < y1; ++y) {
        uint32_t* dst = line.data();
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = toPixel(cellValue(x, y), empty);
            std::fill_n(dst, cw, p);
            dst += cw;
        }
        const int py0 = (y - state_.vScroll) * ch;
        for (int py = std::max(py0, 0); py < std::min(py0 + ch, base_.height()); ++py)
            std::memcpy(reinterpret_cast<uint32_t*>(base_.scanLine(py)) + px0, line.data(), size_t(pw) * 4);
    }
}

// Quarters [x0, x1) x [y0, y1) onto the quarter layer; empty quarters transparent.
void TChartRenderer::drawQuarterBlock(int x0, int y0, int x1, int y1)
{
    const uint32_t empty = stitch_->BackGroundColor;
    const int cw = cell_.width, ch = cell_.height;
    const int ox = 2 * state_.hScroll, oy = 2 * state_.vScroll;
    for (int qy = y0; qy < y1; ++qy) {
        const int py0 = quarterStart(qy - oy, ch), py1 = std::min(quarterStart(qy - oy + 1, ch), quarters_.height());
        for (int qx = x0; qx < x1; ++qx) {
            const uint32_t v = quarterValue(qx, qy);
            const uint32_t p = v == empty ? 0u : Color32(v);
            quartersEmpty_ = quartersEmpty_ && p == 0;
            const int px0 = std::max(quarterStart(qx - ox, cw), 0);
            const int px1 = std::min(quarterStart(qx - ox + 1, cw), quarters_.width());
            if (px0 >= px1)
                continue; // off the layer
            for (int py = std::max(py0, 0); py < py1; ++py)
                std::fill_n(reinterpret_cast<uint32_t*>(quarters_.scanLine(py)) + px0, px1 - px0, p);
        }
    }
}

void TChartRenderer::drawBitmapOnImage()
{
    base_.fill(kOutside);
    quarters_.fill(Qt::transparent);
    quartersEmpty_ = true;
    const int w = pattern_.width(), h = pattern_.height();
    const int cols = std::clamp(state_.viewSize.width() / cell_.width + 1, 0, std::max(0, w - state_.hScroll));
    const int rows = std::clamp(state_.viewSize.height() / cell_.height + 1, 0, std::max(0, h - state_.vScroll));
    if (cols > 0 && rows > 0) {
        drawCellBlock(state_.hScroll, state_.vScroll, state_.hScroll + cols, state_.vScroll + rows);
        drawQuarterBlock(2 * state_.hScroll, 2 * state_.vScroll, 2 * (state_.hScroll + cols),
                         2 * (state_.vScroll + rows));
    }
    QPainter p(&base_);
    drawFrenchKnots(p);
}

QPoint TChartRenderer::nodeToView(const TPoint& node) const
{
    return QPoint(node.x * cell_.width / 2 - cell_.width * state_.hScroll,
                  node.y * cell_.height / 2 - cell_.height * state_.vScroll);
}

void TChartRenderer::drawFrenchKnots(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const int r = cell_.width / 2;
    for (const TFrenchKnot& k : pattern_.frenchKnotes) {
        const QPoint c = nodeToView(k.Center);
        TColorKey color = TColorKey(k.Color);
        if (state_.highlight && color != stitch_->drawcolor())
            color = toGray(color);
        p.setPen(qColorOf(color));
        p.setBrush(qColorOf(color));
        // The box from (c - r + 2) to (c + r - 1), right and bottom exclusive.
        const QRect box(QPoint(c.x() - r + 2, c.y() - r + 2), QPoint(c.x() + r - 2, c.y() + r - 2));
        if (box.width() > 0 && box.height() > 0)
            p.drawEllipse(box.adjusted(0, 0, -1, -1));
    }
}

void TChartRenderer::updateCells(const QRect& cells)
{
    const QRect visible(state_.hScroll, state_.vScroll, state_.viewSize.width() / cell_.width + 1,
                        state_.viewSize.height() / cell_.height + 1);
    const QRect r = cells.intersected(visible).intersected(QRect(0, 0, pattern_.width(), pattern_.height()));
    if (!r.isEmpty())
        drawCellBlock(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    if (!symbolsShown() || tiles_.empty())
        return;
    // Symbols of the changed cells, in the tiles already drawn.
    const int cw = cell_.width, ch = cell_.height;
    const uint32_t empty = stitch_->BackGroundColor;
    for (auto& [key, tile] : tiles_) {
        const QRect tileCells(key.first * kSymbolTile / cw, key.second * kSymbolTile / ch, kSymbolTile / cw + 2,
                              kSymbolTile / ch + 2);
        const QRect hit = cells.intersected(tileCells);
        if (hit.isEmpty())
            continue;
        QPainter p(&tile);
        p.translate(-key.first * kSymbolTile, -key.second * kSymbolTile);
        for (int y = hit.top(); y <= hit.bottom(); ++y)
            for (int x = hit.left(); x <= hit.right(); ++x) {
                if (!pattern_.FinalBitmap.contains(x, y))
                    continue;
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(x * cw, y * ch, cw, ch, Qt::transparent);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                const uint32_t v = pattern_.FinalBitmap.pixel(x, y);
                const TColorInfo* info = v == empty ? nullptr : stitch_->Colors.find(v);
                if (info && info->charID >= 0 && info->charID < stitch_->chars->count())
                    DrawSymbol(p, x, y, cw, ch, v, QString(QChar(stitch_->chars->SafeGetChar(info->charID + 1))),
                               stitch_->chars->FontSettings());
            }
    }
}

void TChartRenderer::updateQuarters(const QRect& quarters)
{
    const QRect r = quarters.intersected(QRect(0, 0, pattern_.QBitmap.width(), pattern_.QBitmap.height()));
    if (!r.isEmpty()) {
        const bool wasEmpty = quartersEmpty_;
        quartersEmpty_ = true;
        drawQuarterBlock(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
        quartersEmpty_ = wasEmpty && quartersEmpty_;
    }
    if (symbolsShown() && state_.zoom > 15)
        tiles_.clear(); // quarter symbols are rare: draw their tiles again
}

void TChartRenderer::drawGrid()
{
    if (!state_.gridVisible || pattern_.width() == 0) {
        grid_ = QImage();
        gridKey_ = {};
        return;
    }
    const int cw = cell_.width, ch = cell_.height;
    // The tile starts at the view's corner, so only the size depends on scrolling.
    const TGridKey key{cw,
                       ch,
                       std::min((pattern_.width() - state_.hScroll) * cw, state_.viewSize.width()),
                       std::min((pattern_.height() - state_.vScroll) * ch, state_.viewSize.height()),
                       stitch_->GridLinesColor(),
                       stitch_->Grid10LineColor()};
    if (key == gridKey_ && !grid_.isNull())
        return;
    gridKey_ = key;
    QImage tile(10 * cw, 10 * ch, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        // A grid colour of 0 stays invisible, as the layer shows nothing where it holds 0.
        if (stitch_->GridLinesColor() != 0) {
            p.setPen(qColorOf(stitch_->GridLinesColor()));
            for (int i = 1; i <= 9; ++i) {
                p.drawLine(i * cw, 0, i * cw, tile.height() - 1);
                p.drawLine(0, i * ch, tile.width() - 1, i * ch);
            }
        }
        if (stitch_->Grid10LineColor() != 0) {
            p.setPen(qColorOf(stitch_->Grid10LineColor()));
            p.drawLine(0, 0, 0, tile.height() - 1);
            p.drawLine(0, 0, tile.width() - 1, 0);
        }
    }
    const int w = key.w, h = key.h;
    if (w <= 0 || h <= 0) {
        grid_ = QImage();
        return;
    }
    grid_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    grid_.fill(Qt::transparent);
    QPainter p(&grid_);
    p.drawTiledPixmap(QRect(0, 0, w, h), QPixmap::fromImage(tile));
}

void TChartRenderer::drawSymbolsLayer()
{
    tiles_.clear();
}

QImage TChartRenderer::renderSymbolTile(int tx, int ty) const
{
    QImage tile(kSymbolTile, kSymbolTile, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const int cw = cell_.width, ch = cell_.height;
    const uint32_t empty = stitch_->BackGroundColor;
    const TCharacters& chars = *stitch_->chars;
    QPainter p(&tile);
    p.translate(-tx * kSymbolTile, -ty * kSymbolTile);
    auto symbolOf = [&](uint32_t v) -> QString {
        const TColorInfo* info = stitch_->Colors.find(v);
        if (!info || info->charID < 0 || info->charID >= chars.count())
            return QString();
        return QString(QChar(chars.SafeGetChar(info->charID + 1)));
    };
    const int x0 = std::max(0, tx * kSymbolTile / cw), x1 = std::min(pattern_.width(), ((tx + 1) * kSymbolTile) / cw + 1);
    const int y0 = std::max(0, ty * kSymbolTile / ch), y1 = std::min(pattern_.height(), ((ty + 1) * kSymbolTile) / ch + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t v = pattern_.FinalBitmap.pixel(x, y);
            if (v == empty)
                continue;
            const QString s = symbolOf(v);
            if (!s.isEmpty())
                DrawSymbol(p, x, y, cw, ch, v, s, chars.FontSettings());
        }
    if (state_.zoom > 15) {
        for (int qy = 2 * y0; qy < std::min(2 * y1, pattern_.QBitmap.height()); ++qy)
            for (int qx = 2 * x0; qx < std::min(2 * x1, pattern_.QBitmap.width()); ++qx) {
                const uint32_t v = pattern_.QBitmap.pixel(qx, qy);
                if (v == empty)
                    continue;
                const QString s = symbolOf(v);
                if (!s.isEmpty())
                    DrawSymbol(p, qx, qy, cw / 2, ch / 2, v, s, chars.FontSettings());
            }
    }
    return tile;
}

const QImage& TChartRenderer::symbolTile(int tx, int ty)
{
    auto it = tiles_.find({tx, ty});
    if (it != tiles_.end())
        return it->second;
    return tiles_.emplace(std::make_pair(tx, ty), renderSymbolTile(tx, ty)).first->second;
}

void TChartRenderer::drawBackStitches()
{
    if (!backEmpty_)
        back_.fill(Qt::transparent);
    backEmpty_ = !state_.backStitchesVisible || (pattern_.BackStitches.empty() && pattern_.Rhodes.empty());
    if (backEmpty_)
        return;
    QPainter p(&back_);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto colorOf = [&](int32_t c) {
        TColorKey k = TColorKey(c);
        if (state_.highlight && k != stitch_->drawcolor())
            k = toGray(k);
        return qColorOf(k);
    };
    for (const TBackStitch& b : pattern_.BackStitches) {
        p.setPen(QPen(colorOf(b.Color), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(nodeToView(b.FromPoint), nodeToView(b.ToPoint));
    }
    for (const TRhode& r : pattern_.Rhodes) {
        p.setPen(QPen(colorOf(r.color), 3, Qt::SolidLine, Qt::RoundCap));
        for (const TBackStitch& s : r.stitches)
            p.drawLine(nodeToView(s.FromPoint), nodeToView(s.ToPoint));
    }
}

void TChartRenderer::Highlight()
{
    const uint32_t empty = stitch_->BackGroundColor, keep = stitch_->drawcolor();
    auto wash = [&](const TLayer& from, TLayer& to) {
        to = from;
        for (int y = 0; y < to.height(); ++y) {
            uint32_t* row = to.row(y);
            for (int x = 0; x < to.width(); ++x)
                if (row[x] != empty && row[x] != keep)
                    row[x] = toGray(row[x]);
        }
    };
    wash(pattern_.FinalBitmap, highlightCells_);
    wash(pattern_.QBitmap, highlightQuarters_);
    if (state_.highlight) {
        drawBitmapOnImage();
        drawBackStitches();
    }
}

void TChartRenderer::setPreviewCells(const std::vector<TPoint>& cells, TColorKey color)
{
    preview_.fill(Qt::transparent);
    previewEmpty_ = cells.empty();
    QPainter p(&preview_);
    for (const TPoint& c : cells)
        p.fillRect(cell_.width * (c.x - state_.hScroll), cell_.height * (c.y - state_.vScroll), cell_.width,
                   cell_.height, qColorOf(color));
}

void TChartRenderer::setPreviewSegments(const std::vector<TBackStitch>& segments, int penWidth, TColorKey color)
{
    preview_.fill(Qt::transparent);
    previewEmpty_ = segments.empty();
    QPainter p(&preview_);
    p.setPen(QPen(qColorOf(color), penWidth, Qt::SolidLine, Qt::RoundCap));
    for (const TBackStitch& s : segments)
        p.drawLine(nodeToView(s.FromPoint), nodeToView(s.ToPoint));
}

void TChartRenderer::clearPreview()
{
    preview_.fill(Qt::transparent);
    previewEmpty_ = true;
}

void TChartRenderer::setGhost(const QImage& picture, int weight)
{
    ghostWeight_ = std::clamp(weight, 0, 255);
    if (picture.isNull()) {
        ghost_ = QImage();
        return;
    }
    // Pixels of the background colour show nothing.
    ghost_ = picture.convertToFormat(QImage::Format_ARGB32);
    const uint32_t empty = stitch_->BackGroundColor | 0xFF000000u;
    for (int y = 0; y < ghost_.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(ghost_.scanLine(y));
        for (int x = 0; x < ghost_.width(); ++x)
            if ((row[x] | 0xFF000000u) == empty)
                row[x] = 0;
    }
}

void TChartRenderer::paint(QPainter& p, const QRect& exposed)
{
    p.save();
    p.setClipRect(exposed);
    p.drawImage(0, 0, base_);
    if (!backEmpty_)
        p.drawImage(0, 0, back_);
    if (!quartersEmpty_)
        p.drawImage(0, 0, quarters_);
    if (!grid_.isNull())
        p.drawImage(0, 0, grid_);
    if (symbolsShown()) {
        // Tiles of the whole chart at this zoom, placed by the scroll position.
        const int ox = state_.hScroll * cell_.width, oy = state_.vScroll * cell_.height;
        const QRect need = exposed.translated(ox, oy);
        for (int ty = std::max(0, need.top() / kSymbolTile); ty <= need.bottom() / kSymbolTile; ++ty)
            for (int tx = std::max(0, need.left() / kSymbolTile); tx <= need.right() / kSymbolTile; ++tx) {
                if (tx * kSymbolTile >= pattern_.width() * cell_.width
                    || ty * kSymbolTile >= pattern_.height() * cell_.height)
                    continue;
                p.drawImage(tx * kSymbolTile - ox, ty * kSymbolTile - oy, symbolTile(tx, ty));
            }
        // Keep memory bounded when a large chart is scrolled through at a high zoom.
        if (tiles_.size() > 64)
            tiles_.clear();
    }
    if (!previewEmpty_)
        p.drawImage(0, 0, preview_);
    if (!ghost_.isNull() && ghostWeight_ > 0) {
        const QRectF chartPixels(0, 0, pattern_.width() * cell_.width, pattern_.height() * cell_.height);
        const double sx = ghost_.width() / chartPixels.width(), sy = ghost_.height() / chartPixels.height();
        const QRectF target(-state_.hScroll * cell_.width, -state_.vScroll * cell_.height, chartPixels.width(),
                            chartPixels.height());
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
    QImage out(state_.viewSize, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    paint(p, QRect(QPoint(0, 0), state_.viewSize));
    return out;
}

} // namespace tessaro
