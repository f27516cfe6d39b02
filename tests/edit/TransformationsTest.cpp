#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "session/Workspace.h"
#include "edit/Actions.h"
#include "edit/Editor.h"
#include "edit/Transformations.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

;

// Members are built in declaration order, and the editor and the action reference both dereference
// f.ws, so f must stay declared first.
struct Transformations : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    TActions& actions = *f.ws->Actions;

    TStitch& st() { return f.st(); }
    TPattern& p() { return f.pattern(); }
    // The empty-cell value follows the background of the current chart, so it is read again after
    // each newChart.
    TCellValue bg() { return TCellValue::emptyCell(st().BackGroundColor); }
    // Scans the chart's colours for the first key whose orderID matches, so the tests can name
    // colours by palette order.
    TColorKey color(int order)
    {
        for (const auto& [k, info] : st().Colors)
            if (info.orderID == order)
                return k;
        return TColorKey(0);
    }
    TColorKey c(int order) { return color(order); }
    // Builds a one-cell Rhodes figure in colour 9 from the given lattice segments.
    TRhode rhode(std::vector<TBackStitch> segments)
    {
        TRhode r;
        r.width = r.height = 1;
        r.color = c(9);
        r.stitches = std::move(segments);
        return r;
    }
};

// A point given along the insertion direction and across it.
TPoint at(TInsertType type, int along, int across)
{
    // Lets one table serve both directions, since "along" becomes x for columns and y for rows;
    // at(itRow, 6, 2) gives {2, 6}.
    return type == itColumn ? TPoint{along, across} : TPoint{across, along};
}

} // namespace

TEST_F(Transformations, InsertMovesWhatLiesAtOrBehindTheLine)
{
    // Two lines (columns or rows) before line 3: lattice line 6 moves by 4.
    struct Seg {
        int a1, b1, a2, b2;
    };
    const struct {
        Seg before, after;
    } stitches[] = {
        {{2, 0, 4, 0}, {2, 0, 4, 0}},    // before the line
        {{4, 0, 6, 0}, {4, 0, 6, 0}},    // ends on the line, coming from before it
        {{6, 0, 8, 0}, {10, 0, 12, 0}},  // starts on the line
        {{6, 0, 6, 2}, {10, 0, 10, 2}},  // lies on the line
        {{4, 0, 8, 2}, {4, 0, 12, 2}},   // crosses it: stretched over the new lines
        {{8, 0, 10, 2}, {12, 0, 14, 2}}, // behind it
    };
    const struct {
        int before, after;
    } knots[] = {{5, 5}, {6, 10}, {7, 11}};
    // The first figure lies before lattice 6 and stays, and the second starts on it and moves by
    // 4.
    const struct {
        std::vector<Seg> before, after;
    } rhodes[] = {
        {{{2, 0, 6, 2}, {6, 0, 2, 2}}, {{2, 0, 6, 2}, {6, 0, 2, 2}}},
        {{{6, 0, 8, 2}, {8, 0, 6, 2}}, {{10, 0, 12, 2}, {12, 0, 10, 2}}},
        {{{4, 0, 8, 2}, {6, 0, 6, 2}}, {{4, 0, 12, 2}, {6, 0, 6, 2}}}, // one figure: its point on the line stays
    };

    for (TInsertType type : {itColumn, itRow}) {
        SCOPED_TRACE(type == itColumn ? "columns" : "rows");
        f.newChart(10, 8);
        auto seg = [&](const Seg& s, TColorKey color) {
            return TBackStitch{at(type, s.a1, s.b1), at(type, s.a2, s.b2), color, 0};
        };
        // A lies in cell 2 before the line and B in cell 3 on it. The quarters use half-cell
        // units, so C at 5 stays before lattice 6 and D at 6 moves to 10.
        const TPoint cellA = at(type, 2, 1), cellB = at(type, 3, 1), quarterC = at(type, 5, 2),
                     quarterD = at(type, 6, 2);
        ed.updatePixel(cellA.x, cellA.y, color(1), false);
        ed.updatePixel(cellB.x, cellB.y, color(2), false);
        ed.updateQPixel(quarterC.x, quarterC.y, color(3), false);
        ed.updateQPixel(quarterD.x, quarterD.y, color(4), false);
        // The check after the insert indexes BackStitches by table position, so it relies on the
        // insert keeping the stitches in their order.
        for (const auto& s : stitches)
            ed.backStitchesAdd(seg(s.before, c(5)), false);
        for (const auto& k : knots)
            ed.frenchKnotAdd({at(type, k.before, 3), c(6), 0}, false);
        for (const auto& r : rhodes) {
            std::vector<TBackStitch> segments;
            for (const Seg& s : r.before)
                segments.push_back(seg(s, TColorKey(0)));
            ed.RhodeAdd(rhode(segments), false);
        }
        const TChartSnapshot before = chartSnapshot(*f.ws);

        actionInsert(*f.ws, 3, type, 2);
        // A 10 x 8 chart becomes 12 wide for columns or 10 high for rows.
        EXPECT_EQ(type == itColumn ? p().width() : p().height(), type == itColumn ? 12 : 10);
        // The quarter layer must grow with the cells, keeping twice their size on both sides.
        EXPECT_EQ(p().QBitmap.width(), 2 * p().width());
        EXPECT_EQ(p().QBitmap.height(), 2 * p().height());
        const TPoint movedB = at(type, 5, 1), movedD = at(type, 10, 2);
        EXPECT_EQ(p().FinalBitmap.pixel(cellA.x, cellA.y), color(1));
        EXPECT_EQ(p().FinalBitmap.pixel(cellB.x, cellB.y), bg());
        EXPECT_EQ(p().FinalBitmap.pixel(movedB.x, movedB.y), color(2));
        EXPECT_EQ(p().QBitmap.pixel(quarterC.x, quarterC.y), color(3));
        EXPECT_EQ(p().QBitmap.pixel(quarterD.x, quarterD.y), bg());
        EXPECT_EQ(p().QBitmap.pixel(movedD.x, movedD.y), color(4));
        for (size_t i = 0; i < std::size(stitches); ++i)
            EXPECT_EQ(p().BackStitches[i], seg(stitches[i].after, c(5))) << "stitch " << i;
        for (size_t i = 0; i < std::size(knots); ++i)
            EXPECT_EQ(p().frenchKnotes[i].Center, at(type, knots[i].after, 3)) << "knot " << i;
        for (size_t i = 0; i < std::size(rhodes); ++i)
            for (size_t s = 0; s < rhodes[i].after.size(); ++s)
                EXPECT_EQ(p().Rhodes[i].stitches[s], seg(rhodes[i].after[s], TColorKey(0))) << "Rhodes " << i << "." << s;
        expectUsageMatchesRecount(*f.ws); // stretched threads are longer
        const TChartSnapshot after = chartSnapshot(*f.ws);

        // The undo must give back exactly the first snapshot, and the redo must rebuild exactly
        // the changed chart.
        actions.Undo();
        EXPECT_EQ(chartSnapshot(*f.ws), before);
        actions.Redo();
        EXPECT_EQ(chartSnapshot(*f.ws), after);
    }
}

// The stitch from lattice 0 to 20 spans all 10 columns, so its ends show which of them moved.
TEST_F(Transformations, InsertAtTheEdgesAndOutsideTheChart)
{
    const struct {
        TInsertType type;
        int position, amount;
        int width, height, history;
        TBackStitch stitch; // (0, 0)-(20, 0) across the whole chart afterwards
    } cases[] = {
        {itColumn, 10, 2, 12, 8, 1, {{0, 0}, {20, 0}, {}, 0}}, // at the right edge nothing moves
        {itColumn, 0, 2, 12, 8, 1, {{4, 0}, {24, 0}, {}, 0}},  // before everything all moves
        {itRow, 8, 1, 10, 9, 1, {{0, 0}, {20, 0}, {}, 0}},     {itRow, 0, 1, 10, 9, 1, {{0, 2}, {20, 2}, {}, 0}},
        {itColumn, 11, 2, 10, 8, 0, {{0, 0}, {20, 0}, {}, 0}}, // beside the chart: nothing
        {itColumn, -1, 2, 10, 8, 0, {{0, 0}, {20, 0}, {}, 0}}, {itRow, 2, 0, 10, 8, 0, {{0, 0}, {20, 0}, {}, 0}},
    };
    for (const auto& tc : cases) {
        f.newChart(10, 8);
        ed.backStitchesAdd({{0, 0}, {20, 0}, c(1), 0}, false);
        actionInsert(*f.ws, tc.position, tc.type, tc.amount);
        SCOPED_TRACE(testing::Message() << "type " << tc.type << " at " << tc.position << " x" << tc.amount);
        EXPECT_EQ(p().width(), tc.width);
        EXPECT_EQ(p().height(), tc.height);
        // An insert that takes effect adds exactly one undo step.
        EXPECT_EQ(actions.count(), tc.history);
        EXPECT_EQ(p().BackStitches[0].FromPoint, tc.stitch.FromPoint);
        EXPECT_EQ(p().BackStitches[0].ToPoint, tc.stitch.ToPoint);
    }
}

// A chart grows up to the largest side a chart file may hold; an insert beyond
// it is refused with a message and changes nothing.
TEST_F(Transformations, InsertStopsAtTheLargestChart)
{
    // From 10 columns, kMaxChartSide - 10 more reach the limit exactly, and one more is refused.
    // Rows start from 8.
    const struct {
        TInsertType type;
        int amount; // into a 10 x 8 chart
        bool done;
    } cases[] = {
        {itColumn, kMaxChartSide - 10, true},
        {itColumn, kMaxChartSide - 9, false},
        {itRow, kMaxChartSide - 8, true},
        {itRow, kMaxChartSide - 7, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "type " << tc.type << " x" << tc.amount);
        f.newChart(10, 8);
        // Only the message from this insert is counted, so messages left by earlier cases are
        // dropped first.
        f.prompts.messages.clear();
        actionInsert(*f.ws, 0, tc.type, tc.amount);
        const int side = tc.type == itColumn ? p().width() : p().height();
        EXPECT_EQ(side, tc.done ? kMaxChartSide : (tc.type == itColumn ? 10 : 8));
        EXPECT_EQ(actions.count(), tc.done ? 1 : 0);
        // A refused insert shows exactly one message, and an accepted one shows none.
        EXPECT_EQ(f.prompts.messages.size(), tc.done ? 0 : 1);
    }
}

// Each size shrinks or grows a 20 x 20 chart in one or both directions.
TEST_F(Transformations, SizeChangeRemovesWhatFallsOutsideAndUndoBringsItBack)
{
    const struct {
        int width, height;
    } sizes[] = {{10, 10}, {20, 7}, {7, 20}, {25, 12}, {30, 30}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        f.newChart(20, 20);
        // Fills the cell diagonal in colours 0 to 4, the anti-diagonal in colour 5, and the
        // quarter anti-diagonal in colour 6, so every edge of each new size cuts through content.
        for (int i = 0; i < 20; ++i) {
            ed.updatePixel(i, i, color(i % 5), false);
            ed.updatePixel(19 - i, i, color(5), false);
            ed.updateQPixel(2 * i + 1, 39 - 2 * i, color(6), false);
        }
        // Kept stitches and removed ones interleaved, so undo must restore the order.
        const std::vector<TBackStitch> back
            = {{{2, 2}, {20, 20}, c(7), 0},  {{2, 2}, {21, 2}, c(7), 1},    {{0, 0}, {0, 40}, c(8), 2},
               {{14, 6}, {14, 12}, c(8), 3}, {{30, 30}, {40, 40}, c(7), 4}, {{1, 1}, {3, 3}, c(7), 5}};
        for (const TBackStitch& b : back)
            ed.backStitchesAdd(b, false);
        const std::vector<TFrenchKnot> knots = {{{20, 20}, c(10), 0}, {{21, 3}, c(10), 1}, {{3, 15}, c(11), 2}};
        for (const TFrenchKnot& k : knots)
            ed.frenchKnotAdd(k, false);
        const std::vector<TRhode> rhodes
            = {rhode({{{18, 18}, {20, 20}, {}, 0}}), rhode({{{2, 2}, {4, 4}, {}, 0}, {{4, 2}, {2, 30}, {}, 0}}),
               rhode({{{0, 0}, {2, 2}, {}, 0}})};
        for (const TRhode& r : rhodes)
            ed.RhodeAdd(r, false);
        const TChartSnapshot before = chartSnapshot(*f.ws);

        actionChangeDimensions(*f.ws, size.width, size.height);
        ASSERT_EQ(p().width(), size.width);
        ASSERT_EQ(p().height(), size.height);
        ASSERT_EQ(p().QBitmap.width(), 2 * size.width);
        // Cells inside both the old and the new size keep their value, and cells added by growing
        // are empty.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                EXPECT_EQ(p().FinalBitmap.pixel(x, y), x < 20 && y < 20 ? before.cells.pixel(x, y) : bg());
        for (int y = 0; y < 2 * size.height; ++y)
            for (int x = 0; x < 2 * size.width; ++x)
                EXPECT_EQ(p().QBitmap.pixel(x, y), x < 40 && y < 40 ? before.quarters.pixel(x, y) : bg());
        // Stitches stay exactly when every point lies on the new chart's nodes.
        auto fits = [&](TPoint q) { return q.x <= 2 * size.width && q.y <= 2 * size.height; };
        // For 10 x 10 the lattice ends at 20, so stitches 0, 3 and 5 stay, and 1 (x 21), 2 (y 40)
        // and 4 are dropped.
        std::vector<TBackStitch> keptBack;
        for (const TBackStitch& b : back)
            if (fits(b.FromPoint) && fits(b.ToPoint))
                keptBack.push_back(b);
        std::vector<TFrenchKnot> keptKnots;
        for (const TFrenchKnot& k : knots)
            if (fits(k.Center))
                keptKnots.push_back(k);
        std::vector<TRhode> keptRhodes;
        for (const TRhode& r : rhodes)
            if (std::all_of(r.stitches.begin(), r.stitches.end(),
                            [&](const TBackStitch& s) { return fits(s.FromPoint) && fits(s.ToPoint); }))
                keptRhodes.push_back(r);
        EXPECT_EQ(p().BackStitches, keptBack);
        EXPECT_EQ(p().frenchKnotes, keptKnots);
        EXPECT_EQ(p().Rhodes, keptRhodes);
        expectUsageMatchesRecount(*f.ws);
        const TChartSnapshot after = chartSnapshot(*f.ws);

        actions.Undo();
        EXPECT_EQ(chartSnapshot(*f.ws), before);
        actions.Redo();
        EXPECT_EQ(chartSnapshot(*f.ws), after);
        // The second undo, after a redo, shows that the change can be replayed and reversed more
        // than once.
        actions.Undo();
        EXPECT_EQ(chartSnapshot(*f.ws), before);
    }
}

TEST_F(Transformations, SizeChangeToTheSameOrNoSize)
{
    f.newChart(10, 8);
    // Setting the current size records no action.
    actionChangeDimensions(*f.ws, 10, 8);
    EXPECT_EQ(actions.count(), 0);
    // A zero or negative side throws ETessaroError, and the lines after it check that the width
    // and the history stay untouched.
    EXPECT_THROW(actionChangeDimensions(*f.ws, 0, 8), ETessaroError);
    EXPECT_THROW(actionChangeDimensions(*f.ws, 10, -1), ETessaroError);
    EXPECT_EQ(p().width(), 10);
    EXPECT_EQ(actions.count(), 0);
}
