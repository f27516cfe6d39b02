#include "core/SymbolDrawing.h"
#include "edit/Editor.h"
#include "support/TestSupport.h"
#include "view/ChartRenderer.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct Rendering : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    std::unique_ptr<TChartRenderer> r;

    Rendering()
    {
        InstallFont();
        f.newChart(12, 8);
        r = std::make_unique<TChartRenderer>(f.st(), f.pattern());
        TViewState s;
        s.viewSize = QSize(200, 150);
        r->setState(s);
    }
    TColorKey color(int order) { return colorByOrder(f.st(), order); }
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
    show(10, QSize(200, 150), 2, 0);          // columns 2.. shown: cell (1, 0) is off screen
    r->drawBitmapOnImage();
    EXPECT_EQ(px(r->baseBitmap(), 5, 5), kDefaultBackground);
    show(10);
    EXPECT_EQ(px(r->baseBitmap(), 15, 5), Color32(color(3)));
    EXPECT_EQ(px(r->baseBitmap(), 5, 5), kDefaultBackground);
    EXPECT_EQ(px(r->baseBitmap(), 125, 5), TChartRenderer::kOutside); // right of the 12 columns
    EXPECT_EQ(px(r->baseBitmap(), 5, 85), TChartRenderer::kOutside);  // below the 8 rows
    EXPECT_EQ(px(r->quarterLayer(), 7, 17), Color32(color(5)));
    EXPECT_EQ(qAlpha(px(r->quarterLayer(), 2, 17)), 0); // empty quarters show nothing

    // One edited cell is repainted without a full redraw.
    ed.updatePixel(2, 2, color(7), false);
    r->updateCells(QRect(2, 2, 1, 1));
    EXPECT_EQ(px(r->baseBitmap(), 25, 25), Color32(color(7)));
}

TEST_F(Rendering, KnittingCellsAreLowerThanWide)
{
    TViewState s = r->state();
    s.mode = amKnitting;
    s.zoom = 15;
    r->setState(s);
    EXPECT_EQ(r->cellWidth(), 15);
    EXPECT_EQ(r->cellHeight(), 10);
}

TEST_F(Rendering, GridTileRepeatsFromTheScrollPosition)
{
    f.st().SetGridLinesColor(makeColorKey(10, 20, 30));
    f.st().SetGrid10LineColor(makeColorKey(200, 0, 0));
    show(5);
    const QImage& g = r->gridLayer();
    ASSERT_EQ(g.width(), 60); // stops at the chart's edge
    ASSERT_EQ(g.height(), 40);
    EXPECT_EQ(px(g, 0, 3), 0xFFC80000u);  // tenth line at the first visible column
    EXPECT_EQ(px(g, 5, 3), 0xFF0A141Eu);  // ordinary line
    EXPECT_EQ(px(g, 50, 3), 0xFFC80000u); // the next tenth line
    EXPECT_EQ(qAlpha(px(g, 3, 3)), 0);

    f.st().SetGridLinesColor(0); // pure 0 is invisible
    r->drawGrid();
    EXPECT_EQ(qAlpha(px(r->gridLayer(), 5, 3)), 0);
}

TEST_F(Rendering, StitchesAndKnotsAtTheirNodes)
{
    ed.backStitchesAdd({{0, 0}, {2, 0}, int32_t(color(1)), 0}, false);
    ed.frenchKnotAdd({{1, 1}, int32_t(color(2)), 0}, false);
    TViewState s = r->state();
    s.zoom = 10;
    s.backStitchesVisible = true;
    r->setState(s);
    // A 5-pixel wide line from (0, 0) to (10, 0).
    EXPECT_EQ(px(r->backStitchLayer(), 5, 0), Color32(color(1)));
    EXPECT_EQ(px(r->backStitchLayer(), 5, 2), Color32(color(1)));
    EXPECT_EQ(qAlpha(px(r->backStitchLayer(), 5, 4)), 0);
    // The knot is a disc inside the box (2, 2) to (9, 9).
    const QImage& b = r->baseBitmap();
    EXPECT_EQ(px(b, 5, 5), Color32(color(2)));
    EXPECT_EQ(px(b, 2, 5), Color32(color(2)));
    EXPECT_EQ(px(b, 8, 5), Color32(color(2)));
    EXPECT_EQ(px(b, 9, 5), kDefaultBackground);
    EXPECT_EQ(px(b, 1, 5), kDefaultBackground);
}

TEST_F(Rendering, SymbolsFromZoomEightQuarterSymbolsFromSixteen)
{
    ed.updatePixel(0, 0, color(0), false);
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
    EXPECT_GT(inked(r->symbolTile(0, 0), QRect(0, 0, 8, 8)), 0);
    EXPECT_EQ(inked(r->symbolTile(0, 0), QRect(8, 8, 8, 8)), 0); // no quarter symbols yet
    s.zoom = 16;
    r->setState(s);
    EXPECT_GT(inked(r->symbolTile(0, 0), QRect(24, 24, 8, 8)), 0);
}

TEST_F(Rendering, HighlightWashesOutOtherColours)
{
    EXPECT_EQ(toGray(makeColorKey(0, 0, 0)), makeColorKey(192, 192, 192));
    EXPECT_EQ(toGray(makeColorKey(255, 255, 255)), makeColorKey(255, 255, 255));
    ed.updatePixel(0, 0, color(1), false);
    ed.updatePixel(1, 0, color(2), false);
    f.st().SetDrawColor(color(1));
    TViewState s = r->state();
    s.zoom = 10;
    s.highlight = true;
    r->setState(s);
    EXPECT_EQ(px(r->baseBitmap(), 5, 5), Color32(color(1)));
    EXPECT_EQ(px(r->baseBitmap(), 15, 5), Color32(toGray(color(2))));
    EXPECT_EQ(px(r->baseBitmap(), 25, 5), kDefaultBackground);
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
    TChartRenderer r(f.st(), f.pattern());
    TViewState s;
    s.zoom = 40;
    s.symbolsVisible = true;
    s.viewSize = QSize(1920, 1080);
    for (int step = 0; step < 40; ++step) { // scroll across the chart at the largest zoom
        s.hScroll = step * 14;
        s.vScroll = step * 9;
        r.setState(s);
        r.frame();
        EXPECT_LE(r.cachedSymbolTiles(), 64u + 12u);
    }
}
