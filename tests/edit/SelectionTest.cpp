#include "core/ColorUsage.h"
#include "session/Workspace.h"
#include "edit/Actions.h"
#include "edit/Editor.h"
#include "edit/Selection.h"
#include "edit/SelectionFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace tessaro {
void PrintTo(const TCellRect& r, std::ostream* os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
} // namespace tessaro

namespace {

;

struct SelectionTest : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    TSelection& sel = f.ws->Selection;
    TActions& actions = *f.ws->Actions;
    const TViewGeometry view{0, 0, 10, 10};

    SelectionTest() { f.newChart(20, 15); }
    TStitch& st() { return f.st(); }
    TPattern& p() { return f.pattern(); }
    TColorKey color(int order) { return colorByOrder(st(), order); }
    TColorKey c(int order) { return color(order); }
    TCellValue bg() { return TCellValue::emptyCell(st().BackGroundColor); }
    TRhode rhode(TColorKey color, std::vector<TBackStitch> segments)
    {
        TRhode r;
        r.width = r.height = 1;
        r.name = QStringLiteral("R");
        r.color = color;
        r.stitches = std::move(segments);
        return r;
    }
    // A palette sharing no colour with the test palette. Knots and Rhodes
    // stitches keep their colours through the switch.
    void switchToOtherPalette()
    {
        TPalette other;
        other.add(makeColorKey(1, 2, 3), {QStringLiteral("Ink"), QStringLiteral("X1"), 0, 0, 0, {}, 0, 0, 0});
        other.add(makeColorKey(200, 2, 3), {QStringLiteral("Red"), QStringLiteral("X2"), 0, 0, 0, {}, 1, 0, 1});
        st().ColorPalettes.add(QStringLiteral("Other"), other);
        actions.actionChangePalette(QStringLiteral("Other"));
    }
    // A small chart around the frame (4, 3)-(8, 6): cells, a quarter, and
    // stitches inside, on its border and outside, interleaved in the lists.
    void drawSample()
    {
        ed.updatePixel(4, 3, color(1), false);
        ed.updatePixel(7, 5, color(2), false);
        ed.updatePixel(8, 3, color(3), false); // just right of the frame
        ed.updateQPixel(11, 7, color(4), false);
        ed.backStitchesAdd({{0, 0}, {2, 0}, c(5), 0}, false);   // outside
        ed.backStitchesAdd({{8, 6}, {16, 12}, c(5), 1}, false); // corner to corner: inside
        ed.backStitchesAdd({{16, 6}, {17, 6}, c(6), 2}, false); // leaves the frame
        ed.backStitchesAdd({{10, 8}, {12, 8}, c(6), 3}, false); // inside
        ed.frenchKnotAdd({{16, 12}, c(7), 0}, false);           // on the corner: inside
        ed.frenchKnotAdd({{3, 3}, c(7), 1}, false);             // outside
        ed.frenchKnotAdd({{9, 7}, c(8), 2}, false);             // inside
        ed.RhodeAdd(rhode(c(9), {{{8, 6}, {10, 8}, {}, 0}, {{10, 6}, {8, 8}, {}, 0}}), false);
        ed.RhodeAdd(rhode(c(9), {{{16, 6}, {18, 8}, {}, 0}}), false); // leaves the frame
        sel.createSelection(view);
        sel.setSelectionRect({4, 3, 8, 6});
    }
};

// Knows every clipboard field the transformations touch.
void expectSameContent(const TClipboard& a, const TClipboard& b)
{
    EXPECT_EQ(a.cells, b.cells);
    EXPECT_EQ(a.quarters, b.quarters);
    EXPECT_EQ(a.backStitches, b.backStitches);
    EXPECT_EQ(a.knots, b.knots);
    EXPECT_EQ(a.rhodes, b.rhodes);
}

} // namespace

TEST_F(SelectionTest, RubberResizeSnapsToCellsAndClamps)
{
    // Chart 20 x 15; the view starts at column 2, row 1 with 10 x 7 pixel cells.
    const TViewGeometry v{2, 1, 10, 7};
    const struct {
        TDragState drag;
        TCellRect before;
        TFloatRect to; // the rubber band's proposed location in view pixels
        TCellRect after;
    } cases[] = {
        // Moves keep the size; pixels are rounded half to even, then divided.
        {dsMove, {2, 1, 6, 4}, {34.6, 15, 0, 0}, {5, 3, 9, 6}},
        {dsMove, {2, 1, 6, 4}, {44.5, 20.5, 0, 0}, {6, 3, 10, 6}},
        {dsMove, {2, 1, 6, 4}, {-5, -6, 0, 0}, {2, 1, 6, 4}}, // truncates toward zero
        // Far out, one column and one row stay over the chart.
        {dsMove, {2, 1, 6, 4}, {-900, -900, 0, 0}, {-3, -2, 1, 1}},
        {dsMove, {2, 1, 6, 4}, {900, 900, 0, 0}, {19, 14, 23, 17}},
        {dsMove, {2, 1, 6, 4}, {-60, -28, 0, 0}, {-3, -2, 1, 1}},  // right and bottom exactly at 0
        {dsMove, {2, 1, 6, 4}, {180, 98, 0, 0}, {19, 14, 23, 17}}, // left and top one past the last
        {dsMove, {2, 1, 6, 4}, {170, 91, 0, 0}, {19, 14, 23, 17}}, // exactly on the last: kept
        // Edges and corners: only the dragged edges follow.
        {dsSizeL, {2, 1, 6, 4}, {10, 99, 99, 99}, {3, 1, 6, 4}},
        {dsSizeL, {2, 1, 30, 4}, {300, 0, 0, 0}, {19, 1, 30, 4}}, // the left edge stays on the chart
        {dsSizeL, {2, 1, 6, 4}, {200, 0, 0, 0}, {5, 1, 6, 4}},    // never past the right edge
        {dsSizeT, {2, 1, 6, 4}, {0, 200, 0, 0}, {2, 3, 6, 4}},
        {dsSizeT, {2, 1, 6, 40}, {0, 200, 0, 0}, {2, 14, 6, 40}},
        {dsSizeR, {-9, 1, 6, 4}, {0, 0, -200, 0}, {-9, 1, 1, 4}}, // a right edge at or left of 0 goes to 1
        {dsSizeR, {2, 1, 6, 4}, {0, 0, 181, 0}, {2, 1, 20, 4}},
        {dsSizeB, {2, -9, 6, 4}, {0, 0, 0, -200}, {2, -9, 6, 1}},
        {dsSizeTL, {2, 1, 6, 4}, {-20, -14, 0, 0}, {0, -1, 6, 4}},
        {dsSizeTR, {2, 1, 6, 4}, {0, 14, 80, 0}, {2, 3, 10, 4}},
        {dsSizeBL, {2, 1, 6, 4}, {30, 0, 0, 70}, {5, 1, 6, 11}},
        {dsSizeBR, {2, 1, 6, 4}, {0, 0, 250, 700}, {2, 1, 27, 101}},
    };
    for (const auto& tc : cases) {
        sel.createSelection(v);
        sel.setSelectionRect(tc.before);
        const TFloatRect old = frameGeometry(tc.before, v);
        TFloatRect loc = tc.to;
        sel.RubberResize(old, loc, tc.drag, v);
        EXPECT_EQ(sel.SelectionRect(), tc.after) << "drag " << tc.drag << " to " << tc.to.Left << "," << tc.to.Top;
        EXPECT_EQ(loc, frameGeometry(tc.after, v));
    }
    EXPECT_EQ(frameGeometry({5, 3, 9, 6}, v), (TFloatRect{30, 14, 71, 36}));
}

TEST_F(SelectionTest, FloatingPictureMovesButIsNotResized)
{
    drawSample();
    sel.copy();
    sel.paste(view);
    const TFloatRect old = frameGeometry(sel.SelectionRect(), view);
    for (TDragState d : {dsSizeL, dsSizeT, dsSizeR, dsSizeB, dsSizeTL, dsSizeTR, dsSizeBL, dsSizeBR}) {
        TFloatRect loc{0, 0, 500, 500};
        sel.RubberResize(old, loc, d, view);
        EXPECT_EQ(loc, old);
        EXPECT_EQ(sel.SelectionRect(), (TCellRect{4, 3, 8, 6}));
    }
    TFloatRect loc{100, 20, 0, 0};
    sel.RubberResize(old, loc, dsMove, view);
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{10, 2, 14, 5}));
    EXPECT_TRUE(sel.isFloating());
}

TEST_F(SelectionTest, CopyTakesWhatLiesWhollyInsideRelativeToThePicture)
{
    drawSample();
    sel.copy();
    ASSERT_TRUE(sel.canPaste());
    const TClipboard& clip = *sel.clipboard();
    EXPECT_EQ(clip.width(), 4);
    EXPECT_EQ(clip.height(), 3);
    EXPECT_EQ(clip.cells.pixel(0, 0), color(1));
    EXPECT_EQ(clip.cells.pixel(3, 2), color(2));
    EXPECT_EQ(clip.quarters.pixel(3, 1), color(4));
    // Points on the frame's border (x = 2 * Right) belong to it.
    EXPECT_EQ(clip.backStitches, (std::vector<TBackStitch>{{{0, 0}, {8, 6}, c(5), 1}, {{2, 2}, {4, 2}, c(6), 3}}));
    EXPECT_EQ(clip.knots, (std::vector<TFrenchKnot>{{{8, 6}, c(7), 0}, {{1, 1}, c(8), 2}}));
    ASSERT_EQ(clip.rhodes.size(), 1u);
    EXPECT_EQ(clip.rhodes[0].stitches[1].FromPoint, (TPoint{2, 0}));
    EXPECT_TRUE(clip.colors.contains(color(9)));
    EXPECT_FALSE(clip.colors.contains(color(3)));

    // With backstitches hidden only the knots come along.
    sel.copy(false);
    EXPECT_TRUE(sel.clipboard()->backStitches.empty());
    EXPECT_TRUE(sel.clipboard()->rhodes.empty());
    EXPECT_EQ(sel.clipboard()->knots.size(), 2u);
}

TEST_F(SelectionTest, FrameBeyondTheChartKeepsStitchesOnTheirCells)
{
    // Sticking out 3 cells to the left and 1 above: the clipboard is as big as
    // the frame and the missing part is empty.
    ed.updatePixel(0, 0, color(1), false);
    ed.backStitchesAdd({{0, 0}, {2, 2}, c(2), 0}, false);
    ed.frenchKnotAdd({{1, 1}, c(3), 0}, false);
    sel.createSelection(view);
    sel.setSelectionRect({-3, -1, 2, 2});
    sel.copy();
    const TClipboard& clip = *sel.clipboard();
    EXPECT_EQ(clip.width(), 5);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(clip.cells.pixel(x, 1), bg());
    EXPECT_EQ(clip.cells.pixel(3, 1), color(1));
    EXPECT_EQ(clip.knots[0].Center, (TPoint{7, 3})); // the centre of the picture's cell (3, 1)

    // Stamped 5 cells further right, knot and stitch keep to that cell.
    sel.paste(view);
    sel.moveTo(2, -1);
    ASSERT_TRUE(sel.merge());
    EXPECT_EQ(p().FinalBitmap.pixel(5, 0), color(1));
    EXPECT_EQ(p().frenchKnotes.back().Center, (TPoint{11, 1}));
    EXPECT_EQ(p().BackStitches.back().FromPoint, (TPoint{10, 0}));
    EXPECT_EQ(p().BackStitches.back().ToPoint, (TPoint{12, 2}));
}

TEST_F(SelectionTest, CutUndoRedoRoundTrip)
{
    drawSample();
    const TChartSnapshot before = chartSnapshot(*f.ws);
    sel.cut();
    const TChartSnapshot after = chartSnapshot(*f.ws);
    EXPECT_EQ(actions.count(), 1);
    for (int y = 3; y < 6; ++y)
        for (int x = 4; x < 8; ++x)
            EXPECT_EQ(p().FinalBitmap.pixel(x, y), bg());
    EXPECT_EQ(p().FinalBitmap.pixel(8, 3), color(3));
    EXPECT_EQ(p().QBitmap.pixel(11, 7), bg());
    EXPECT_EQ(p().BackStitches, (std::vector<TBackStitch>{before.back[0], before.back[2]}));
    EXPECT_EQ(p().frenchKnotes, (std::vector<TFrenchKnot>{before.knots[1]}));
    ASSERT_EQ(p().Rhodes.size(), 1u);
    EXPECT_EQ(p().Rhodes[0], before.rhodes[1]);
    expectUsageMatchesRecount(*f.ws);
    // The clipboard holds the stitches in their list order, relative.
    EXPECT_EQ(sel.clipboard()->backStitches[0].ToPoint, (TPoint{8, 6}));

    actions.Undo();
    EXPECT_EQ(chartSnapshot(*f.ws), before);
    actions.Redo();
    EXPECT_EQ(chartSnapshot(*f.ws), after);
    actions.Undo();
    EXPECT_EQ(chartSnapshot(*f.ws), before);
    EXPECT_TRUE(sel.canPaste()); // undoing the cut leaves the clipboard alone
}

TEST_F(SelectionTest, PastePlacesTheFloatingPicture)
{
    drawSample();
    sel.copy();
    sel.destroySelection();
    EXPECT_FALSE(sel.hasFrame());
    // Without a frame one appears at the view's top-left cell.
    sel.paste(TViewGeometry{6, 2, 10, 10});
    EXPECT_TRUE(sel.isFloating());
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{6, 2, 10, 5}));
    // A frame of another size keeps its top-left cell and takes the picture's size.
    sel.destroySelection();
    EXPECT_TRUE(sel.canPaste()); // leaving the tool keeps the clipboard
    sel.createSelection(TViewGeometry{1, 1, 10, 10});
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{1, 1, 11, 11}));
    sel.paste(view);
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{1, 1, 5, 4}));
    sel.moveTo(3, 3);
    sel.paste(view); // replaces the floating picture where the frame is, merging nothing
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{3, 3, 7, 6}));
    EXPECT_EQ(actions.count(), 0);

    sel.destroyImageSelection(false);
    EXPECT_FALSE(sel.isFloating());
    EXPECT_FALSE(sel.canPaste());
    EXPECT_FALSE(sel.merge());
}

TEST_F(SelectionTest, MergingTwiceAtTwoPlacesUndoesStepByStep)
{
    drawSample();
    sel.copy();
    // Under the second place: a full stitch where the picture has a quarter,
    // and quarters where the picture has a full stitch.
    ed.updatePixel(13, 4, color(10), false);
    ed.updatePixel(14, 5, color(10), false);
    ed.updateQPixel(30, 12, color(11), false);
    ed.updateQPixel(31, 13, color(11), false);
    const TChartSnapshot original = chartSnapshot(*f.ws);

    sel.paste(view);
    sel.moveTo(0, 0);
    ASSERT_TRUE(sel.merge());
    EXPECT_TRUE(sel.isFloating()); // stays for the next stamp
    EXPECT_EQ(p().FinalBitmap.pixel(0, 0), color(1));
    const TChartSnapshot first = chartSnapshot(*f.ws);

    sel.moveTo(12, 4);
    ASSERT_TRUE(sel.merge());
    EXPECT_EQ(actions.count(), 2);
    EXPECT_EQ(p().FinalBitmap.pixel(12, 4), color(1));
    EXPECT_EQ(p().FinalBitmap.pixel(15, 6), color(2));
    EXPECT_EQ(p().QBitmap.pixel(30, 12), bg()); // a full stitch clears its cell's quarters
    EXPECT_EQ(p().QBitmap.pixel(31, 13), bg());
    EXPECT_EQ(p().QBitmap.pixel(27, 9), color(4));
    EXPECT_EQ(p().FinalBitmap.pixel(13, 4), bg());      // a quarter clears its cell's full stitch
    EXPECT_EQ(p().FinalBitmap.pixel(14, 5), color(10)); // the picture is empty there
    EXPECT_EQ(p().BackStitches.size(), original.back.size() + 4);
    EXPECT_EQ(p().BackStitches.back(), (TBackStitch{{26, 10}, {28, 10}, c(6), 7}));
    EXPECT_EQ(p().Rhodes.back().index, 3);
    expectUsageMatchesRecount(*f.ws);

    actions.Undo();
    EXPECT_EQ(chartSnapshot(*f.ws), first);
    actions.Undo();
    EXPECT_EQ(chartSnapshot(*f.ws), original);
    actions.Redo();
    EXPECT_EQ(chartSnapshot(*f.ws), first);
}

TEST_F(SelectionTest, StitchesPartlyOffTheChartAreNotMerged)
{
    drawSample();
    sel.copy();
    sel.paste(view);
    sel.moveTo(17, 13); // the picture covers columns 17..20 and rows 13..15 of a 20 x 15 chart
    ASSERT_TRUE(sel.merge());
    // Kept: the knot at relative (1, 1) and the stitch (2, 2)-(4, 2); the long
    // stitch and the knot at relative (8, 6) would end beyond node (40, 30).
    EXPECT_EQ(p().BackStitches.back(), (TBackStitch{{36, 28}, {38, 28}, c(6), 4}));
    EXPECT_EQ(p().frenchKnotes.back().Center, (TPoint{35, 27}));
    EXPECT_EQ(p().frenchKnotes.size(), 4u);
    EXPECT_EQ(p().Rhodes.size(), 3u); // the Rhodes stitch fits
    EXPECT_EQ(p().FinalBitmap.pixel(17, 13), color(1));
    actions.Undo();
    EXPECT_EQ(p().BackStitches.size(), 4u);
    EXPECT_EQ(p().Rhodes.size(), 2u);
}

TEST_F(SelectionTest, MergeAddsColoursTheChartDoesNotHave)
{
    drawSample();
    sel.copy();
    const TColorKey copied = color(1);
    switchToOtherPalette();
    ASSERT_FALSE(st().Colors.contains(copied));
    const TChartSnapshot beforeMerge = chartSnapshot(*f.ws);
    const auto keysBefore = st().Colors.keys();

    sel.paste(view);
    ASSERT_TRUE(sel.merge());
    const TClipboard& clip = *sel.clipboard();
    std::vector<int32_t> symbols;
    for (TColorKey k : clip.usedColors()) {
        const TColorInfo* info = st().Colors.find(k);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->colorName, clip.colors.at(k).colorName); // named as in the chart it came from
        EXPECT_GT(info->colorCount, 0);
        symbols.push_back(info->charID);
    }
    symbols.push_back(st().Colors.at(makeColorKey(1, 2, 3)).charID);
    symbols.push_back(st().Colors.at(makeColorKey(200, 2, 3)).charID);
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(std::adjacent_find(symbols.begin(), symbols.end()), symbols.end()) << "two colours share a symbol";
    expectUsageMatchesRecount(*f.ws);

    actions.Undo(); // the added colours leave the table again
    EXPECT_EQ(st().Colors.keys(), keysBefore);
    EXPECT_EQ(chartSnapshot(*f.ws), beforeMerge);
    actions.Redo();
    EXPECT_EQ(st().Colors.size(), keysBefore.size() + clip.usedColors().size());

    // A picture from elsewhere whose colour no table knows is named by its value.
    TLayer cells(1, 1, bg());
    cells.setPixel(0, 0, makeColorKey(0x12, 0x34, 0x56));
    sel.setClipboard(TClipboard::fromCells(cells, st().BackGroundColor));
    sel.paste(view);
    sel.merge();
    EXPECT_EQ(st().Colors.at(makeColorKey(0x12, 0x34, 0x56)).colorID, QStringLiteral("#123456"));
}

TEST_F(SelectionTest, StitchesWhoseColourLeftTheTableAreCutAndRestored)
{
    drawSample();
    switchToOtherPalette();
    const TChartSnapshot before = chartSnapshot(*f.ws);
    sel.cut();
    EXPECT_EQ(p().frenchKnotes.size(), 1u);
    EXPECT_EQ(p().Rhodes.size(), 1u);
    const TChartSnapshot after = chartSnapshot(*f.ws);
    actions.Undo();
    EXPECT_EQ(chartSnapshot(*f.ws), before);
    actions.Redo();
    EXPECT_EQ(chartSnapshot(*f.ws), after);
}

TEST_F(SelectionTest, ResetDropsSelectionAndClipboard)
{
    drawSample();
    sel.copy();
    sel.paste(view);
    int changes = 0;
    QObject::connect(&sel, &TSelection::clipboardChanged, [&] { ++changes; });
    f.newChart(5, 5);
    EXPECT_FALSE(sel.hasFrame());
    EXPECT_FALSE(sel.isFloating());
    EXPECT_FALSE(sel.canPaste());
    EXPECT_EQ(changes, 1);
}

TEST(ClipboardTransforms, PointsCellsAndQuartersTurnTogether)
{
    // A 4 x 2 picture: full stitches in cells (0, 0) and (3, 1), a quarter in
    // the top-right corner of cell (2, 0); a knot at each cell's centre and one
    // at the quarter's outer corner; one backstitch and one Rhodes stitch.
    const TCellValue e = emptyCellOf(0xFFFFFFFFu);
    const TColorKey k1(1), k2(2), k3(3), k4(4);
    TClipboard clip;
    clip.cells = TLayer(4, 2, e);
    clip.cells.setPixel(0, 0, k1);
    clip.cells.setPixel(3, 1, k2);
    clip.quarters = TLayer(8, 4, e);
    clip.quarters.setPixel(5, 0, k3);
    clip.knots = {{{1, 1}, k1, 0}, {{7, 3}, k2, 1}, {{6, 0}, k3, 2}};
    clip.backStitches = {{{0, 0}, {2, 0}, k4, 0}};
    TRhode r;
    r.width = 1;
    r.height = 2;
    r.stitches = {{{2, 0}, {4, 4}, {}, 0}};
    clip.rhodes = {r};

    using Op = void (TClipboard::*)();
    const struct {
        const char* name;
        Op op;
        int width, height;
        TBackStitch stitch;
        int rhodeWidth;
    } cases[] = {
        {"mirror horizontal", &TClipboard::mirrorHorizontal, 4, 2, {{8, 0}, {6, 0}, k4, 0}, 1},
        {"mirror vertical", &TClipboard::mirrorVertical, 4, 2, {{0, 4}, {2, 4}, k4, 0}, 1},
        {"rotate left", &TClipboard::rotateLeft, 2, 4, {{0, 8}, {0, 6}, k4, 0}, 2},
        {"rotate right", &TClipboard::rotateRight, 2, 4, {{4, 0}, {4, 2}, k4, 0}, 2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TClipboard t = clip;
        (t.*tc.op)();
        EXPECT_EQ(t.width(), tc.width);
        EXPECT_EQ(t.height(), tc.height);
        EXPECT_EQ(t.quarters.width(), 2 * tc.width);
        EXPECT_EQ(t.backStitches[0], tc.stitch);
        EXPECT_EQ(t.rhodes[0].width, tc.rhodeWidth);
        // Every knot still marks its cell's centre or its quarter's outer corner.
        for (const TFrenchKnot& k : t.knots) {
            if (k.Color == k3) {
                int found = 0;
                for (int y = 0; y < t.quarters.height(); ++y)
                    for (int x = 0; x < t.quarters.width(); ++x)
                        if (t.quarters.pixel(x, y) == k3) {
                            ++found;
                            EXPECT_EQ(k.Center, (TPoint{x % 2 ? x + 1 : x, y % 2 ? y + 1 : y}));
                        }
                EXPECT_EQ(found, 1);
            } else {
                EXPECT_EQ(t.cells.pixel((k.Center.x - 1) / 2, (k.Center.y - 1) / 2), k.Color);
            }
        }
    }

    // Going round brings everything back; a half turn is both mirrors.
    const std::vector<std::vector<Op>> identities = {
        {&TClipboard::rotateLeft, &TClipboard::rotateLeft, &TClipboard::rotateLeft, &TClipboard::rotateLeft},
        {&TClipboard::rotateRight, &TClipboard::rotateRight, &TClipboard::rotateRight, &TClipboard::rotateRight},
        {&TClipboard::rotateLeft, &TClipboard::rotateRight},
        {&TClipboard::mirrorHorizontal, &TClipboard::mirrorHorizontal},
        {&TClipboard::mirrorVertical, &TClipboard::mirrorVertical},
        {&TClipboard::rotateLeft, &TClipboard::rotateLeft, &TClipboard::mirrorHorizontal, &TClipboard::mirrorVertical},
    };
    for (const auto& ops : identities) {
        TClipboard t = clip;
        for (Op op : ops)
            (t.*op)();
        expectSameContent(t, clip);
    }
}

TEST_F(SelectionTest, RotatingTurnsTheFrameAboutItsTopLeftCell)
{
    drawSample();
    sel.copy();
    const TClipboard copied = *sel.clipboard();
    sel.rotateLeft(); // nothing floating: nothing happens
    expectSameContent(*sel.clipboard(), copied);
    sel.paste(view);
    sel.rotateLeft();
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{4, 3, 7, 7}));
    sel.mirrorVertical();
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{4, 3, 7, 7}));
    sel.mirrorVertical();
    for (int i = 0; i < 3; ++i)
        sel.rotateLeft();
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{4, 3, 8, 6}));
    expectSameContent(*sel.clipboard(), copied);
    // The turned content survives dropping the picture.
    sel.rotateRight();
    sel.destroyImageSelection(true);
    EXPECT_EQ(sel.clipboard()->width(), 3);
}

// The frame on screen: what the pointer grabs, and drags measured from where
// they began so snapping never holds the frame back.
TEST_F(SelectionTest, FrameDragGrabsHandlesEdgesAndBody)
{
    sel.createSelection(view); // (0, 0, 10, 10): pixels 0..100
    const TFloatRect frame = frameGeometry(sel.SelectionRect(), view);
    const struct {
        QPointF at;
        std::optional<TDragState> grab;
    } hits[] = {{{0, 0}, dsSizeTL}, {{100, 0}, dsSizeTR}, {{0, 100}, dsSizeBL}, {{102, 98}, dsSizeBR},
                {{50, 1}, dsSizeT}, {{50, 100}, dsSizeB}, {{-2, 40}, dsSizeL},  {{100, 60}, dsSizeR},
                {{50, 50}, dsMove}, {{20, 80}, dsMove},   {{150, 50}, {}},      {{50, -20}, {}}};
    for (const auto& h : hits)
        EXPECT_EQ(TSelectionFrameDrag::hitTest(frame, h.at), h.grab) << h.at.x() << "," << h.at.y();
    EXPECT_EQ(TSelectionFrameDrag::handles(frame).size(), 8u);

    TSelectionFrameDrag drag;
    drag.begin(dsMove, {50, 50}, frame);
    for (int x = 51; x <= 84; ++x) // a slow drag, one pixel at a time
        drag.move({double(x), 50}, sel, view);
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{3, 0, 13, 10}));
    drag.move({50, 20}, sel, view); // back and up beyond the chart: clamped
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{0, -3, 10, 7}));
    drag.end();

    drag.begin(dsSizeBR, {100, 100}, frameGeometry(sel.SelectionRect(), view));
    drag.move({60, 100}, sel, view);
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{0, -3, 6, 7}));
    drag.move({-300, -300}, sel, view); // never narrower than one cell
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{0, -3, 1, 1}));
}
