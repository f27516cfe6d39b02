/*
 * Tests TChartRenderer on small charts built through TWorkspaceFixture and TEditor. Each test sets
 * a TViewState (zoom, scroll, view size, mode, visibility flags) with setState, then reads single
 * layer images (base bitmap, quarter, grid, backstitch, symbol tiles) or the composed frame and
 * checks pixels. Chart edits reach the renderer only through explicit calls such as updateCells,
 * updateQuarters, drawBitmapOnImage or drawBackStitches. The frame tests use a seeded busy chart
 * and compare each frame with a fresh renderer's frame and with a QPainter composition of the
 * layers.
 */
#include "core/SymbolDrawing.h"
#include "edit/Editor.h"
#include "support/TestSupport.h"
#include "view/ChartRenderer.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Members are built in declaration order: f first, so ed can bind to its workspace, then r once a
// 12 by 8 chart exists.
struct Rendering : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    std::unique_ptr<TChartRenderer> r;

    Rendering()
    {
        InstallFont();
        f.newChart(12, 8);
        r = std::make_unique<TChartRenderer>(*f.ws);
        TViewState s;
        s.viewSize = QSize(200, 150);
        r->setState(s);
    }
    TColorKey color(int order) { return colorByOrder(f.st(), order); }
    // Copies the current state and changes only zoom, view size and scroll, so flags set earlier
    // survive; leaving h and v out scrolls back to the top-left.
    void show(int zoom, QSize view = QSize(200, 150), int h = 0, int v = 0)
    {
        TViewState s = r->state();
        s.zoom = zoom;
        s.viewSize = view;
        s.hScroll = h;
        s.vScroll = v;
        r->setState(s);
    }
    static uint32_t px(const QImage& img, int x, int y) { return img.pixel(x, y); }
};

} // namespace

TEST_F(Rendering, CellsQuartersAndTheGreyBeyondTheChart)
{
    ed.updatePixel(1, 0, color(3), false);
    ed.updateQPixel(1, 3, color(5), false); // right half of cell (0, 1), lower quarter
    // At zoom 10 with hScroll 2, view pixel x 5 falls in column 2.
    show(10, QSize(200, 150), 2, 0);        // columns 2.. shown: cell (1, 0) is off screen
    r->drawBitmapOnImage();
    // Column 2 is empty, so the background shows.
    EXPECT_EQ(px(r->baseBitmap(), 5, 5), kDefaultBackground.value());
    show(10);
    // Back at scroll 0, pixel x 15 lies in column 1 (pixels 10 to 19), the cell coloured above.
    EXPECT_EQ(px(r->baseBitmap(), 15, 5), Color32(color(3)).value());
    EXPECT_EQ(px(r->baseBitmap(), 5, 5), kDefaultBackground.value());
    // 12 columns at zoom 10 end at pixel 120; 8 rows end at pixel 80.
    EXPECT_EQ(px(r->baseBitmap(), 125, 5), TChartRenderer::kOutside.value()); // right of the 12 columns
    EXPECT_EQ(px(r->baseBitmap(), 5, 85), TChartRenderer::kOutside.value());  // below the 8 rows
    // Half-cell (1, 3) at zoom 10 spans pixels 5 to 9 across and 15 to 19 down; pixel x 2 lies in
    // the empty left half.
    EXPECT_EQ(px(r->quarterLayer(), 7, 17), Color32(color(5)).value());
    EXPECT_EQ(qAlpha(px(r->quarterLayer(), 2, 17)), 0); // empty quarters show nothing

    // One edited cell is repainted without a full redraw.
    ed.updatePixel(2, 2, color(7), false);
    // The editor changes the chart, and the renderer is told which cell to repaint.
    r->updateCells(QRect(2, 2, 1, 1));
    // Cell (2, 2) at zoom 10 covers pixels 20 to 29.
    EXPECT_EQ(px(r->baseBitmap(), 25, 25), Color32(color(7)).value());
}

TEST_F(Rendering, KnittingCellsAreLowerThanWide)
{
    TViewState s = r->state();
    s.mode = amKnitting;
    s.zoom = 15;
    r->setState(s);
    // At zoom 15 in knitting mode a cell is 15 pixels wide and 10 high.
    EXPECT_EQ(r->cellWidth(), 15);
    EXPECT_EQ(r->cellHeight(), 10);
}

TEST_F(Rendering, GridTileRepeatsFromTheScrollPosition)
{
    f.st().SetGridLinesColor(makeColorKey(10, 20, 30));
    f.st().SetGrid10LineColor(makeColorKey(200, 0, 0));
    show(5);
    const QImage& g = r->gridLayer();
    // 12 columns times zoom 5 is 60 and 8 rows is 40, both smaller than the 200 by 150 view.
    ASSERT_EQ(g.width(), 60); // stops at the chart's edge
    ASSERT_EQ(g.height(), 40);
    // 0xFFC80000 is the opaque 200, 0, 0 set above; pixel 50 is where column 10 starts.
    EXPECT_EQ(px(g, 0, 3), 0xFFC80000u);  // tenth line at the first visible column
    // 0xFF0A141E is the opaque 10, 20, 30 of the ordinary lines.
    EXPECT_EQ(px(g, 5, 3), 0xFF0A141Eu);  // ordinary line
    EXPECT_EQ(px(g, 50, 3), 0xFFC80000u); // the next tenth line
    // Inside a cell the grid layer stays transparent.
    EXPECT_EQ(qAlpha(px(g, 3, 3)), 0);

    f.st().SetGridLinesColor(TColorKey(0)); // pure 0 is invisible
    // drawGrid rebuilds the layer with the new colour.
    r->drawGrid();
    EXPECT_EQ(qAlpha(px(r->gridLayer(), 5, 3)), 0);
}

TEST_F(Rendering, StitchesAndKnotsAtTheirNodes)
{
    ed.backStitchesAdd({{0, 0}, {2, 0}, color(1), 0}, false);
    // Backstitch and knot coordinates count half-cell nodes: node 2 is pixel 10 at zoom 10, and
    // node (1, 1) is the middle of cell (0, 0).
    ed.frenchKnotAdd({{1, 1}, color(2), 0}, false);
    TViewState s = r->state();
    s.zoom = 10;
    s.backStitchesVisible = true;
    r->setState(s);
    // A 5-pixel wide line from (0, 0) to (10, 0).
    EXPECT_EQ(px(r->backStitchLayer(), 5, 0), Color32(color(1)).value());
    // Rows 0 and 2 are inked and row 4 is clear, as a 5-pixel line centred on row 0 gives.
    EXPECT_EQ(px(r->backStitchLayer(), 5, 2), Color32(color(1)).value());
    EXPECT_EQ(qAlpha(px(r->backStitchLayer(), 5, 4)), 0);
    // The knot is a disc inside the box (2, 2) to (9, 9).
    const QImage& b = r->baseBitmap();
    // The knot lands in the base bitmap, not in a layer of its own.
    EXPECT_EQ(px(b, 5, 5), Color32(color(2)).value());
    EXPECT_EQ(px(b, 2, 5), Color32(color(2)).value());
    EXPECT_EQ(px(b, 8, 5), Color32(color(2)).value());
    EXPECT_EQ(px(b, 9, 5), kDefaultBackground.value());
    EXPECT_EQ(px(b, 1, 5), kDefaultBackground.value());
}

TEST_F(Rendering, SymbolsFromZoomEightQuarterSymbolsFromSixteen)
{
    ed.updatePixel(0, 0, color(0), false);
    // Half-cell (3, 3) is a quarter of cell (1, 1), which has no full stitch.
    ed.updateQPixel(3, 3, color(0), false);
    TViewState s = r->state();
    s.symbolsVisible = true;
    s.zoom = 7;
    r->setState(s);
    EXPECT_FALSE(r->symbolsShown());
    s.zoom = 8;
    r->setState(s);
    ASSERT_TRUE(r->symbolsShown());
    auto inked = [](const QImage& tile, QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += qAlpha(tile.pixel(x, y)) != 0;
        return n;
    };
    // At zoom 8, cell (0, 0) is pixels 0 to 7 of tile (0, 0) and cell (1, 1) is pixels 8 to 15.
    EXPECT_GT(inked(r->symbolTile(0, 0), QRect(0, 0, 8, 8)), 0);
    EXPECT_EQ(inked(r->symbolTile(0, 0), QRect(8, 8, 8, 8)), 0); // no quarter symbols yet
    s.zoom = 16;
    r->setState(s);
    // At zoom 16, cell (1, 1) spans 16 to 31 and its lower-right quarter is 24 to 31.
    EXPECT_GT(inked(r->symbolTile(0, 0), QRect(24, 24, 8, 8)), 0);
}

TEST_F(Rendering, HighlightWashesOutOtherColours)
{
    EXPECT_EQ(toGray(makeColorKey(0, 0, 0)), makeColorKey(192, 192, 192));
    EXPECT_EQ(toGray(makeColorKey(255, 255, 255)), makeColorKey(255, 255, 255));
    ed.updatePixel(0, 0, color(1), false);
    ed.updatePixel(1, 0, color(2), false);
    // The draw colour is the one that keeps its own colour while highlighting.
    f.st().SetDrawColor(color(1));
    TViewState s = r->state();
    s.zoom = 10;
    s.highlight = true;
    r->setState(s);
    EXPECT_EQ(px(r->baseBitmap(), 5, 5), Color32(color(1)).value());
    EXPECT_EQ(px(r->baseBitmap(), 15, 5), Color32(toGray(color(2))).value());
    // Pixel 25 is the empty column 2, which stays background.
    EXPECT_EQ(px(r->baseBitmap(), 25, 5), kDefaultBackground.value());
}

TEST_F(Rendering, FollowsTheApplicationStateThroughANewChart)
{
    const TStitch* before = &f.st();
    // r was made before this, so the test shows it reads the workspace's current state rather than
    // the TStitch it started with.
    f.ws->reinitialise(); // a new chart starts here: the state the renderer was made with is gone
    f.newChart(6, 4);
    ASSERT_NE(&f.st(), before);
    ed.updatePixel(0, 0, color(1), false);
    ed.updatePixel(1, 0, color(2), false);
    f.st().SetDrawColor(color(2));
    TViewState s = r->state();
    s.zoom = 10;
    s.highlight = true;
    r->setState(s);
    r->drawBitmapOnImage();
    // The draw colour is now color(2), so color(1) is the one greyed.
    EXPECT_EQ(px(r->baseBitmap(), 5, 5), Color32(toGray(color(1))).value());
    EXPECT_EQ(px(r->baseBitmap(), 15, 5), Color32(color(2)).value());
}

TEST(RenderingLargeCharts, SymbolTilesStayBounded)
{
    TWorkspaceFixture f;
    InstallFont();
    f.newChart(600, 400);
    TEditor ed(*f.ws);
    for (int y = 0; y < 400; y += 3)
        for (int x = 0; x < 600; x += 3)
            ed.updatePixel(x, y, colorByOrder(f.st(), (x + y) % 20), false);
    TChartRenderer r(*f.ws);
    TViewState s;
    s.zoom = 40;
    s.symbolsVisible = true;
    s.viewSize = QSize(1920, 1080);
    // At zoom 40 the 1920 by 1080 view shows 48 by 27 cells; each step moves 14 columns and 9
    // rows, across most of the 600 by 400 chart.
    for (int step = 0; step < 40; ++step) { // scroll across the chart at the largest zoom
        s.hScroll = step * 14;
        s.vScroll = step * 9;
        r.setState(s);
        r.frame();
        // The symbol tile cache must stay at or under 76 tiles at every step, however far the view
        // has moved.
        EXPECT_LE(r.cachedSymbolTiles(), 64u + 12u);
    }
}

namespace {

// A busy chart for the frame tests: cells of many colours with empty ones
// between, quarter stitches, backstitches (some of zero length), knots and
// Rhodes stitches, the way the benchmark chart looks but small.
struct BusyChart {
    TWorkspaceFixture f;
    static constexpr int kWidth = 70, kHeight = 50;

    BusyChart()
    {
        InstallFont();
        f.newChart(kWidth, kHeight);
        TEditor ed(*f.ws);
        // A fixed seed and a linear congruential step give the same chart on every run.
        uint32_t seed = 12345;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            // Dropping the low 8 bits and taking the remainder gives a value from 0 to n - 1.
            return int((seed >> 8) % uint32_t(n));
        };
        auto color = [&] { return colorByOrder(f.st(), next(20)); };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (next(10) != 0)
                    ed.updatePixel(x, y, color(), false);
        for (int i = 0; i < 900; ++i)
            ed.updateQPixel(next(2 * kWidth), next(2 * kHeight), color(), false);
        for (int i = 0; i < 150; ++i) {
            // Nodes run from 0 to 2 * width inclusive, hence the + 1.
            const TPoint from{next(2 * kWidth + 1), next(2 * kHeight + 1)};
            // next(9) - 4 moves each end by -4 to 4 nodes, and a 0 in both gives a zero-length
            // stitch; clamping keeps ends on the chart.
            const TPoint to{std::clamp(from.x + next(9) - 4, 0, 2 * kWidth),
                            std::clamp(from.y + next(9) - 4, 0, 2 * kHeight)};
            ed.backStitchesAdd({from, to, color(), i}, false);
        }
        for (int i = 0; i < 120; ++i)
            ed.frenchKnotAdd({{next(2 * kWidth + 1), next(2 * kHeight + 1)}, color(), i}, false);
        for (int i = 0; i < 8; ++i) {
            TRhode rh;
            rh.width = rh.height = 4;
            rh.color = color();
            // The centre sits at least 4 nodes in from every edge, so the 4 by 4 stitch fits.
            const int cx = 4 + next(2 * kWidth - 8), cy = 4 + next(2 * kHeight - 8);
            for (int s = 0; s < 8; ++s)
                rh.stitches.push_back({{cx - 2 + s % 4, cy - 2}, {cx + 2 - s % 4, cy + 2}, rh.color, s});
            ed.RhodeAdd(rh, false);
        }
    }
};

// The frame as the layers compose it, layer by layer with QPainter: the base
// bitmap, backstitches, quarters, grid and symbol tiles.
QImage composedLayers(TChartRenderer& r)
{
    const TViewState& s = r.state();
    QImage out(s.viewSize, QImage::Format_ARGB32_Premultiplied);
    // Any pixel the layers leave uncovered keeps this fill, so a frame showing something else
    // there fails the comparison.
    out.fill(0xFF123456u);
    QPainter p(&out);
    p.drawImage(0, 0, r.baseBitmap());
    if (s.backStitchesVisible)
        p.drawImage(0, 0, r.backStitchLayer());
    p.drawImage(0, 0, r.quarterLayer());
    if (!r.gridLayer().isNull())
        p.drawImage(0, 0, r.gridLayer());
    if (r.symbolsShown()) {
        // Symbol tiles are addressed in whole-chart pixels, so the view's origin is the scroll
        // times the cell size.
        const int ox = s.hScroll * r.cellWidth(), oy = s.vScroll * r.cellHeight();
        constexpr int k = TChartRenderer::kSymbolTile;
        // Tile indices run from the one holding the view's top-left to the one holding its far
        // edge, partial tiles included.
        for (int ty = oy / k; ty <= (oy + s.viewSize.height()) / k; ++ty)
            for (int tx = ox / k; tx <= (ox + s.viewSize.width()) / k; ++tx)
                p.drawImage(tx * k - ox, ty * k - oy, r.symbolTile(tx, ty));
    }
    return out;
}

// Where two frames differ, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(b.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .toStdString();
    return "identical";
}

TViewState busyView(int zoom, TApplicationMode mode = amStitches)
{
    TViewState s;
    s.zoom = zoom;
    s.mode = mode;
    // 333 by 241 is not a whole number of cells at any zoom used here, so the view's edges cut
    // through cells.
    s.viewSize = QSize(333, 241);
    s.gridVisible = true;
    s.symbolsVisible = true;
    s.backStitchesVisible = true;
    return s;
}

} // namespace

TEST(RenderingFrames, TheFrameIsTheLayersComposed)
{
    BusyChart c;
    TChartRenderer r(*c.f.ws);
    for (int zoom : {4, 8, 15, 16}) {
        TViewState s = busyView(zoom);
        s.hScroll = 3;
        s.vScroll = 2;
        r.setState(s);
        // Each zoom is checked against the layers the same renderer now holds.
        const QImage frame = r.frame();
        EXPECT_EQ(frame, composedLayers(r)) << "zoom " << zoom << ": " << firstDifference(frame, composedLayers(r));
    }
}

TEST(RenderingFrames, ScrollingThereAndBackGivesTheSameFrame)
{
    BusyChart c;
    TChartRenderer r(*c.f.ws);
    TViewState s = busyView(8);
    s.hScroll = 10;
    s.vScroll = 6;
    r.setState(s);
    const QImage before = r.frame();
    for (auto [dh, dv] :
         {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {3, 2}, {-3, -2}, {11, 0}, {-11, 0}, {0, -5}, {0, 5}}) {
        s.hScroll += dh;
        s.vScroll += dv;
        r.setState(s);
        const QImage moved = r.frame();
        // A renderer with no scroll history gives the reference frame.
        TChartRenderer fresh(*c.f.ws);
        fresh.setState(s);
        EXPECT_EQ(moved, fresh.frame()) << "scrolled by " << dh << ", " << dv << ": "
                                        << firstDifference(moved, fresh.frame());
        EXPECT_EQ(moved, composedLayers(r)) << firstDifference(moved, composedLayers(r));
    }
    EXPECT_EQ(r.state().hScroll, 10);
    EXPECT_EQ(r.frame(), before) << firstDifference(r.frame(), before);
}

// Scroll steps of every size and direction, at zooms with odd cell sizes, in
// knitting mode, up to and past the chart's edges, with grid colours that are
// invisible or equal: every frame equals a fresh full compose.
TEST(RenderingFrames, EveryScrollStepEqualsAFreshCompose)
{
    BusyChart c;
    // A different seed from BusyChart's, so steps do not mirror the chart's contents.
    uint32_t seed = 99;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    struct Case {
        int zoom;
        TApplicationMode mode;
        uint32_t lines, tenth; // colour keys
        bool highlight = false, backStitches = true;
    };
    c.f.st().SetDrawColor(colorByOrder(c.f.st(), 2));
    // Line colour 0 is invisible, and some cases give both grid colours the same value.
    for (const Case& k : {Case{8, amStitches, 0xC0C0C0, 0x808080}, Case{5, amStitches, 0, 0x808080},
                          Case{15, amKnitting, 0x102030, 0x102030}, Case{7, amKnitting, 0xC0C0C0, 0},
                          Case{16, amStitches, 0x00FF00, 0xFF0000}, Case{10, amStitches, 0xC0C0C0, 0x808080, true},
                          Case{3, amStitches, 0xC0C0C0, 0x808080, false, false}}) {
        c.f.st().SetGridLinesColor(TColorKey(k.lines));
        c.f.st().SetGrid10LineColor(TColorKey(k.tenth));
        TChartRenderer r(*c.f.ws);
        TViewState s = busyView(k.zoom, k.mode);
        s.gridVisible = next(4) != 0;
        s.highlight = k.highlight;
        s.backStitchesVisible = k.backStitches;
        r.setState(s);
        // The first frame is drawn so every later frame follows an earlier one.
        r.frame();
        for (int step = 0; step < 25; ++step) {
            // One step in three moves up to 30 cells, the rest up to 3.
            const int range = next(3) == 0 ? 30 : 3;
            // The clamp keeps a column on the chart while letting the view run past its right and
            // bottom edges.
            s.hScroll = std::clamp(s.hScroll + next(2 * range + 1) - range, 0, BusyChart::kWidth - 1);
            s.vScroll = std::clamp(s.vScroll + (next(2) ? next(2 * range + 1) - range : 0), 0, BusyChart::kHeight - 1);
            r.setState(s);
            // Skipping the frame leaves two state changes with no frame drawn between them.
            if (next(3) == 0)
                continue; // two moves between frames
            const QImage moved = r.frame();
            TChartRenderer fresh(*c.f.ws);
            fresh.setState(s);
            const QImage expected = fresh.frame();
            ASSERT_EQ(moved, expected) << "zoom " << k.zoom << " at " << s.hScroll << ", " << s.vScroll << ": "
                                       << firstDifference(moved, expected);
        }
    }
}

TEST(RenderingFrames, EditsAndPreviewsReachTheFrame)
{
    BusyChart c;
    TEditor ed(*c.f.ws);
    TChartRenderer r(*c.f.ws);
    TViewState s = busyView(16);
    s.hScroll = 2;
    s.vScroll = 1;
    r.setState(s);
    r.frame();
    // A cell, a quarter and a backstitch change: only what changed is redrawn.
    ed.updatePixel(5, 4, colorByOrder(c.f.st(), 3), false);
    r.updateCells(QRect(5, 4, 1, 1));
    ed.updateQPixel(12, 9, colorByOrder(c.f.st(), 4), false);
    r.updateQuarters(QRect(12, 9, 1, 1));
    QImage frame = r.frame();
    // At zoom 16 with scroll 2, 1, cell (5, 4) starts at pixel (48, 48).
    EXPECT_EQ(frame.pixel((5 - 2) * 16 + 1, (4 - 1) * 16 + 1), Color32(colorByOrder(c.f.st(), 3)).value());
    // Half-cell (12, 9) is the left, lower quarter of cell (6, 4), so pixel (65, 62) lies in it.
    EXPECT_EQ(frame.pixel((6 - 2) * 16 + 1, (4 - 1) * 16 + 14), Color32(colorByOrder(c.f.st(), 4)).value());
    ed.backStitchesAdd({{10, 10}, {14, 10}, colorByOrder(c.f.st(), 6), 999}, false);
    // The new backstitch reaches the frame only after both the base bitmap and the backstitch
    // layer are redrawn.
    r.drawBitmapOnImage();
    r.drawBackStitches();
    EXPECT_EQ(r.frame(), composedLayers(r)) << firstDifference(r.frame(), composedLayers(r));

    // A preview is drawn over the frame and goes again.
    const QImage plain = r.frame();
    r.setPreviewCells({{4, 3}, {5, 3}}, colorByOrder(c.f.st(), 7));
    frame = r.frame();
    // Cell (4, 3) starts at pixel (32, 32) in the view.
    EXPECT_EQ(frame.pixel((4 - 2) * 16 + 3, (3 - 1) * 16 + 3), Color32(colorByOrder(c.f.st(), 7)).value());
    // Cell (7, 3) was not in the preview and matches the plain frame.
    EXPECT_EQ(frame.pixel((7 - 2) * 16 + 3, (3 - 1) * 16 + 3), plain.pixel((7 - 2) * 16 + 3, (3 - 1) * 16 + 3));
    r.setPreviewSegments({{{4, 4}, {12, 4}, {}, 0}}, 5, colorByOrder(c.f.st(), 8));
    frame = r.frame();
    // Nodes are 8 pixels at zoom 16 and scroll 2, 1 shifts 4 nodes across and 2 down, so pixel
    // (20, 16) lies on the segment from node (4, 4) to (12, 4).
    EXPECT_EQ(frame.pixel((4 - 4) * 8 + 20, (4 - 2) * 8), Color32(colorByOrder(c.f.st(), 8)).value());
    // Setting segments replaced the cell preview, so cell (4, 3) is plain again.
    EXPECT_EQ(frame.pixel((4 - 2) * 16 + 3, (3 - 1) * 16 + 3), plain.pixel((4 - 2) * 16 + 3, (3 - 1) * 16 + 3));
    r.clearPreview();
    EXPECT_EQ(r.frame(), plain) << firstDifference(r.frame(), plain);
}
