/*
 * Drives the tool controller with simulated presses, moves, releases and key presses, then checks
 * the chart layers, stitch lists, colour usage counts, signals and undo history it leaves. The
 * Tools fixture binds a controller to the fixture's workspace and a view of 10 x 10 pixel cells
 * scrolled to the origin. Helpers turn cell, quarter and node coordinates into pixel positions.
 * state() snapshots what an undo must restore, and expectSameChart compares two snapshots. The
 * tests cover pixel-to-grid mapping, segment clipping, each tool, running out of symbols, and a
 * seeded random session that compares usage with a recount after every step and then undoes and
 * redoes the whole session.
 */
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "edit/Actions.h"
#include "edit/ClipLine.h"
#include "edit/Editor.h"
#include "edit/ToolController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>

using namespace tessaro;
using namespace tessaro::test;

namespace tessaro {
void PrintTo(const TCellRect& r, std::ostream* os); // in SelectionTest.cpp
} // namespace tessaro

namespace {

// The view of these tests: cells of 10 x 10 pixels, scrolled to the top-left.
constexpr int kCell = 10;

// The centre pixel of a cell: cell (2, 3) -> (25, 35).
TPoint cellPx(TPoint c) { return {c.x * kCell + kCell / 2, c.y * kCell + kCell / 2}; }
// Quarters are 5 pixels wide here, and +2 lands inside one: quarter (4, 4) -> (22, 22), the
// top-left quarter of cell (2, 2).
TPoint quarterPx(TPoint q) { return {q.x * kCell / 2 + 2, q.y * kCell / 2 + 2}; }
// Nodes lie every half cell: node (6, 3) -> pixel (30, 15).
TPoint nodePx(TPoint n) { return {n.x * kCell / 2, n.y * kCell / 2}; }

using TCells = std::set<std::pair<int, int>>;

// Everything an undo must bring back.
struct TChartState {
    // The quarter layer has twice the cells of the full-stitch layer on each axis: quarter (4, 4)
    // belongs to cell (2, 2).
    TLayer cells, quarters;
    std::vector<TBackStitch> back;
    std::vector<TFrenchKnot> knots;
    std::vector<TRhode> rhodes;
    // Copied into a vector so colours compare pairwise in the map's own order.
    std::vector<std::pair<TColorKey, TColorInfo>> colors;
    std::vector<bool> symbolsTaken;
    TColor32 background;
    int usedColors = 0;
    // Compares every field; expectSameChart compares them one by one instead, so it can leave out
    // symbols and name the field that differs.
    bool operator==(const TChartState&) const = default;
};

struct Tools : ::testing::Test {
    TWorkspaceFixture f;
    TToolController tc{*f.ws};
    // Scroll (0, 0) with cells of kCell x kCell pixels; tests change fields such as
    // backStitchesVisible and the scroll directly.
    TViewGeometry g{0, 0, kCell, kCell, true};

    // Every test starts on a 10 x 8 chart.
    Tools() { f.newChart(10, 8); }
    TStitch& st() { return f.st(); }
    TPattern& p() { return f.pattern(); }
    TActions& history() { return *f.ws->Actions; }
    TEditor ed() { return TEditor(*f.ws); }
    TCellValue bg() { return TCellValue::emptyCell(st().BackGroundColor); }
    TCellValue cell(int x, int y) { return p().FinalBitmap.pixel(x, y); }
    TCellValue quarter(int x, int y) { return p().QBitmap.pixel(x, y); }
    // Finds the key whose orderID equals order, and returns key 0 if no colour has it.
    TColorKey color(int order)
    {
        for (const auto& [k, info] : st().Colors)
            if (info.orderID == order)
                return k;
        return TColorKey(0);
    }
    // at() throws if the fallback key 0 is not in Colors.
    const TColorInfo& info(int order) { return st().Colors.at(color(order)); }

    // Sets mode, draw colour and pen size, which the next press then uses.
    void tool(TMode m, int colorOrder, int pen = 1)
    {
        tc.SetMode(m);
        st().SetDrawColor(color(colorOrder));
        st().SetPenSize(pen);
    }
    void pressAt(TPoint px) { tc.press(px.x, px.y, g); }
    void moveTo(TPoint px) { tc.move(px.x, px.y, g); }
    void releaseAt(TPoint px) { tc.release(px.x, px.y, g); }
    // One press, the moves, and the release where the pointer ended.
    void drag(const std::vector<TPoint>& px)
    {
        pressAt(px.front());
        for (size_t i = 1; i < px.size(); ++i)
            moveTo(px[i]);
        releaseAt(px.back());
    }
    void clickAt(TPoint px) { drag({px}); }
    void clickCell(TPoint c) { clickAt(cellPx(c)); }
    void clickNode(TPoint n) { clickAt(nodePx(n)); }

    // Scans every cell of the full-stitch layer for an exact value.
    TCells cellsOf(TCellValue c)
    {
        TCells out;
        for (int y = 0; y < p().height(); ++y)
            for (int x = 0; x < p().width(); ++x)
                if (cell(x, y) == c)
                    out.insert({x, y});
        return out;
    }
    TCells quartersOf(TCellValue c)
    {
        TCells out;
        for (int y = 0; y < p().QBitmap.height(); ++y)
            for (int x = 0; x < p().QBitmap.width(); ++x)
                if (quarter(x, y) == c)
                    out.insert({x, y});
        return out;
    }

    // The position a placed stitch carries is the undo steps' own business: a
    // stitch whose erasure was undone carries the position it was erased from.
    TChartState state()
    {
        auto back = p().BackStitches;
        for (TBackStitch& b : back)
            b.Index = 0;
        auto knots = p().frenchKnotes;
        for (TFrenchKnot& k : knots)
            k.Index = 0;
        auto rhodes = p().Rhodes;
        for (TRhode& r : rhodes)
            r.index = 0;
        // Braced in the field order of TChartState.
        return {p().FinalBitmap,
                p().QBitmap,
                back,
                knots,
                rhodes,
                {st().Colors.begin(), st().Colors.end()},
                st().chars->CharsUsed,
                st().BackGroundColor,
                st().usedColors()};
    }
    // Symbols handed out by first use may differ after a different order of
    // use; `symbols` says whether they must be the same too.
    void expectSameChart(const TChartState& want, const TChartState& got, bool symbols, const std::string& where)
    {
        EXPECT_TRUE(want.cells == got.cells) << where;
        EXPECT_TRUE(want.quarters == got.quarters) << where;
        EXPECT_TRUE(want.back == got.back) << where;
        EXPECT_TRUE(want.knots == got.knots) << where;
        EXPECT_TRUE(want.rhodes == got.rhodes) << where;
        EXPECT_EQ(want.background, got.background) << where;
        EXPECT_EQ(want.usedColors, got.usedColors) << where;
        // ASSERT, because the loop below indexes both lists with the same i.
        ASSERT_EQ(want.colors.size(), got.colors.size()) << where;
        for (size_t i = 0; i < want.colors.size(); ++i) {
            TColorInfo a = want.colors[i].second, b = got.colors[i].second;
            // Without symbols, charID is cleared on both sides before comparing.
            if (!symbols)
                a.charID = b.charID = 0;
            EXPECT_EQ(want.colors[i].first, got.colors[i].first) << where;
            EXPECT_TRUE(a == b) << where << " colour " << i << ": count " << a.colorCount << " vs " << b.colorCount
                                << ", quarters " << a.quarterStitchesCount << " vs " << b.quarterStitchesCount
                                << ", back " << a.backStitchesCount << " vs " << b.backStitchesCount << ", symbol "
                                << a.charID << " vs " << b.charID;
        }
        // Taken symbols are only compared when symbols must match.
        if (symbols) {
            EXPECT_TRUE(want.symbolsTaken == got.symbolsTaken) << where;
        }
    }

    void useDynamicSymbols(int width, int height)
    {
        // Writes the dynamic symbol mapping into the settings store. startUp then reloads the
        // workspace from it, and only the chart made afterwards uses it.
        TRegistry r(*f.store);
        r.OpenKey(f.ws->g.RegGeneral, false);
        r.WriteInteger(QStringLiteral("CharMapping"), cmDynamic);
        r.CloseKey();
        f.ws->startUp(false);
        f.newChart(width, height);
    }
};

} // namespace

// ====================================================================== geometry

TEST(ToolGeometry, PixelsBecomeCellsQuartersAndNodesByTruncatingDivision)
{
    // Scrolled to column 3, row 2; knitting-shaped cells of 10 x 7 pixels.
    const TViewGeometry g{3, 2, 10, 7, true};
    // With cells 10 x 7 scrolled to (3, 2), pixel (10, 7) is one cell right and down: cell (4, 3).
    // Negative pixels truncate toward zero, so (-3, -1) stays in cell (3, 2), while (-8, -5) goes
    // back one quarter and one node.
    const struct {
        TPoint px, cell, quarter, node;
    } cases[] = {
        {{0, 0}, {3, 2}, {6, 4}, {6, 4}},   {{9, 6}, {3, 2}, {7, 6}, {8, 6}},
        {{10, 7}, {4, 3}, {8, 6}, {8, 6}},  {{2, 1}, {3, 2}, {6, 4}, {6, 4}}, // still nearer the corner node
        {{3, 2}, {3, 2}, {6, 4}, {7, 5}},                                     // nearer the side midpoints
        {{-3, -1}, {3, 2}, {6, 4}, {6, 4}},                                   // toward zero, not down
        {{-8, -5}, {3, 2}, {5, 3}, {5, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cellAt(c.px.x, c.px.y, g), c.cell) << c.px.x << "," << c.px.y;
        EXPECT_EQ(quarterAt(c.px.x, c.px.y, g), c.quarter) << c.px.x << "," << c.px.y;
        EXPECT_EQ(nodeAt(c.px.x, c.px.y, g), c.node) << c.px.x << "," << c.px.y;
    }
    // The smallest knitting zoom has cells one pixel high: no division by zero.
    const TViewGeometry tiny{0, 0, 2, 1, true};
    // Cells 2 x 1 pixels: both pixel (1, 1) lookups land on grid (1, 1).
    EXPECT_EQ(quarterAt(1, 1, tiny), (TPoint{1, 1}));
    EXPECT_EQ(nodeAt(1, 1, tiny), (TPoint{1, 1}));
}

namespace {

// Exact test by separating axes: the rectangle's two and the segment's normal.
bool touchesExactly(TPoint a, TPoint b, const TClipRect& r)
{
    // Reject when the segment's bounding box misses the rectangle; the edges count as inside.
    if (std::max(a.x, b.x) < r.left || std::min(a.x, b.x) > r.right || std::max(a.y, b.y) < r.top
        || std::min(a.y, b.y) > r.bottom)
        return false;
    // A single point inside the box touches it.
    if (a == b)
        return true;
    int sides = 0;
    const TPoint corners[] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
    for (const TPoint& c : corners) {
        // 64-bit products, so large coordinate differences cannot overflow. The sign tells which
        // side of the segment's line each corner lies on.
        const int64_t cross = int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
        // Bit 1 marks a corner to the left, bit 2 one to the right, and a corner on the line sets
        // both. sides == 3 means the line meets the rectangle, and with the box test above, the
        // segment does.
        sides |= cross > 0 ? 1 : cross < 0 ? 2 : 3;
    }
    return sides == 3;
}

} // namespace

TEST(ClipLine, HitsExactlyTheSegmentsThatTouchTheRectangle)
{
    // left 2, top 3, right 6, bottom 5, edges included.
    const TClipRect r{2, 3, 6, 5};
    const struct {
        TPoint a, b;
        bool hit;
    } cases[] = {
        {{0, 0}, {2, 3}, true},  // ends on a corner
        {{0, 4}, {2, 4}, true},  // ends on an edge
        {{0, 4}, {1, 4}, false}, // stops short
        {{0, 2}, {3, 2}, false}, // runs along just above
        {{0, 1}, {3, 3}, true},  // reaches the top edge at x = 3
        {{0, 1}, {4, 2}, false}, // passes above the corner
        {{-5, 0}, {9, 7}, true}, // crosses through
        {{4, 4}, {4, 4}, true},  // a point inside
        {{7, 4}, {7, 4}, false}, // a point outside
        {{1, 6}, {3, 8}, false}, // below-left, diagonal
        {{0, 7}, {3, 4}, true},  // through the corner region into the box
        {{1, 2}, {2, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipLineToRect(c.a, c.b, r), c.hit) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        // The answer must not depend on the segment's direction.
        EXPECT_EQ(ClipLineToRect(c.b, c.a, r), c.hit) << "reversed";
    }
    // Every segment between lattice points around the box, against the exact
    // answer; clipped ends lie in the box.
    for (int ay = 0; ay <= 8; ++ay)
        for (int ax = -1; ax <= 9; ++ax)
            for (int by = 0; by <= 8; ++by)
                for (int bx = -1; bx <= 9; ++bx) {
                    // Every segment between lattice points x in -1..9, y in 0..8, checked against
                    // the exact test; ClipLineToRectVar may move a and b.
                    TPoint a{ax, ay}, b{bx, by};
                    const bool want = touchesExactly(a, b, r);
                    ASSERT_EQ(ClipLineToRectVar(a, b, r), want) << ax << "," << ay << " " << bx << "," << by;
                    if (!want) {
                        // On a miss, the first end is left where it was.
                        EXPECT_EQ(a, (TPoint{ax, ay}));
                        continue;
                    }
                    // On a hit, both clipped ends lie in the rectangle, edges included.
                    for (const TPoint& e : {a, b})
                        EXPECT_TRUE(e.x >= r.left && e.x <= r.right && e.y >= r.top && e.y <= r.bottom);
                }
    // A horizontal line through the box clips to the two side edges.
    TPoint a{-10, 5}, b{20, 5};
    ASSERT_TRUE(ClipLineToRectVar(a, b, {0, 0, 10, 10}));
    EXPECT_EQ(a, (TPoint{0, 5}));
    EXPECT_EQ(b, (TPoint{10, 5}));
    a = {15, 15};
    b = {-5, -5};
    // The clipped ends keep their roles: a stays the end that started at (15, 15).
    ASSERT_TRUE(ClipLineToRectVar(a, b, {0, 0, 10, 10}));
    EXPECT_EQ(a, (TPoint{10, 10}));
    EXPECT_EQ(b, (TPoint{0, 0}));
}

// ====================================================================== pens

TEST_F(Tools, PenFootprints)
{
    const struct {
        int pen;
        TPoint centre;
        TCells cells;
    } cases[] = {
        {1, {4, 4}, {{4, 4}}},
        {2, {4, 4}, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}},
        {3, {4, 4}, {{4, 3}, {3, 4}, {4, 4}, {5, 4}, {4, 5}}},
        {4, {4, 4}, {{4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}}},
        {3, {0, 0}, {{1, 0}, {0, 1}, {0, 0}}},
        {4, {9, 7}, {{9, 6}, {8, 7}, {9, 7}}},
        {3, {10, 4}, {}}, // the centre beside the chart: nothing, though the pen would reach column 9
    };
    // Each case gets a fresh chart, so counts start from zero.
    for (const auto& c : cases) {
        f.newChart(10, 8);
        tool(modDraw, 2, c.pen);
        clickCell(c.centre);
        EXPECT_EQ(cellsOf(color(2)), c.cells) << "pen " << c.pen;
        EXPECT_EQ(info(2).colorCount, int(c.cells.size()));
        // One step per press and release, even when the centre lies beside the chart and nothing
        // changes.
        EXPECT_EQ(history().count(), 1); // also a stroke that changed nothing
    }
}

TEST_F(Tools, DragRevisitingACellRecordsItOnce)
{
    // Cell (2, 2) holds colour 0 before the stroke.
    ed().updatePixel(2, 2, color(0), false);
    tool(modDraw, 1);
    // (22, 21) and (24, 28) are both in cell (2, 2), so the drag comes back to a cell it already
    // painted.
    drag({cellPx({2, 2}), cellPx({3, 2}), {22, 21}, {24, 28}});
    EXPECT_EQ(cellsOf(color(1)), (TCells{{2, 2}, {3, 2}}));
    EXPECT_EQ(history().count(), 1);
    history().Undo();
    EXPECT_EQ(cell(2, 2), color(0)); // the colour from before the stroke, not from its first visit
    EXPECT_EQ(cell(3, 2), bg());
    EXPECT_EQ(info(0).colorCount, 1);
    EXPECT_EQ(info(1).colorCount, 0);
    history().Redo();
    EXPECT_EQ(cellsOf(color(1)), (TCells{{2, 2}, {3, 2}}));
    expectUsageMatchesRecount(*f.ws, "redo");
}

// The jumps skip cells, and the tool must fill them along a straight line between the two pointer
// positions.
TEST_F(Tools, QuickStrokesLeaveNoGaps)
{
    // The pointer jumps between two events; every cell of the line between is
    // painted. The same points serve as cells of a 10 x 8 chart and as quarter
    // cells of a 5 x 4 one.
    const struct {
        const char* name;
        std::vector<TPoint> path;
        TCells cells;
    } lines[] = {
        {"horizontal", {{1, 2}, {7, 2}}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {"vertical", {{3, 6}, {3, 0}}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}}},
        {"diagonal", {{1, 1}, {5, 5}}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"steep", {{2, 1}, {4, 7}}, {{2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 6}, {4, 7}}},
        {"shallow, up and left", {{8, 6}, {2, 3}}, {{8, 6}, {7, 6}, {6, 5}, {5, 5}, {4, 4}, {3, 4}, {2, 3}}},
        {"two jumps", {{0, 0}, {3, 0}, {3, 3}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}},
        {"off the chart and back", {{7, 1}, {12, 1}, {7, 3}}, {{7, 1}, {8, 1}, {9, 1}, {9, 2}, {8, 3}, {7, 3}}},
    };
    const struct {
        const char* name;
        TMode mode;
        bool quarters; // the path is in quarter cells
    } tools[] = {
        {"pen", modDraw, false},
        {"quarter pen", modQDraw, true},
        {"eraser on cells", modErase, false},
        {"eraser on quarters", modErase, true},
    };
    // Each tool runs each path on a fresh chart, a 5 x 4 chart for quarter paths, whose quarter
    // grid is 10 x 8.
    for (const auto& t : tools)
        for (const auto& l : lines) {
            const std::string name = std::string(t.name) + ", " + l.name;
            if (t.quarters)
                f.newChart(5, 4);
            else
                f.newChart(10, 8);
            const TLayer& layer = t.quarters ? p().QBitmap : p().FinalBitmap;
            // The eraser needs something to clear: every cell or quarter gets colour 4 first.
            // Overlap is allowed, so painting quarters does not clear full stitches.
            if (t.mode == modErase) {
                f.ws->g.allowQuarterOverCross = true;
                for (int y = 0; y < layer.height(); ++y)
                    for (int x = 0; x < layer.width(); ++x) {
                        if (t.quarters)
                            ed().updateQPixel(x, y, color(4), false);
                        else
                            ed().updatePixel(x, y, color(4), false);
                    }
            }
            const TChartState before = state();
            tool(t.mode, 2);
            std::vector<TPoint> px;
            for (TPoint c : l.path)
                px.push_back(t.quarters ? quarterPx(c) : cellPx(c));
            drag(px);
            // The eraser leaves empty cells, so those are what the path must produce.
            const TCellValue painted = t.mode == modErase ? bg() : TCellValue(color(2));
            TCells got;
            for (int y = 0; y < layer.height(); ++y)
                for (int x = 0; x < layer.width(); ++x)
                    if (layer.pixel(x, y) == painted)
                        got.insert({x, y});
            EXPECT_EQ(got, l.cells) << name;
            EXPECT_EQ(history().count(), 1) << name;
            expectUsageMatchesRecount(*f.ws, name);
            history().Undo();
            // Undo must restore everything, symbols included.
            expectSameChart(before, state(), true, name + ", undone");
        }
}

TEST_F(Tools, QuartersAndFullStitchesExcludeEachOtherUnlessAllowed)
{
    // Cell (2, 2) and its top-left quarter (4, 4).
    const struct {
        bool allow, quarterFirst;
        bool cellAfter, quarterAfter; // still there after the second stroke
    } cases[] = {
        {false, true, true, false},
        {false, false, false, true},
        {true, true, true, true},
        {true, false, true, true},
    };
    for (const auto& c : cases) {
        f.newChart(10, 8);
        f.ws->g.allowQuarterOverCross = c.allow;
        auto fullStitch = [&] {
            tool(modDraw, 0);
            clickCell({2, 2});
        };
        auto quarterStitch = [&] {
            tool(modQDraw, 1);
            clickAt(quarterPx({4, 4}));
        };
        if (c.quarterFirst) {
            quarterStitch();
            fullStitch();
        } else {
            fullStitch();
            quarterStitch();
        }
        const std::string name
            = std::string(c.allow ? "allowed, " : "excluded, ") + (c.quarterFirst ? "quarter first" : "cell first");
        EXPECT_EQ(cell(2, 2) == color(0), c.cellAfter) << name;
        EXPECT_EQ(quarter(4, 4) == color(1), c.quarterAfter) << name;
        expectUsageMatchesRecount(*f.ws, name);
        // Afterwards only the first stroke remains, whichever it was.
        history().Undo(); // the second stroke only
        EXPECT_EQ(cell(2, 2) == color(0), !c.quarterFirst) << name;
        EXPECT_EQ(quarter(4, 4) == color(1), c.quarterFirst) << name;
        expectUsageMatchesRecount(*f.ws, name + ", undone");
    }
}

TEST_F(Tools, FourthQuarterMergesIntoAFullStitch)
{
    tool(modQDraw, 3);
    // Quarters (2..3, 2..3) are the four quarters of cell (1, 1); the drag fills three of them.
    drag({quarterPx({2, 2}), quarterPx({3, 2}), quarterPx({2, 3})});
    EXPECT_EQ(info(3).quarterStitchesCount, 3);
    // The fourth quarter turns the cell into one full stitch in colour 3, and the quarters go.
    clickAt(quarterPx({3, 3}));
    EXPECT_EQ(cell(1, 1), color(3));
    EXPECT_TRUE(quartersOf(color(3)).empty());
    EXPECT_EQ(info(3).colorCount, 1);
    EXPECT_EQ(info(3).quarterStitchesCount, 0);
    const TChartState merged = state();
    history().Undo();
    EXPECT_EQ(cell(1, 1), bg());
    EXPECT_EQ(quartersOf(color(3)), (TCells{{2, 2}, {3, 2}, {2, 3}}));
    EXPECT_EQ(info(3).colorCount, 2);
    // Redo rebuilds the merged cell rather than three quarters plus one.
    history().Redo(); // the three quarters from before the stroke stay merged
    expectSameChart(merged, state(), true, "redo");
    expectUsageMatchesRecount(*f.ws, "redo");
}

TEST_F(Tools, MergingStrokeOverAnotherColourUndoesToThatColour)
{
    tool(modQDraw, 5);
    // One quarter of cell (1, 1) in colour 5; the next stroke covers it with colour 3 and fills
    // the other three.
    clickAt(quarterPx({2, 2}));
    const TChartState before = state();
    tool(modQDraw, 3);
    drag({quarterPx({2, 2}), quarterPx({3, 2}), quarterPx({3, 3}), quarterPx({2, 3})});
    EXPECT_EQ(cell(1, 1), color(3));
    // After the merge no cell or quarter of colour 5 remains.
    EXPECT_EQ(info(5).colorCount, 0);
    const TChartState merged = state();
    history().Undo();
    expectSameChart(before, state(), true, "undo");
    history().Redo();
    expectSameChart(merged, state(), true, "redo");
}

TEST_F(Tools, QuartersMergingOverAnAllowedFullStitchUndoToIt)
{
    f.ws->g.allowQuarterOverCross = true;
    tool(modDraw, 6);
    clickCell({1, 1});
    const TChartState before = state();
    tool(modQDraw, 3, 2);
    // With pen 2, quarter (2, 2) reaches (2..3, 2..3), all four quarters of cell (1, 1) in one
    // press, and they merge over the full stitch in colour 6.
    clickAt(quarterPx({2, 2})); // pen 2: all four quarters of cell (1, 1)
    EXPECT_EQ(cell(1, 1), color(3));
    EXPECT_TRUE(quartersOf(color(3)).empty());
    EXPECT_EQ(info(6).colorCount, 0);
    history().Undo();
    expectSameChart(before, state(), true, "undo");
}

// ====================================================================== shapes

TEST_F(Tools, LinePolyline)
{
    tool(modLine, 3);
    // The first click only starts the polyline; each later click draws from the previous point and
    // records one step.
    clickCell({1, 1});
    EXPECT_TRUE(tc.lineStarted());
    clickCell({4, 1});
    clickCell({4, 3});
    EXPECT_EQ(cellsOf(color(3)), (TCells{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
    EXPECT_TRUE(tc.lineStarted());
    // The three steps are (1, 1)-(4, 1), (4, 1)-(4, 3) and the one-cell line.
    clickCell({4, 3}); // the same cell twice: a one-cell line, and the polyline ends
    EXPECT_FALSE(tc.lineStarted());
    EXPECT_EQ(history().count(), 3);
    EXPECT_TRUE(tc.previewCells().empty());

    clickCell({6, 6});
    // Escape drops the pending start point without a step.
    EXPECT_TRUE(tc.keyPress(Qt::Key_Escape));
    EXPECT_FALSE(tc.lineStarted());
    EXPECT_EQ(history().count(), 3);

    // One past the last column is accepted; beside it or below it is not.
    tool(modLine, 4);
    // Pixel -15 lies left of the chart and pixel 95 is row 9, below the 8 rows; neither starts a
    // line.
    clickAt({-15, 5});
    clickAt({5, 95});
    EXPECT_FALSE(tc.lineStarted());
    // Column 10 is accepted as a start; the line to (8, 0) paints only columns 8 and 9.
    clickCell({10, 0});
    clickCell({8, 0});
    EXPECT_EQ(cellsOf(color(4)), (TCells{{8, 0}, {9, 0}}));

    clickCell({2, 2});
    f.newChart(6, 6); // another chart: the line does not go on there
    EXPECT_FALSE(tc.lineStarted());
    clickCell({3, 3});
    EXPECT_TRUE(cellsOf(color(4)).empty());
}

TEST_F(Tools, RectangleAndCircleTakeTwoClicks)
{
    const struct {
        TMode mode;
        TFillMode fill;
        TPoint from, to;
        size_t cells;
        bool centreFilled;
        TPoint centre;
    } cases[] = {
        {modRectangle, fillNone, {1, 1}, {3, 3}, 8, false, {2, 2}},
        {modRectangle, fillFull, {3, 3}, {1, 1}, 9, true, {2, 2}},
        {modRectangle, fillNone, {7, 5}, {12, 9}, 5, false, {8, 6}}, // the second click is not bounds-checked
        {modCircle, fillNone, {4, 4}, {4, 6}, 12, false, {4, 4}},
        {modCircle, fillFull, {4, 4}, {4, 6}, 21, true, {4, 4}},
    };
    for (const auto& c : cases) {
        f.newChart(10, 8);
        tool(c.mode, 7);
        tc.setFillMode(c.fill);
        clickCell(c.from);
        moveTo(cellPx(c.to));
        // The preview is captured after the move and before the second click.
        const std::vector<TPoint> preview = tc.previewCells();
        clickCell(c.to);
        EXPECT_FALSE(tc.lineStarted());
        const TCells drawn = cellsOf(color(7));
        EXPECT_EQ(drawn.size(), c.cells) << c.mode << " " << c.fill;
        EXPECT_EQ(drawn.count({c.centre.x, c.centre.y}) == 1, c.centreFilled);
        TCells shown;
        // Preview points may lie beyond the chart; only those on the chart are compared.
        for (const TPoint& q : preview)
            if (p().FinalBitmap.contains(q.x, q.y))
                shown.insert({q.x, q.y});
        EXPECT_EQ(shown, drawn) << "the preview shows what the click draws";
        history().Undo();
        EXPECT_TRUE(cellsOf(color(7)).empty());
    }
}

TEST_F(Tools, BordersAndOutlineOfTheClickedArea)
{
    // A 3 x 3 block of colour 0 in cells (2..4, 2..4).
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x)
            ed().updatePixel(x, y, color(0), false);
    tool(modInlineBorder, 1);
    clickCell({3, 3});
    // The inline border recolours the 8 ring cells of the block, and its centre keeps colour 0.
    EXPECT_EQ(cellsOf(color(1)).size(), 8u);
    EXPECT_EQ(cell(3, 3), color(0));
    history().Undo();

    tool(modOutlineBorder, 1);
    tc.setOutlineMode(omRound);
    clickCell({3, 3});
    EXPECT_EQ(cellsOf(color(1)).size(), 12u); // the corners stay round
    tc.setOutlineMode(omEdges);
    // Undoes the round border before the sharp one is drawn.
    history().Undo();
    clickCell({3, 3});
    EXPECT_EQ(cellsOf(color(1)).size(), 16u);
    const int steps = history().count();
    // Cell (10, 8) is one past the chart on both axes.
    clickCell({10, 8}); // one past the chart: no border, no step
    EXPECT_EQ(history().count(), steps);

    tool(modOutline, 2);
    clickCell({3, 3});
    ASSERT_FALSE(p().BackStitches.empty());
    // Outline stitches are numbered 0, 1, 2, ... in list order.
    for (size_t i = 0; i < p().BackStitches.size(); ++i)
        EXPECT_EQ(p().BackStitches[i].Index, int(i));
    // 3 x 4 = 12 unit cell sides, each two node steps long: 24.
    EXPECT_EQ(info(2).backStitchesCount, 24); // twelve cell sides around the block
    history().Undo();
    EXPECT_TRUE(p().BackStitches.empty());
    EXPECT_EQ(info(2).colorCount, 0);
}

// ====================================================================== fill and replace

TEST_F(Tools, FillAndItsUndo)
{
    // A ring of colour 0 on columns and rows 1 and 4, leaving cells (2..3, 2..3) empty inside.
    for (int i = 1; i <= 4; ++i) {
        ed().updatePixel(i, 1, color(0), false);
        ed().updatePixel(i, 4, color(0), false);
        ed().updatePixel(1, i, color(0), false);
        ed().updatePixel(4, i, color(0), false);
    }
    ed().updateQPixel(4, 4, color(5), false); // in cell (2, 2), inside the ring
    const TChartState before = state();
    tool(modFill, 2);
    clickCell({2, 2});
    EXPECT_EQ(cellsOf(color(2)), (TCells{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
    // With overlap not allowed, filling cell (2, 2) clears its quarter.
    EXPECT_EQ(quarter(4, 4), bg()); // full stitches take the place of quarters
    history().Undo();
    expectSameChart(before, state(), true, "undo");

    f.ws->g.allowQuarterOverCross = true;
    clickCell({2, 2});
    // With overlap allowed, the quarter stays under the fill.
    EXPECT_EQ(quarter(4, 4), color(5));
    const int steps = history().count();
    // Filling a region that is already the draw colour records no step.
    clickCell({2, 2}); // already the draw colour
    EXPECT_EQ(history().count(), steps);
    expectUsageMatchesRecount(*f.ws, "fill");
}

TEST_F(Tools, ReplaceColourTakesTheBackStitchNearTheClick)
{
    // Cell (3, 3) spans nodes 6..8; the box reaches one cell from its centre,
    // nodes 5..9 each way.
    const struct {
        int stitchX;
        bool visible;
        int replaced; // colour order, -1 for the empty cells
    } cases[] = {
        {9, true, 4},
        {10, true, -1},
        {5, true, 4},
        {9, false, -1},
    };
    for (const auto& c : cases) {
        f.newChart(10, 8);
        ed().updatePixel(0, 0, color(4), false);
        ed().updatePixel(9, 7, color(4), false);
        // A vertical stitch on node column stitchX, spanning nodes 0..16, the full chart height,
        // in colour 4. When it is visible and within the box, the tool replaces its colour (4)
        // instead of the colour of the clicked cell.
        ed().backStitchesAdd({{c.stitchX, 0}, {c.stitchX, 16}, color(4), 0}, false);
        ed().backStitchesAdd({{0, 0}, {2, 0}, color(1), 1}, false);
        const TChartState before = state();
        g.backStitchesVisible = c.visible;
        tool(modReplaceColor, 2);
        clickCell({3, 3});
        if (c.replaced == 4) {
            // Colour 4 had the two cells (0, 0) and (9, 7); both become colour 2, and the stitch
            // does too.
            EXPECT_EQ(cellsOf(color(2)), (TCells{{0, 0}, {9, 7}})) << c.stitchX;
            EXPECT_EQ(p().BackStitches[0].Color, color(2));
            EXPECT_EQ(cell(3, 3), bg());
        } else {
            // 80 cells minus the two colour-4 cells: 78 empty cells take colour 2.
            EXPECT_EQ(cellsOf(color(2)).size(), 78u) << c.stitchX; // every empty cell
            EXPECT_EQ(p().BackStitches[0].Color, color(4));
        }
        // A stitch of a colour that is not replaced keeps its colour.
        EXPECT_EQ(p().BackStitches[1].Color, color(1));
        history().Undo();
        expectSameChart(before, state(), true, "undo");
    }
}

// ====================================================================== eraser

TEST_F(Tools, EraserPressTakesOnlyTheKnotAndDragsTakeNone)
{
    for (int i = 0; i < 3; ++i)
        ed().frenchKnotAdd({{4 + 4 * i, 4}, color(i), i}, false);
    const auto knots = p().frenchKnotes;
    tool(modErase, 0, 2);
    clickAt({38, 20}); // the knot at pixel (40, 20) is 2 right: outside the box
    EXPECT_EQ(p().frenchKnotes.size(), 3u);
    clickAt({42, 20}); // 2 left: inside
    ASSERT_EQ(p().frenchKnotes.size(), 2u);
    EXPECT_EQ(p().frenchKnotes[0], knots[0]);
    // The knot in the middle went, and the other two keep their order.
    EXPECT_EQ(p().frenchKnotes[1], knots[2]);
    // All 80 cells stay empty.
    EXPECT_TRUE(cellsOf(bg()).size() == 80u);
    history().Undo();
    EXPECT_EQ(p().frenchKnotes, knots);

    g.backStitchesVisible = false; // knots go whether or not backstitches are shown
    // A drag that passes over every knot takes none of them.
    drag({{20, 60}, {20, 20}, {40, 20}, {60, 20}});
    EXPECT_EQ(p().frenchKnotes, knots);
    clickAt({60, 20});
    EXPECT_EQ(p().frenchKnotes.size(), 2u);
    expectUsageMatchesRecount(*f.ws, "knots");
}

TEST_F(Tools, EraserTakesTheTopmostBackStitchPerPressAndMoreWhileDragging)
{
    // Two stitches crossing at node (4, 4), pixel (20, 20), the centre... rather the corner area
    // of cell (2, 2); colour 1 is added last.
    ed().backStitchesAdd({{0, 4}, {8, 4}, color(0), 0}, false);
    ed().backStitchesAdd({{4, 0}, {4, 8}, color(1), 1}, false);
    ed().updatePixel(2, 2, color(3), false);
    const TChartState before = state();
    tool(modErase, 0);
    g.backStitchesVisible = false;
    // With backstitches hidden, the press clears cell (2, 2) and no stitch.
    clickAt({20, 20});
    EXPECT_EQ(p().BackStitches.size(), 2u); // hidden backstitches stay
    EXPECT_EQ(cell(2, 2), bg());
    history().Undo();

    g.backStitchesVisible = true;
    clickAt({20, 20}); // where the two cross: the one placed last
    ASSERT_EQ(p().BackStitches.size(), 1u);
    // The stitch in colour 1, added last, went; the one in colour 0 stays.
    EXPECT_EQ(p().BackStitches[0].Color, color(0));
    history().Undo();
    expectSameChart(before, state(), true, "undo press");

    std::vector<QString> status;
    QObject::connect(&tc, &TToolController::statusPosition, [&](const QString& s) { status.push_back(s); });
    // Pixel (5, 75) is cell (0, 7), away from both stitches.
    pressAt({5, 75});
    moveTo({20, 21}); // into cell (2, 2): the topmost backstitch there
    EXPECT_EQ(p().BackStitches.size(), 1u);
    moveTo({21, 20}); // the same cell, no quarter: nothing, not even the status bar
    EXPECT_EQ(p().BackStitches.size(), 1u);
    EXPECT_EQ(status.size(), 1u);
    moveTo({30, 20}); // cell (3, 2), still on the other backstitch
    EXPECT_TRUE(p().BackStitches.empty());
    releaseAt({30, 20});
    // The last position shown is cell (3, 2), counted from 1.
    EXPECT_EQ(status.back(), QStringLiteral("X: 4  Y: 3"));
    // The whole drag is one step.
    EXPECT_EQ(history().count(), 1);
    expectUsageMatchesRecount(*f.ws, "drag");
    history().Undo();
    expectSameChart(before, state(), true, "undo drag");
}

TEST_F(Tools, EraserClearsQuartersAndCellsUnderThePen)
{
    f.ws->g.allowQuarterOverCross = true;
    tool(modQDraw, 1, 2);
    // With pen 2, quarter (5, 5) reaches (5..6, 5..6), one quarter in each of cells (2..3, 2..3).
    clickAt(quarterPx({5, 5})); // four quarters across four cells
    tool(modDraw, 2);
    // Cell (3, 3) holds a full stitch as well as a quarter, since overlap is allowed.
    clickCell({3, 3});
    const TChartState before = state();
    tool(modErase, 0, 2);
    clickAt(quarterPx({5, 5}));
    EXPECT_TRUE(quartersOf(color(1)).empty());
    EXPECT_TRUE(cellsOf(color(2)).empty());
    expectUsageMatchesRecount(*f.ws, "erased");
    history().Undo();
    expectSameChart(before, state(), true, "undo");
}

// ====================================================================== stitches

TEST_F(Tools, BackStitchChain)
{
    tool(modBackStitch, 2);
    // The chain goes on from the last node until the same node is clicked twice or Escape is
    // pressed.
    EXPECT_TRUE(tc.backStitchesContinue()); // the fixture's new chart set it
    clickNode({2, 2});
    moveTo(nodePx({6, 3}));
    // While the chain is open, the preview is the one segment from the last node to the pointer.
    ASSERT_EQ(tc.previewSegments().size(), 1u);
    EXPECT_EQ(tc.previewSegments()[0].ToPoint, (TPoint{6, 3}));
    clickNode({6, 2});
    clickNode({6, 6});
    clickNode({6, 6}); // the same node again ends the chain
    EXPECT_FALSE(tc.backStitchStarted());
    EXPECT_TRUE(tc.previewSegments().empty());
    ASSERT_EQ(p().BackStitches.size(), 2u);
    EXPECT_EQ(p().BackStitches[0], (TBackStitch{{2, 2}, {6, 2}, color(2), 0}));
    EXPECT_EQ(p().BackStitches[1], (TBackStitch{{6, 2}, {6, 6}, color(2), 1}));
    // Two segments of 4 node steps each: 8.
    EXPECT_EQ(info(2).backStitchesCount, 8);
    // Each segment is its own undo step.
    history().Undo();
    ASSERT_EQ(p().BackStitches.size(), 1u);
    EXPECT_EQ(p().BackStitches[0].ToPoint, (TPoint{6, 2}));
    history().Undo();
    EXPECT_TRUE(p().BackStitches.empty());
    EXPECT_EQ(info(2).colorCount, 0);

    tc.setBackStitchesContinue(false);
    // Without chaining, each pair of clicks makes one stitch and the next click starts anew.
    clickNode({0, 0});
    clickNode({2, 0});
    EXPECT_FALSE(tc.backStitchStarted());
    clickNode({4, 0});
    EXPECT_TRUE(tc.keyPress(Qt::Key_Escape));
    EXPECT_FALSE(tc.backStitchStarted());
    // Ten cells span nodes 0..20, so node 21 is beside the chart and starts nothing.
    clickNode({21, 0}); // beside the chart
    EXPECT_FALSE(tc.backStitchStarted());
    EXPECT_EQ(p().BackStitches.size(), 1u);
}

TEST_F(Tools, KnotsFromCornerToCorner)
{
    tool(modFrenchKnot, 3);
    // The corner node (20, 16) is accepted; (21, 0) and (0, 17) lie beyond it and are not.
    clickNode({20, 16}); // the bottom-right corner of the 10 x 8 chart
    clickNode({21, 0});
    clickNode({0, 17});
    ASSERT_EQ(p().frenchKnotes.size(), 1u);
    EXPECT_EQ(p().frenchKnotes[0], (TFrenchKnot{{20, 16}, color(3), 0}));
    EXPECT_EQ(info(3).colorCount, 5);
    EXPECT_EQ(info(3).backStitchesCount, 0);
    clickNode({0, 0});
    EXPECT_EQ(p().frenchKnotes[1].Index, 1);
    history().Undo();
    // Two knots, two steps; afterwards no colour counts as used.
    history().Undo();
    EXPECT_TRUE(p().frenchKnotes.empty());
    EXPECT_EQ(st().usedColors(), 0);
}

TEST_F(Tools, RhodesStitchLandsWithItsCentreOnTheNode)
{
    tool(modRhode, 4);
    clickNode({10, 10}); // no shape chosen: nothing
    EXPECT_TRUE(p().Rhodes.empty());
    TRhode shape;
    shape.width = 4;
    shape.height = 4;
    shape.name = QStringLiteral("Star");
    shape.original = true;
    // Shape stitches in node steps, spanning 0..8 on a 4 x 4 shape.
    shape.stitches = {{{0, 0}, {8, 8}, {}, 0}, {{8, 0}, {0, 8}, {}, 0}};
    f.ws->selectedRhode = shape;
    moveTo(nodePx({10, 10}));
    const std::vector<TBackStitch> preview = tc.previewSegments();
    clickNode({10, 10});
    ASSERT_EQ(p().Rhodes.size(), 1u);
    const TRhode& r = p().Rhodes[0];
    // Centred on node (10, 10): each point moves by 10 - 8 / 2 = 6, so (0, 0)-(8, 8) becomes (6,
    // 6)-(14, 14).
    const std::vector<TBackStitch> moved{{{6, 6}, {14, 14}, {}, 0}, {{14, 6}, {6, 14}, {}, 0}};
    EXPECT_EQ(r.stitches, moved);
    EXPECT_EQ(preview, moved);
    EXPECT_EQ(r.color, color(4));
    EXPECT_EQ(r.index, 0);
    // The placed copy keeps its stitches, colour and index, but not the shape's width, name or
    // original flag.
    EXPECT_EQ(r.width, 0);
    EXPECT_TRUE(r.name.isEmpty());
    EXPECT_FALSE(r.original);
    EXPECT_EQ(info(4).backStitchesCount, 22);
    history().Undo();
    EXPECT_TRUE(p().Rhodes.empty());
    history().Redo();
    EXPECT_EQ(p().Rhodes.size(), 1u);
}

// ====================================================================== pipette, pan, modes

TEST_F(Tools, PipetteNeverPicksBackgroundOrOutside)
{
    ed().updatePixel(1, 1, color(5), false);
    ed().updatePixel(2, 1, color(6), false);
    tool(modPipette, 0);
    // Clicking an empty cell leaves the draw colour as it was.
    clickCell({5, 5});
    EXPECT_EQ(st().drawcolor(), color(0));
    pressAt(cellPx({1, 1}));
    EXPECT_EQ(st().drawcolor(), color(5));
    // While pressed, moving also picks colours.
    moveTo(cellPx({2, 1}));
    EXPECT_EQ(st().drawcolor(), color(6));
    moveTo(cellPx({3, 1}));
    // Cell (3, 1) is empty and cell (12, 1) is off the chart; neither changes the colour.
    releaseAt(cellPx({12, 1}));
    EXPECT_EQ(st().drawcolor(), color(6));
    moveTo(cellPx({1, 1})); // released: moving picks nothing
    EXPECT_EQ(st().drawcolor(), color(6));
    // The pipette never records a step.
    EXPECT_EQ(history().count(), 0);
}

TEST_F(Tools, StatusBarNamesOnlyCellsOfTheChart)
{
    std::vector<QString> status;
    QObject::connect(&tc, &TToolController::statusPosition, [&](const QString& s) { status.push_back(s); });
    tc.SetMode(modDraw);
    const struct {
        TPoint cell;
        const char* shown;
    } cases[] = {
        {{0, 0}, "X: 1  Y: 1"}, {{9, 7}, "X: 10  Y: 8"}, {{10, 3}, ""},
        {{4, 8}, ""},           {{14, 12}, ""},          {{2, 3}, "X: 3  Y: 4"},
    };
    for (const auto& c : cases) {
        // +2 puts the pointer inside the cell near its corner.
        moveTo({c.cell.x * kCell + 2, c.cell.y * kCell + 2});
        ASSERT_FALSE(status.empty());
        EXPECT_EQ(status.back(), QString::fromLatin1(c.shown)) << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(Tools, PanToolsScrollSoTheGrabbedCellFollows)
{
    std::vector<std::pair<int, int>> scrolls;
    std::vector<QString> status;
    QObject::connect(&tc, &TToolController::scrollRequested, [&](int h, int v) { scrolls.push_back({h, v}); });
    QObject::connect(&tc, &TToolController::statusPosition, [&](const QString& s) { status.push_back(s); });
    g.hScroll = 4;
    g.vScroll = 1;
    tc.SetMode(modCursor);
    // Scrolled (4, 1): pixel (55, 55) is cell (5 + 4, 5 + 1) = (9, 6).
    pressAt({55, 55}); // cell (9, 6)
    moveTo({35, 45});  // cell (7, 5)
    ASSERT_EQ(scrolls.size(), 1u);
    // To keep cell (9, 6) under the pointer at view cell (3, 4), the scroll becomes (9 - 3, 6 - 4)
    // = (6, 2).
    EXPECT_EQ(scrolls[0], std::make_pair(6, 2));
    EXPECT_EQ(status.back(), QStringLiteral("X: 8  Y: 6"));
    releaseAt({35, 45});
    moveTo({5, 5});
    EXPECT_EQ(scrolls.size(), 1u);

    tc.SetMode(modSelection);
    // Cell (9, 6), under the press, lies in the selection, so the selection tool moves the frame
    // instead of panning.
    f.ws->Selection.setSelectionRect({8, 5, 10, 7}); // the selection frame takes the press
    pressAt({55, 55});
    moveTo({35, 45});
    EXPECT_EQ(scrolls.size(), 1u);
    releaseAt({35, 45});
    // Moved by (7 - 9, 5 - 6) = (-2, -1), like the pointer.
    EXPECT_EQ(f.ws->Selection.SelectionRect(), (TCellRect{6, 4, 8, 6})); // moved with the pointer, and let go
    pressAt({55, 55});
    // Cell (9, 6) is outside the moved frame, so this press pans.
    moveTo({35, 45});
    EXPECT_EQ(scrolls.size(), 2u);
}

// The selection tool takes drags on its frame itself: the inside moves it, the
// outline and handles resize it (a floating picture only moves), in whole
// cells, without scrolling and without an undo step; the cursor follows.
TEST_F(Tools, SelectionFrameDragsGoThroughTheSelectionTool)
{
    std::vector<std::pair<int, int>> scrolls;
    QObject::connect(&tc, &TToolController::scrollRequested, [&](int h, int v) { scrolls.push_back({h, v}); });
    TSelection& sel = f.ws->Selection;
    EXPECT_EQ(tc.frameCursor({35, 35}, g), std::nullopt); // no selection tool, no frame
    tc.SetMode(modSelection);
    sel.setSelectionRect({2, 2, 5, 5}); // pixels 20..51
    // The inside of the frame moves it; the bottom-right corner at (50, 50) resizes it diagonally.
    EXPECT_EQ(tc.frameCursor({35, 35}, g), Qt::SizeAllCursor);
    EXPECT_EQ(tc.frameCursor({50, 50}, g), Qt::SizeFDiagCursor);
    EXPECT_EQ(tc.frameCursor({80, 80}, g), std::nullopt);

    pressAt({35, 35});
    EXPECT_FALSE(tc.mouseDown()); // the frame's, not the hand's
    moveTo({58, 47});
    // Pointer from (35, 35) to (58, 47): cell 3 -> 5 across and 3 -> 4 down, so the frame moves by
    // (2, 1).
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{4, 3, 7, 6}));
    EXPECT_EQ(tc.frameCursor({0, 0}, g), Qt::SizeAllCursor); // the grabbed part while the drag lasts
    releaseAt({58, 47});
    EXPECT_EQ(tc.frameCursor({0, 0}, g), std::nullopt);

    drag({{70, 60}, {91, 71}}); // the bottom-right handle
    // The bottom-right handle from cell (7, 6) to cell (9, 7) sets the right edge to 9 and the
    // bottom to 7.
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{4, 3, 9, 7}));

    sel.copy();
    sel.paste(g);
    ASSERT_TRUE(sel.isFloating());
    // A floating picture cannot be resized: its handle shows the forbidden cursor, and a drag
    // there changes nothing.
    EXPECT_EQ(tc.frameCursor({90, 70}, g), Qt::ForbiddenCursor);
    drag({{90, 70}, {60, 50}});
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{4, 3, 9, 7}));
    EXPECT_TRUE(scrolls.empty());
    EXPECT_EQ(history().count(), 0);

    // A frame that goes lets go of the pointer: a new one does not follow it.
    pressAt({60, 50});
    // The frame being dragged goes away while the button is down.
    f.ws->ResetGUI();
    sel.createSelection(g);
    moveTo({80, 80});
    releaseAt({80, 80});
    EXPECT_EQ(sel.SelectionRect(), (TCellRect{0, 0, 10, 10}));
    EXPECT_TRUE(scrolls.empty());

    // A frame drag cut short by another tool leaves no hold behind: back in
    // the selection tool, a press beside the frame pans.
    sel.setSelectionRect({2, 2, 5, 5});
    pressAt({35, 35});
    // Changing tool during a frame drag; the release then comes under the draw tool.
    tc.SetMode(modDraw);
    releaseAt({35, 35});
    tc.SetMode(modSelection); // frame (0, 0)-(10, 10): pixels 0..101
    pressAt({150, 150});
    moveTo({130, 150});
    // From (150, 150) to (130, 150): two cells left, so the scroll becomes (2, 0).
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{2, 0}}));
}

TEST_F(Tools, ModesAndWhatTheWindowShows)
{
    std::vector<std::pair<TMode, TMode>> changes;
    QObject::connect(&tc, &TToolController::modeChanged, [&](TMode a, TMode b) { changes.push_back({a, b}); });
    tc.SetMode(modCircle);
    // Setting the same mode twice signals only one change.
    tc.SetMode(modCircle);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(modNone, modCircle));
    // The fill hint is looked up in the language table, so the translated text appears.
    st().Language.table.set(QStringLiteral("Filled circle"), QStringLiteral("Gefüllter Kreis"));
    tc.setFillMode(fillFull);
    EXPECT_EQ(tc.fillFactorHint(), QStringLiteral("Gefüllter Kreis"));
    EXPECT_EQ(tc.fillFactorEntry(), 1);
    tc.setFillMode(fillNone);
    EXPECT_EQ(tc.fillFactorHint(), QStringLiteral("Empty circle"));

    st().SetPenSize(3);
    EXPECT_EQ(tc.penSizeImage(), 59);
    tc.SetMode(modOutlineBorder); // always one cell wide, no choice offered
    EXPECT_TRUE(tc.penSizeChoiceEnabled());
    EXPECT_FALSE(tc.penSizeDropDown());
    EXPECT_EQ(tc.penSizeImage(), 57);
    tc.setOutlineMode(omRound);
    EXPECT_EQ(tc.fillFactorHint(), QStringLiteral("Corner round"));
    tc.SetMode(modFill);
    EXPECT_FALSE(tc.penSizeChoiceEnabled());
    EXPECT_EQ(tc.fillFactorMenu(), TFillFactorMenu::none);
    EXPECT_EQ(TToolController::cursorFor(modFill), 4);

    // Highlighting is a mode entered for a while; ending it brings back the tool in use before.
    tc.beginHighlight();
    EXPECT_EQ(tc.mode(), modHighlight);
    tc.endHighlight();
    EXPECT_EQ(tc.mode(), modFill);

    // Inserting 2 columns: the click at column 3 widens the chart from 10 to 12 and then returns
    // to the tool in use before.
    tc.beginInsert(itColumn, 2);
    EXPECT_EQ(tc.mode(), modInsert);
    clickCell({3, 0});
    EXPECT_EQ(p().width(), 12);
    EXPECT_EQ(tc.mode(), modFill); // back after the release

    tc.SetMode(modBackStitch);
    clickNode({1, 1});
    tc.SetMode(modDraw);
    // Leaving and re-entering the backstitch tool drops the chain started at node (1, 1).
    tc.SetMode(modBackStitch); // entering again starts a new chain
    EXPECT_FALSE(tc.backStitchStarted());

    tc.SetMode(modSelection);
    // Escape in the selection tool is only taken when a floating selection exists, and it then
    // switches to the pen.
    EXPECT_FALSE(tc.keyPress(Qt::Key_Escape));
    tc.hasFloatingSelection = [] { return true; };
    EXPECT_TRUE(tc.keyPress(Qt::Key_Escape));
    EXPECT_EQ(tc.mode(), modDraw);
    int merges = 0;
    QObject::connect(&tc, &TToolController::mergeRequested, [&] { ++merges; });
    // Return and Enter are only taken once merging is enabled, and then emit mergeRequested.
    EXPECT_FALSE(tc.keyPress(Qt::Key_Return));
    tc.mergeEnabled = [] { return true; };
    EXPECT_TRUE(tc.keyPress(Qt::Key_Enter));
    EXPECT_EQ(merges, 1);
}

TEST_F(Tools, ChangingToolMidStrokeRecordsTheStroke)
{
    tool(modDraw, 1);
    pressAt(cellPx({1, 1}));
    moveTo(cellPx({2, 1}));
    // Switching tool during a stroke records the stroke at once.
    tc.SetMode(modFill);
    EXPECT_EQ(history().count(), 1);
    releaseAt(cellPx({2, 1}));
    // The later release adds no second step.
    EXPECT_EQ(history().count(), 1);
    history().Undo();
    EXPECT_TRUE(cellsOf(color(1)).empty());

    tool(modDraw, 1);
    pressAt(cellPx({1, 1}));
    // A new chart during a stroke drops it: nothing is recorded for the chart that went.
    f.newChart(6, 6); // the stroke belonged to the chart that went
    releaseAt(cellPx({1, 1}));
    EXPECT_EQ(history().count(), 0);
}

// ====================================================================== no symbol left

TEST_F(Tools, NoSymbolLeftShowsTheMessageAndChangesNothing)
{
    struct TCase {
        const char* name;
        TMode mode;
        std::function<void(Tools&)> act;
    };
    // One action per tool that would give colour 2 its first use, and with it a symbol of its own.
    const TCase cases[] = {
        {"pen", modDraw,
         [](Tools& t) {
             t.drag({cellPx({5, 5}), cellPx({6, 5})});
         }},
        {"quarter over a full stitch", modQDraw,
         [](Tools& t) {
             t.clickAt(quarterPx({0, 0}));
         }},
        {"fill", modFill,
         [](Tools& t) {
             t.clickCell({5, 5});
         }},
        {"replace", modReplaceColor,
         [](Tools& t) {
             t.clickCell({0, 0});
         }},
        {"line", modLine,
         [](Tools& t) {
             t.clickCell({5, 5});
             t.clickCell({7, 5});
         }},
        {"rectangle", modRectangle,
         [](Tools& t) {
             t.clickCell({5, 5});
             t.clickCell({7, 6});
         }},
        {"circle", modCircle,
         [](Tools& t) {
             t.clickCell({5, 5});
             t.clickCell({7, 6});
         }},
        {"inline border", modInlineBorder,
         [](Tools& t) {
             t.clickCell({5, 5});
         }},
        {"outline border", modOutlineBorder,
         [](Tools& t) {
             t.clickCell({0, 0});
         }},
        {"outline", modOutline,
         [](Tools& t) {
             t.clickCell({5, 5});
         }},
        {"backstitch", modBackStitch,
         [](Tools& t) {
             t.clickNode({2, 2});
             t.clickNode({4, 2});
         }},
        {"knot", modFrenchKnot,
         [](Tools& t) {
             t.clickNode({2, 2});
         }},
        {"Rhodes", modRhode,
         [](Tools& t) {
             t.clickNode({8, 8});
         }},
    };
    TRhode shape;
    // A one-stitch shape, so the Rhodes case has something to place.
    shape.stitches = {{{0, 0}, {2, 2}, {}, 0}};
    for (const TCase& c : cases) {
        useDynamicSymbols(10, 8);
        f.ws->selectedRhode = shape;
        // A set of only two symbols, "A" and "B", taken below by colours 0 and 1.
        st().chars = std::make_unique<TCharacters>(QStringLiteral("AB"));
        st().chars->SetFontName(QStringLiteral("x"), st().Colors);
        ed().updatePixel(0, 0, color(0), false);
        ed().updatePixel(1, 0, color(0), false);
        ed().updatePixel(2, 0, color(1), false); // both symbols taken
        const TChartState before = state();
        f.prompts.messages.clear();
        tool(c.mode, 2);
        c.act(*this);
        // The refused action does not leave the pointer held.
        EXPECT_FALSE(tc.mouseDown()) << c.name;
        // Exactly one message, however many cells the action would touch.
        ASSERT_EQ(f.prompts.messages.size(), 1) << c.name;
        EXPECT_EQ(f.prompts.messages[0], st().chars->noMoreColorsMessage()) << c.name;
        expectSameChart(before, state(), true, c.name);
        EXPECT_EQ(history().count(), 0) << c.name;
    }
}

// ====================================================================== random use

namespace {

// The same fixture, run once per seed.
struct RandomToolUse : Tools, ::testing::WithParamInterface<unsigned> { };

} // namespace

TEST_P(RandomToolUse, UsageStaysExactAndUndoRedoRestoreEveryState)
{
    const unsigned seed = GetParam();
    std::mt19937 rng(seed);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int W = 12, H = 10;
    // Even seeds run the whole session with dynamic symbols.
    const bool dynamic = seed % 2 == 0;
    if (dynamic)
        useDynamicSymbols(W, H);
    else
        f.newChart(W, H);
    TRhode shape;
    shape.width = 2;
    shape.height = 2;
    shape.stitches = {{{0, 0}, {4, 4}, {}, 0}, {{4, 0}, {0, 4}, {}, 0}, {{2, 0}, {2, 4}, {}, 0}};
    f.ws->selectedRhode = shape;
    const TChartState initial = state();

    // Pixels range 15 beyond the chart on every side, so clicks and strokes also start and pass
    // off the chart.
    auto anyPx = [&] { return TPoint{rnd(-15, W * kCell + 15), rnd(-15, H * kCell + 15)}; };
    // Each next stroke point lies within 12 pixels, a little more than one cell, of the last.
    auto nearPx = [&](TPoint px) { return TPoint{px.x + rnd(-12, 12), px.y + rnd(-12, 12)}; };
    auto strokeFrom = [&](TPoint px) {
        std::vector<TPoint> points{px};
        for (int i = rnd(0, 6); i > 0; --i)
            points.push_back(nearPx(points.back()));
        drag(points);
    };
    // Colour changes that recolour backstitches leave their lengths counted
    // under the old colour on purpose; such a step is taken back and dropped.
    auto dropIfBackStitchesRecoloured = [&](const std::vector<TBackStitch>& before) {
        // No recolouring happened, so the step stays.
        if (p().BackStitches == before)
            return;
        history().Undo();
        // Taken back and cut off, so redo can never bring it back.
        history().ClearUndoAfterPosition();
    };

    for (int step = 0; step < 300; ++step) {
        f.ws->g.allowQuarterOverCross = rnd(0, 1) == 1;
        st().SetPenSize(rnd(1, 4));
        // One draw in four picks from orders 0..19, the rest from 0..4, so a few colours recur
        // often.
        st().SetDrawColor(color(rnd(0, 3) == 0 ? rnd(0, 19) : rnd(0, 4)));
        g.backStitchesVisible = rnd(0, 3) != 0;
        const int what = rnd(0, 19);
        switch (what) {
        case 0:
        case 1:
            tc.SetMode(modDraw);
            strokeFrom(anyPx());
            break;
        case 2:
        case 3: {
            tc.SetMode(modQDraw);
            if (rnd(0, 1))
                st().SetPenSize(1);
            // Quarter coordinates span the 2W x 2H quarter grid.
            std::vector<TPoint> q{{rnd(0, 2 * W - 1), rnd(0, 2 * H - 1)}};
            for (int i = rnd(0, 5); i > 0; --i) {
                // Often within one cell, so that its quarters come together.
                const TPoint& last = q.back();
                // XOR with 0 or 1 moves to another quarter of the same cell, since a cell's
                // quarters differ only in the lowest bit; the other branch steps to a neighbour,
                // possibly across cells.
                q.push_back(rnd(0, 1) ? TPoint{last.x ^ rnd(0, 1), last.y ^ rnd(0, 1)}
                                      : TPoint{last.x + rnd(-1, 1), last.y + rnd(-1, 1)});
            }
            std::vector<TPoint> px;
            for (const TPoint& x : q)
                px.push_back(quarterPx(x));
            drag(px);
            break;
        }
        case 4:
        case 5:
            tc.SetMode(modErase);
            strokeFrom(anyPx());
            break;
        case 6:
            tc.SetMode(modFill);
            clickAt(anyPx());
            break;
        case 7: {
            const auto back = p().BackStitches;
            tc.SetMode(modReplaceColor);
            clickAt(anyPx());
            dropIfBackStitchesRecoloured(back);
            break;
        }
        case 8:
            tc.SetMode(modLine);
            for (int i = rnd(1, 3); i > 0; --i)
                clickAt(anyPx());
            if (rnd(0, 3) == 0)
                tc.keyPress(Qt::Key_Escape);
            break;
        case 9:
        case 10:
            tc.SetMode(what == 9 ? modRectangle : modCircle);
            tc.setFillMode(rnd(0, 1) ? fillFull : fillNone);
            clickAt(anyPx());
            moveTo(anyPx());
            clickAt(anyPx());
            break;
        case 11:
            tc.SetMode(rnd(0, 1) ? modInlineBorder : modOutlineBorder);
            tc.setOutlineMode(rnd(0, 1) ? omEdges : omRound);
            clickAt(anyPx());
            break;
        case 12:
            tc.SetMode(modOutline);
            clickAt(anyPx());
            break;
        case 13: {
            tc.SetMode(modBackStitch);
            tc.setBackStitchesContinue(rnd(0, 1) == 1);
            // Nodes from -1 to 2W + 1, so some clicks fall one node beyond the chart.
            TPoint node{rnd(-1, 2 * W + 1), rnd(-1, 2 * H + 1)};
            for (int i = rnd(1, 4); i > 0; --i) {
                clickNode(node);
                if (rnd(0, 4))
                    node = {std::clamp(node.x + rnd(-4, 4), 0, 2 * W), std::clamp(node.y + rnd(-4, 4), 0, 2 * H)};
            }
            if (rnd(0, 4) == 0)
                tc.keyPress(Qt::Key_Escape);
            break;
        }
        case 14:
            tc.SetMode(modFrenchKnot);
            clickNode({rnd(-1, 2 * W + 1), rnd(-1, 2 * H + 1)});
            break;
        case 15:
            tc.SetMode(modRhode);
            clickNode({rnd(0, 2 * W), rnd(0, 2 * H)});
            break;
        case 16:
        case 17:
            for (int i = rnd(1, 3); i > 0; --i)
                history().Undo();
            for (int i = rnd(0, 3); i > 0; --i)
                history().Redo();
            break;
        case 18: {
            const auto back = p().BackStitches;
            // Reducing needs at least two colours in use, and rnd picks a target below the current
            // count.
            if (st().usedColors() > 1) {
                history().actionReduceColors(rnd(1, st().usedColors() - 1));
                dropIfBackStitchesRecoloured(back);
            }
            break;
        }
        case 19: {
            // A new background: empty cells and quarters take the new marker.
            const TColor32 old = st().BackGroundColor,
                           now = old == kDefaultBackground ? TColor32(0xFFF0E0D0u) : kDefaultBackground;
            std::vector<TPoint> cells, quarters;
            for (int y = 0; y < p().QBitmap.height(); ++y)
                for (int x = 0; x < p().QBitmap.width(); ++x) {
                    // The loop runs over the larger quarter grid, so the full-stitch layer is
                    // checked for containment first.
                    if (p().FinalBitmap.contains(x, y) && cell(x, y).isEmpty(old)) {
                        cells.push_back({x, y});
                        p().FinalBitmap.setPixel(x, y, emptyCellOf(now));
                    }
                    if (quarter(x, y).isEmpty(old)) {
                        quarters.push_back({x, y});
                        p().QBitmap.setPixel(x, y, emptyCellOf(now));
                    }
                }
            // The cells and quarters changed are recorded together with both colours, so the step
            // can undo them.
            history().actionChangebackgroundColor(cells, quarters, old, now);
            // Set after recording, so the step sees the old background as current.
            st().BackGroundColor = now;
            break;
        }
        }
        std::ostringstream where;
        where << "seed " << seed << " step " << step << " tool " << what;
        expectUsageMatchesRecount(*f.ws, where.str());
        // Stops at the first failing step, so one error is not repeated in every later report.
        if (HasFailure())
            return;
    }

    // Leaves the tools before the snapshot; no further press or key comes after this.
    tc.SetMode(modNone);
    const TChartState last = state();
    int steps = 0;
    // Undoes the whole history, counting steps and checking usage after each.
    while (history().canUndo()) {
        history().Undo();
        ++steps;
        expectUsageMatchesRecount(*f.ws, "undo " + std::to_string(steps));
        if (HasFailure())
            return;
    }
    expectSameChart(initial, state(), true, "all undone");
    // Redoes the same number of steps.
    for (int i = 0; i < steps; ++i)
        history().Redo();
    // Dynamic symbols are handed out by first use, and the redo order can change it, so symbols
    // are only compared in the static mapping.
    expectSameChart(last, state(), !dynamic, "all redone");
    expectUsageMatchesRecount(*f.ws, "all redone");
}

// Seeds 1 and 3 use the static symbol mapping, and seed 2 the dynamic one.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomToolUse, ::testing::Values(1u, 2u, 3u));
