#include "core/Stitch.h"
#include "edit/Editor.h"
#include "extras/RealPreview.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct RealPreview : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    TRealPreviewRenderer renderer;

    TColorKey color(int order) { return colorByOrder(f.st(), order); }
    QImage draw(int zoom, TApplicationMode mode = amStitches)
    {
        return renderer.draw(f.st(), f.pattern(), zoom, mode);
    }
    // The block of pixels of one cell.
    static QImage cell(const QImage& picture, int x, int y, int zoom)
    {
        return picture.copy(x * zoom, y * zoom, zoom, zoom);
    }
};

// The bounding box of the pixels in which two pictures differ.
QRect difference(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// A cell is zoom pixels wide (knitting cells 0.7 as high); an empty cell and a
// cell of a colour without a used symbol show only the fabric, a stitched cell
// its drill, the same for every cell of its colour.
TEST_F(RealPreview, CellsShowTheirStitchOverTheFabric)
{
    EXPECT_EQ(TRealPreviewRenderer::pictureSize(100, 50, 8, amStitches), QSize(800, 400));
    EXPECT_EQ(TRealPreviewRenderer::pictureSize(100, 50, 8, amKnitting), QSize(800, 300));
    f.newChart(6, 4);
    ed.updatePixel(1, 1, color(3), false);
    ed.updatePixel(4, 2, color(3), false);
    ed.updatePixel(2, 3, color(5), false);
    f.pattern().FinalBitmap.setPixel(5, 0, makeColorKey(1, 2, 3)); // not in the chart's colours
    for (TStitchLook look : {TStitchLook::Drills, TStitchLook::Thread, TStitchLook::RoundDrills}) {
        renderer.setLook(look);
        const QImage pic = draw(8);
        ASSERT_EQ(pic.size(), QSize(48, 32));
        const QImage fabric = cell(pic, 0, 0, 8);
        EXPECT_EQ(cell(pic, 3, 0, 8), fabric);
        EXPECT_EQ(cell(pic, 5, 0, 8), fabric) << "no pictures for a colour without a symbol";
        EXPECT_NE(cell(pic, 1, 1, 8), fabric);
        EXPECT_EQ(cell(pic, 1, 1, 8), cell(pic, 4, 2, 8));
        EXPECT_NE(cell(pic, 2, 3, 8), cell(pic, 1, 1, 8));
        EXPECT_EQ(draw(8, amKnitting).size(), QSize(48, 24));
    }
}

// A round drill leaves the canvas showing in the corners of its cell, where a
// square one covers it.
TEST_F(RealPreview, RoundDrillsShowTheCanvasInTheCorners)
{
    f.newChart(3, 3);
    ed.updatePixel(1, 1, color(3), false);
    const int z = 40;
    const auto corner = [&](TStitchLook look) {
        renderer.setLook(look);
        const QImage pic = draw(z);
        return std::pair{pic.pixel(z + z / 8, z + z / 8), pic.pixel(z / 8, z / 8)}; // stitched, empty cell
    };
    const auto [square, canvas1] = corner(TStitchLook::Drills);
    const auto [round, canvas2] = corner(TStitchLook::RoundDrills);
    EXPECT_EQ(canvas1, canvas2);
    EXPECT_NE(square, canvas1);
    EXPECT_EQ(round, canvas2);
    // The drill's middle is coloured in both.
    renderer.setLook(TStitchLook::RoundDrills);
    EXPECT_NE(draw(z).pixel(z + z / 2, z + z / 2), canvas2);
}

// A quarter stitch fills its corner of the cell alone; a French knot at
// half-cell point (3, 3) is the cell-sized knot centred there, at (8, 8).
TEST_F(RealPreview, QuartersAndKnotsLandWhereTheyBelong)
{
    f.newChart(4, 4);
    const QImage plain = draw(8);
    ed.updateQPixel(3, 4, color(2), false); // the top-right quarter of cell (1, 2)
    const QImage quarter = draw(8);
    const QRect changed = difference(plain, quarter);
    EXPECT_TRUE(QRect(12, 16, 4, 4).contains(changed)) << changed.x() << "," << changed.y();
    EXPECT_TRUE(changed.contains(QPoint(13, 17)));

    f.pattern().frenchKnotes.push_back({{3, 3}, color(4), 0});
    const QRect knot = difference(quarter, draw(8));
    EXPECT_FALSE(knot.isEmpty());
    EXPECT_TRUE(QRect(8, 8, 8, 8).contains(knot)) << knot.x() << "," << knot.y() << " " << knot.width();
    EXPECT_TRUE(knot.contains(QPoint(12, 12)));
}

// A colour's pictures are made once per zoom: drawing again reuses them, a
// new zoom makes them anew. Backstitches of one length, direction and colour
// share one thread picture, turned once.
TEST_F(RealPreview, PicturesAreCachedByColourZoomAndShape)
{
    f.newChart(10, 8);
    for (int x = 0; x < 10; ++x) {
        ed.updatePixel(x, 0, color(1), false);
        ed.updatePixel(x, 5, color(2), false);
    }
    auto& back = f.pattern().BackStitches;
    back.push_back({{0, 0}, {4, 2}, color(3), 0});
    back.push_back({{6, 6}, {10, 8}, color(3), 1}); // same shape and colour
    back.push_back({{8, 4}, {4, 2}, color(3), 2});  // the same again, ends given the other way
    back.push_back({{0, 0}, {4, 2}, color(4), 3});  // another colour
    back.push_back({{0, 4}, {4, 4}, color(3), 4});  // another shape

    const QImage first = draw(8);
    EXPECT_EQ(renderer.colorPicturesMade(), 2);
    EXPECT_EQ(renderer.threadPicturesMade(), 3);
    const size_t bytes = renderer.cacheBytes();
    EXPECT_GT(bytes, 0u);

    EXPECT_EQ(draw(8), first);
    EXPECT_EQ(renderer.colorPicturesMade(), 2) << "same zoom: reused";
    EXPECT_EQ(renderer.cacheBytes(), bytes);

    EXPECT_EQ(draw(12).size(), QSize(120, 96));
    EXPECT_EQ(renderer.colorPicturesMade(), 4) << "a new zoom: made anew";
    renderer.setLook(TStitchLook::Thread);
    draw(12);
    EXPECT_EQ(renderer.colorPicturesMade(), 6) << "a new look: made anew";
}

// The drawing gives up when told to between rows; a picture too large is not
// drawn at all, with a reason.
TEST_F(RealPreview, StopsWhenToldAndRefusesHugePictures)
{
    f.newChart(10, 8);
    int rows = 0;
    EXPECT_TRUE(renderer.draw(f.st(), f.pattern(), 8, amStitches, [&] { return ++rows < 3; }).isNull());
    EXPECT_EQ(rows, 3);

    EXPECT_TRUE(TRealPreviewRenderer::sizeProblem(QSize(30000, 3000)).isEmpty());
    EXPECT_FALSE(TRealPreviewRenderer::sizeProblem(QSize(30001, 10)).isEmpty());
    EXPECT_FALSE(TRealPreviewRenderer::sizeProblem(QSize(20000, 6000)).isEmpty()) << "120 million pixels";
    EXPECT_FALSE(TRealPreviewRenderer::sizeProblem(QSize(0, 10)).isEmpty());
    const QSize huge = TRealPreviewRenderer::pictureSize(2'000'000, 2'000'000, 50, amStitches);
    EXPECT_FALSE(TRealPreviewRenderer::sizeProblem(huge).isEmpty()) << "no overflow on the way";

    // The mouse wheel keeps the point under the pointer: cell 12 of zoom 8 at
    // 40 pixels into the view is still under it at zoom 9.
    const int position = 12 * 8 - 40;
    const int next = TRealPreviewRenderer::wheelScrollPosition(position, 40, 8, +1);
    EXPECT_EQ(next + 40, 12 * 9);
}
