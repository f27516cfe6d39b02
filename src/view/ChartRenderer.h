#pragma once

#include "core/ColorTypes.h"
#include "core/Pattern.h"
#include "core/Types.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace tessaro {

class TStitch;
class TEditContext;

// What part of the chart the view shows, and how.
struct TViewState {
    int zoom = 4;         // cell width in pixels, 2 to 60
    int hScroll = 0;      // chart column at the view's left edge
    int vScroll = 0;      // chart row at the view's top edge
    QSize viewSize{1, 1}; // the view control in pixels
    TApplicationMode mode = amStitches;
    bool gridVisible = true;
    bool symbolsVisible = false;
    bool backStitchesVisible = false;
    bool highlight = false; // every colour but the draw colour washed out
};

// The colour a cell value shows on screen: a colour key its opaque colour, the
// empty marker (already ARGB) the chart's background as it is.
inline TColor32 cellPixel(TCellValue value, TColor32 background)
{
    return value.isEmpty(background) ? background : Color32(value.key());
}

// The washed-out grey of a colour, used for highlighting: always 192 to 255.
TColorKey toGray(TColorKey c);

// Draws the chart as the view shows it, layer by layer: the base bitmap with
// cells and French knots, backstitches and Rhodes stitches, quarter stitches,
// the grid, the symbols, the tool preview and the ghost picture. Layers are
// transparent where they hold nothing. Only what changed is redrawn: a cell
// edit repaints its cell, scrolling moves the symbols, which are drawn once
// per zoom in tiles.
//
// The layers up to the symbols are composed into one opaque frame, kept
// between paints: a redraw marks rectangles of it out of date, and a paint
// composes only those, straight from the chart (cells, knots, stitches and
// quarters need no full-size layer images of their own), then copies the
// frame out. A scroll step moves the frame and composes only what the move
// uncovers, and the grid lines whose colour the move changes. The layer images
// (baseBitmap(), quarterLayer(), backStitchLayer()) are drawn only when asked
// for. The preview and the ghost picture are drawn over the frame each paint.
class TChartRenderer {
public:
    static constexpr TColor32 kOutside{0xFF7F7F7Fu}; // grey around the chart
    static constexpr int kSymbolTile = 512;           // symbol tiles, in pixels

    // Draws the context's chart; it follows the context's application state
    // through a re-initialisation, so it never draws with a replaced one.
    explicit TChartRenderer(const TEditContext& ctx);

    const TViewState& state() const { return state_; }
    // Applies a new state, redrawing only what it affects: a new scroll
    // position alone moves the composed frame and draws what the move uncovers.
    void setState(const TViewState& s);

    int cellWidth() const { return cell_.width; }
    int cellHeight() const { return cell_.height; }

    // Full redraw of the base bitmap and the quarter layer. Like every redraw,
    // it marks the frame out of date; the next paint composes it.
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

    // Layers, exposed for tests; drawn when first asked for after a change.
    const QImage& baseBitmap() const;
    const QImage& quarterLayer() const;
    const QImage& backStitchLayer() const;
    const QImage& gridLayer() const;
    bool symbolsShown() const { return state_.symbolsVisible && state_.zoom > 7; }
    // The symbol tile at tile column/row (built when first asked for).
    const QImage& symbolTile(int tx, int ty);
    size_t cachedSymbolTiles() const { return tiles_.size(); }

    // View pixel of a node of the half-cell lattice.
    QPoint nodeToView(const TPoint& node) const;

private:
    const TLayer& cellSource() const;
    const TLayer& quarterSource() const;
    QSize layerSize() const { return state_.viewSize + QSize(1, 1); }
    // Cells [x0, x1) x [y0, y1) onto the base layer image.
    void drawCellBlock(int x0, int y0, int x1, int y1) const;
    // Quarters [x0, x1) x [y0, y1) onto the quarter layer image; empty ones transparent.
    void drawQuarterBlock(int x0, int y0, int x1, int y1) const;
    void resizeLayers();

    // What the frame composes, each limited to a view rectangle (r).
    void putCells(QImage& img, const QRect& r) const;                     // cells, grey beyond the chart
    void putQuarters(QImage& img, const QRect& r, bool clearEmpty) const; // quarter stitches
    // A knot (width 0: the disc in the box a-b) or a stitch (a line a-b of its
    // width) in view pixels, and the rectangle it may paint in.
    struct TPlaced {
        QRect reach;
        QPoint a, b;
        TColorKey color;
        int width;
    };
    std::vector<TPlaced> placeKnots(const QRect& area) const;
    std::vector<TPlaced> placeStitches(const QRect& area) const; // backstitches, then Rhodes stitches
    static void drawPlaced(QPainter& p, const std::vector<TPlaced>& items, const QRect& r);
    void putGrid(QPainter& p, const QRect& r);
    void drawSymbols(QPainter& p, const QRect& r);

    // The composed frame.
    void invalidate(const QRect& viewRect);
    void invalidateAll();
    void composeFrame();
    void composeRect(QPainter& p, const QRect& r, const std::vector<TPlaced>& knots,
                     const std::vector<TPlaced>& stitches);
    // Scrolls the frame by whole cells; false when it has to be composed anew.
    bool scrollFrame(const TViewState& old);
    void fixGridLines(const std::vector<std::pair<int, int>>& columns, const std::vector<std::pair<int, int>>& rows,
                      const QRect& inside);
    // Grid layer brought up to date; true when it changed.
    bool updateGridLayer();

    QImage renderSymbolTile(int tx, int ty) const;

    const std::unique_ptr<TStitch>& stitch_;
    const TPattern& pattern_;
    TViewState state_;
    TCellSize cell_{4, 4};
    // Layer images, drawn when asked for (tests): the frame does not use them.
    mutable QImage base_, quarters_, back_;
    mutable bool baseValid_ = false, quartersValid_ = false, backValid_ = false;
    // The grid: the tile repeated from the view's corner over gridSize_.
    QImage gridTile_;
    std::vector<std::vector<std::pair<int, int>>> gridRuns_; // line pixels of each tile row
    bool gridOpaque_ = true;                                 // every grid pixel fully transparent or fully opaque
    QSize gridSize_;                                         // empty without a grid
    mutable QImage grid_;                                    // the grid layer, drawn when asked for
    mutable bool gridValid_ = false;
    QImage preview_;
    QImage ghost_;
    int ghostWeight_ = 50;
    TLayer highlightCells_, highlightQuarters_;
    std::map<std::pair<int, int>, QImage> tiles_; // symbol tiles of the current zoom
    bool backEmpty_ = true, previewEmpty_ = true;
    QRect previewRect_; // where the preview layer may hold pixels
    // What the grid layer was drawn for, so scrolling reuses it.
    struct TGridKey {
        int cw = 0, ch = 0, w = 0, h = 0;
        TColorKey lines, tenth;
        bool operator==(const TGridKey&) const = default;
    } gridKey_;
    // The frame: base, backstitches, quarters, grid and symbols composed.
    QImage frame_;
    std::vector<QRect> dirty_; // frame rectangles to compose again
    bool allDirty_ = true;
};

} // namespace tessaro
