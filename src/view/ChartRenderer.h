#pragma once

#include "core/ColorTypes.h"
#include "core/Pattern.h"
#include "core/Types.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <map>
#include <vector>

class QPainter;

namespace tessaro {

class TStitch;

// What part of the chart the view shows, and how.
struct TViewState {
    int zoom = 4;             // cell width in pixels, 2 to 60
    int hScroll = 0;          // chart column at the view's left edge
    int vScroll = 0;          // chart row at the view's top edge
    QSize viewSize{1, 1};     // the view control in pixels
    TApplicationMode mode = amStitches;
    bool gridVisible = true;
    bool symbolsVisible = false;
    bool backStitchesVisible = false;
    bool highlight = false;   // every colour but the draw colour washed out
};

// The washed-out grey of a colour, used for highlighting: always 192 to 255.
TColorKey toGray(TColorKey c);

// Draws the chart as the view shows it, layer by layer: the base bitmap with
// cells and French knots, quarter stitches, backstitches and Rhodes stitches,
// the grid, the symbols, the tool preview and the ghost picture. Layers are
// transparent where they hold nothing. Only what changed is redrawn: a cell
// edit repaints its cell, scrolling moves the symbols, which are drawn once
// per zoom in tiles.
class TChartRenderer {
public:
    static constexpr TColor32 kOutside = 0xFF7F7F7Fu; // grey around the chart
    static constexpr int kSymbolTile = 512;           // symbol tiles, in pixels

    TChartRenderer(const TStitch& stitch, const TPattern& pattern);

    // Rebinds after a re-initialisation replaced the application state.
    void setStitch(const TStitch& stitch) { stitch_ = &stitch; }

    const TViewState& state() const { return state_; }
    // Applies a new state, redrawing only what it affects.
    void setState(const TViewState& s);

    int cellWidth() const { return cell_.width; }
    int cellHeight() const { return cell_.height; }

    // Full redraw of the base bitmap and the quarter layer.
    void drawBitmapOnImage();
    void drawGrid();
    void drawSymbolsLayer(); // drops the symbol tiles; they are drawn again when shown
    void drawBackStitches();
    // The highlight copies of both layers, for the current draw colour.
    void Highlight();

    // One cell or quarter changed: only its rectangle is redrawn.
    void updateCells(const QRect& cells);
    void updateQuarters(const QRect& quarters);

    // Tool previews: cells in the draw colour, or stitch segments in node units.
    void setPreviewCells(const std::vector<TPoint>& cells, TColorKey color);
    void setPreviewSegments(const std::vector<TBackStitch>& segments, int penWidth, TColorKey color);
    void clearPreview();

    // Ghost picture behind the chart; `weight` 0..255.
    void setGhost(const QImage& picture, int weight);

    // Composes every layer; the painter's origin is the view's top-left corner.
    void paint(QPainter& painter, const QRect& exposed);
    QImage frame();

    // Layers, exposed for tests and the view.
    const QImage& baseBitmap() const { return base_; }
    const QImage& quarterLayer() const { return quarters_; }
    const QImage& backStitchLayer() const { return back_; }
    const QImage& gridLayer() const { return grid_; }
    bool symbolsShown() const { return state_.symbolsVisible && state_.zoom > 7; }
    // The symbol tile at tile column/row (built when first asked for).
    const QImage& symbolTile(int tx, int ty);
    size_t cachedSymbolTiles() const { return tiles_.size(); }

    // View pixel of a node of the half-cell lattice.
    QPoint nodeToView(const TPoint& node) const;

private:
    uint32_t cellValue(int x, int y) const;
    uint32_t quarterValue(int x, int y) const;
    void drawCellBlock(int x0, int y0, int x1, int y1);
    void drawQuarterBlock(int x0, int y0, int x1, int y1);
    void drawFrenchKnots(QPainter& p) const;
    void resizeLayers();
    QImage renderSymbolTile(int tx, int ty) const;

    const TStitch* stitch_;
    const TPattern& pattern_;
    TViewState state_;
    TCellSize cell_{4, 4};
    QImage base_, quarters_, back_, grid_, preview_, ghostScaled_;
    QImage ghost_;
    int ghostWeight_ = 50;
    TLayer highlightCells_, highlightQuarters_;
    std::map<std::pair<int, int>, QImage> tiles_; // symbol tiles of the current zoom
    // Layers that hold nothing are not composed.
    bool quartersEmpty_ = true, backEmpty_ = true, previewEmpty_ = true;
    // What the grid layer was drawn for, so scrolling reuses it.
    struct TGridKey {
        int cw = 0, ch = 0, w = 0, h = 0;
        TColorKey lines = 0, tenth = 0;
        bool operator==(const TGridKey&) const = default;
    } gridKey_;
};

} // namespace tessaro
