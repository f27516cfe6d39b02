#include "edit/Editor.h"
#include "support/TestSupport.h"
#include "view/ChartRenderer.h"
#include "view/OverviewPicture.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct Overview : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    TOverviewPicture pic;

    TColorKey color(int order) { return colorByOrder(f.st(), order); }
    TColor32 background() const { return f.ws->Stitch->BackGroundColor; }
    void build(QSize size) { pic.build(f.pattern(), background(), size); }
    QRgb at(int x, int y) const { return pic.image().pixel(x, y); }
    static QRgb rgb(TColorKey c) { return Color32(c).value(); }
    // A fresh picture of the chart as it is now.
    QImage fresh() const
    {
        TOverviewPicture p;
        p.build(f.ws->Pattern, background(), pic.image().size());
        return p.image();
    }
};

// The mean of colours, channel by channel, rounded.
QRgb mean(std::initializer_list<QRgb> colours)
{
    int r = 0, g = 0, b = 0;
    for (QRgb c : colours) {
        r += qRed(c);
        g += qGreen(c);
        b += qBlue(c);
    }
    const int n = int(colours.size());
    return qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
}

} // namespace

// One pixel a cell: each pixel the cell's own colour, an empty cell the
// background, a cell with quarter stitches the mean of its four quarters.
TEST_F(Overview, PixelsShowTheCellsAndQuartersTheViewShows)
{
    f.newChart(6, 4);
    ed.updatePixel(1, 0, color(3), false);
    ed.updatePixel(4, 3, color(9), false);
    ed.updatePixel(2, 2, color(5), false);
    ed.updateQPixel(4, 4, color(7), false); // top-left quarter of cell (2, 2)
    ed.updateQPixel(5, 5, color(7), false); // its bottom-right quarter
    build(QSize(6, 4));
    ASSERT_EQ(pic.image().size(), QSize(6, 4));
    EXPECT_EQ(at(1, 0), rgb(color(3)));
    EXPECT_EQ(at(4, 3), rgb(color(9)));
    const QRgb bg = QRgb(background().value());
    EXPECT_EQ(at(0, 0), bg); // empty
    EXPECT_EQ(at(2, 2), mean({rgb(color(7)), rgb(color(7)), rgb(color(5)), rgb(color(5))}));

    // Half the size: a pixel is the mean of the sixteen quarters of two by
    // two cells.
    build(QSize(3, 2));
    EXPECT_EQ(at(0, 0), mean({rgb(color(3)), bg, bg, bg}));
    EXPECT_EQ(at(1, 1),
              mean({rgb(color(7)), rgb(color(5)), rgb(color(5)), rgb(color(7)), bg, bg, bg, bg, bg, bg, bg, bg, bg, bg,
                    bg, bg}));

    // Larger than the chart: each pixel takes the quarter under it.
    build(QSize(60, 40));
    EXPECT_EQ(at(15, 5), rgb(color(3)));
    EXPECT_EQ(at(21, 21), rgb(color(7))); // quarter (4, 4)
    EXPECT_EQ(at(27, 21), rgb(color(5))); // quarter (5, 4) holds nothing: its cell shows
}

TEST_F(Overview, FitsTheChartKeepingItsShape)
{
    const struct {
        QSize cells;
        double aspect;
        QSize room, fit;
    } cases[] = {
        {{100, 50}, 1.0, {200, 200}, {200, 100}},   // wide chart: full width
        {{50, 100}, 1.0, {200, 150}, {75, 150}},    // tall chart: full height
        {{1000, 625}, 1.0, {240, 170}, {240, 150}}, // large chart, small panel
        {{100, 100}, 0.7, {200, 200}, {200, 140}},  // knitting cells are lower than wide
        {{5000, 1}, 1.0, {100, 100}, {100, 1}},     // never below one pixel
        {{0, 10}, 1.0, {100, 100}, {}},             // no chart, no picture
        {{10, 10}, 1.0, {0, 100}, {}},              // no room
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOverviewPicture::fitSize(c.cells, c.aspect, c.room), c.fit)
            << c.cells.width() << "x" << c.cells.height();
}

// An edit of a large chart redraws only the pixels over its cells, and the
// picture is then what a full build gives.
TEST_F(Overview, AnEditRedrawsOnlyThePixelsOverItsCells)
{
    f.newChart(1000, 625);
    for (int y = 0; y < 625; y += 3)
        for (int x = y % 7; x < 1000; x += 5)
            ed.updatePixel(x, y, color(1 + (x + y) % 12), false);
    build(QSize(240, 150));
    const QImage before = pic.image();

    ed.updatePixel(500, 300, color(15), false);
    for (int qx = 1200; qx < 1204; ++qx)
        ed.updateQPixel(qx, 40, color(16), false);
    const QRect cellPixels = pic.updateCells(f.pattern(), background(), QRect(500, 300, 1, 1));
    const QRect quarterPixels = pic.updateCells(f.pattern(), background(), QRect(600, 20, 2, 1));
    EXPECT_EQ(cellPixels, QRect(120, 72, 1, 1)); // 1000 cells on 240 pixels: cell 500 in pixel 120
    EXPECT_LE(quarterPixels.width() * quarterPixels.height(), 2);
    EXPECT_TRUE(quarterPixels.contains(144, 4));
    EXPECT_EQ(pic.image(), fresh());
    EXPECT_NE(pic.image().pixel(120, 72), before.pixel(120, 72));
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (pic.image().pixel(x, y) != before.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(cellPixels.contains(x, y) || quarterPixels.contains(x, y)) << x << "," << y;
            }
    EXPECT_GE(changed, 2);

    // Outside the chart, or with a picture of another chart size, nothing is drawn.
    EXPECT_TRUE(pic.updateCells(f.pattern(), background(), QRect(2000, 0, 5, 5)).isEmpty());
    f.newChart(20, 20);
    EXPECT_TRUE(pic.updateCells(f.pattern(), background(), QRect(0, 0, 5, 5)).isEmpty());
}

TEST_F(Overview, MapsBetweenCellsAndPixels)
{
    f.newChart(200, 100);
    build(QSize(100, 50));
    EXPECT_EQ(pic.toPicture(QRectF(20, 10, 40, 30)), QRectF(10, 5, 20, 15));
    EXPECT_EQ(pic.toCells(QPointF(10, 5)), QPointF(20, 10));
    EXPECT_EQ(pic.chartSize(), QSize(200, 100));
    pic.clear();
    EXPECT_TRUE(pic.isNull());
    EXPECT_TRUE(pic.toPicture(QRectF(0, 0, 1, 1)).isNull());
}
