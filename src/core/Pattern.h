#pragma once

#include "ColorTypes.h"
#include "Types.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRect>
#include <cstdint>
#include <future>
#include <type_traits>
#include <vector>

namespace tessaro {

// A dense grid of cell values: a colour key, or the chart's background marker
// (an ARGB value with alpha 0xFF) for an empty cell. The conversion also keeps
// its keys-only pictures in one.
class TLayer {
public:
    TLayer() = default;
    TLayer(int width, int height, TCellValue fill = {}) { setSize(width, height, fill); }

    int width() const { return w_; }
    int height() const { return h_; }
    bool isEmpty() const { return w_ == 0 || h_ == 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    TCellValue pixel(int x, int y) const { return data_[size_t(y) * size_t(w_) + size_t(x)]; }
    void setPixel(int x, int y, TCellValue v) { data_[size_t(y) * size_t(w_) + size_t(x)] = v; }
    // The colour of a cell that is not empty.
    TColorKey cellColor(int x, int y) const { return pixel(x, y).key(); }
    bool isEmptyCell(int x, int y, TColor32 marker) const { return pixel(x, y).isEmpty(marker); }
    TCellValue* row(int y) { return data_.data() + size_t(y) * size_t(w_); }
    const TCellValue* row(int y) const { return data_.data() + size_t(y) * size_t(w_); }
    const std::vector<TCellValue>& values() const { return data_; }

    void fill(TCellValue v) { std::fill(data_.begin(), data_.end(), v); }
    // New size; every value becomes `fill`.
    void setSize(int width, int height, TCellValue fill = {})
    {
        w_ = width > 0 ? width : 0;
        h_ = height > 0 ? height : 0;
        data_.assign(size_t(w_) * size_t(h_), fill);
    }
    bool operator==(const TLayer&) const = default;

private:
    int w_ = 0, h_ = 0;
    std::vector<TCellValue> data_;
};
static_assert(sizeof(TCellValue) == sizeof(uint32_t) && std::is_trivially_copyable_v<TCellValue>);

// The open chart: the full-stitch and quarter-stitch layers and the lists of
// backstitches, French knots and placed Rhodes stitches. Observers (the view,
// the colour panel) learn from its signals what changed.
class TPattern : public QObject {
    Q_OBJECT
public:
    TPattern() = default;

    int width() const { return FinalBitmap.width(); }
    int height() const { return FinalBitmap.height(); }

    // Both layers get the new size (the quarter layer twice each way), every
    // value `fill`.
    void createLayers(int width, int height, TCellValue fill);
    void clearStitchLists();

    TLayer FinalBitmap; // W x H full stitches
    TLayer QBitmap;     // 2W x 2H quarter stitches
    std::vector<TBackStitch> BackStitches;
    std::vector<TFrenchKnot> frenchKnotes;
    std::vector<TRhode> Rhodes;
    std::vector<TColorSymbols> arrColorSymbol;
    // The picture a conversion started from, shown faintly behind the chart
    // (at most 1000 pixels on its larger side; the view stretches it over the
    // whole chart). Null when the chart has none.
    const QImage& GhostBitmap() const { return fGhost; }
    // A new ghost picture (null: none), with its PNG when one is being made.
    void setGhostBitmap(const QImage& picture, std::shared_future<QByteArray> png = {})
    {
        fGhost = picture;
        GhostPngKey = png.valid() ? picture.cacheKey() : 0;
        GhostPng = std::move(png);
        emit ghostChanged();
    }
    // The picture file a conversion made this chart from. Saving writes the ghost
    // picture beside the chart as a PNG, but never over this file: a chart
    // converted from photo.png and saved as photo.tsdp must not replace the photo.
    QString convertedFrom;
    // The ghost picture compressed as PNG ahead of a save (a conversion starts
    // it); used while GhostPngKey is the ghost picture's cache key.
    std::shared_future<QByteArray> GhostPng;
    qint64 GhostPngKey = 0;
    // The colour list shows every colour of the table, or only the used ones.
    bool showAllColors = true;
    TSortMethod arrColorsSortMethod = smPalette;

    // Observers are told here; `notify*` lets an operation that changed many
    // things at once send one message at the end.
    void notifyCellsChanged(const QRect& cells) { emit cellsChanged(cells); }
    void notifyQuartersChanged(const QRect& quarters) { emit quartersChanged(quarters); }
    void notifyStitchesChanged() { emit stitchesChanged(); }
    void notifyColorsChanged() { emit colorsChanged(); }
    void notifyReplaced() { emit patternReplaced(); }
    void notifySymbolsChanged() { emit symbolsChanged(); }

signals:
    void cellsChanged(const QRect& cells);
    void quartersChanged(const QRect& quarters);
    void stitchesChanged();
    void colorsChanged();
    void patternReplaced();
    void symbolsChanged(); // the symbol set or font changed: symbols must be drawn anew
    void ghostChanged();   // a ghost picture came or went

private:
    QImage fGhost;
};

// On-screen cell size for a zoom value: square in stitch mode; in knitting mode
// the height is 0.7 of the width, rounded half to even.
struct TCellSize {
    int width = 1;
    int height = 1;
};
TCellSize SetCellWidthAndHeight(int zoom, TApplicationMode mode);
double getConstKnittingWidth(TApplicationMode mode);
double getConstKnittingHeight(TApplicationMode mode);

} // namespace tessaro
