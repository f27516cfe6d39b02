/*
 * Tests the point list and the shape routines: pen footprints, lines, rectangles, circles, area
 * and flood fill, colour replacement, outlines and borders. Charts are built from rows of text by
 * chart(), and most results are compared with hand-worked point lists in their exact order, since
 * each routine returns cells in the order it first adds them. asSet() drops order and repeats
 * where only the set of cells matters. TPointList is checked against a plain vector under
 * thousands of random edits, both with and without a dense area. The last test runs flood fill and
 * outline collection on a 2000 x 2000 layer.
 */
#include "edit/PointList.h"
#include "edit/ShapeAlgorithms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <random>
#include <set>

using namespace tessaro;

namespace {

using Points = std::vector<TPoint>;

constexpr TColor32 BG = kDefaultBackground;
// The empty cell for the default background; chart() fills every '.' and unknown character with
// it, and the fills treat it as one more colour.
constexpr TCellValue EMPTY = TCellValue::emptyCell(BG);
// The two stitch colours of the text charts; the tests only need them to differ from each other
// and from EMPTY.
constexpr TColorKey RED{0x0000FF};
constexpr TColorKey BLUE{0xFF0000};

// A chart drawn as text: '.' empty, 'r' red, 'b' blue.
TLayer chart(std::initializer_list<const char*> rows)
{
    const int h = int(rows.size());
    // The width comes from the first row, and every row is read to that width.
    const int w = int(strlen(*rows.begin()));
    TLayer layer(w, h, EMPTY);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x)
            layer.setPixel(x, y, row[x] == 'r' ? TCellValue(RED) : row[x] == 'b' ? TCellValue(BLUE) : EMPTY);
        ++y;
    }
    return layer;
}

// Collapses a point list into a set of coordinate pairs, so a comparison ignores order and
// repeated points.
std::set<std::pair<int, int>> asSet(const Points& pts)
{
    std::set<std::pair<int, int>> s;
    for (TPoint p : pts)
        s.insert({p.x, p.y});
    return s;
}

} // namespace

namespace tessaro {
// Readable failure messages; internal so other tests may print points their own way.
static void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
} // namespace tessaro

TEST(PointList, AgreesWithLinearSearchUnderMixedEdits)
{
    // Few distinct values force collisions and repeats; the dense area covers
    // part of them, and INT32_MIN packs to the table's free-slot marker.
    const int values[] = {INT32_MIN, -3, -2, -1, 0, 1, 2, 3};
    // Both passes replay the same seeded sequence of edits, so the plain and the dense storage
    // face identical inputs.
    for (bool dense : {false, true}) {
        std::mt19937 rng(7);
        // op splits the edits out of 20: 0..7 add, 8..11 push, 12..17 pop_back, 18..19 remove_if.
        std::uniform_int_distribution<int> pick(0, 7), op(0, 19);
        TPointList list;
        if (dense)
            list.setDenseArea(-2, -2, 4, 5);
        Points model;
        for (int step = 0; step < 5000; ++step) {
            const TPoint p{values[pick(rng)], values[pick(rng)]};
            const int o = op(rng);
            // add() returns true only when the point was absent, and appends it only then; the
            // model mirrors this rule.
            if (o < 8) {
                const bool absent = std::find(model.begin(), model.end(), p) == model.end();
                ASSERT_EQ(list.add(p), absent);
                if (absent)
                    model.push_back(p);
            } else if (o < 12) {
                // push appends without checking, so the list may hold a point twice; contains()
                // must still answer true after one copy is popped.
                list.push(p);
                model.push_back(p);
            } else if (o < 18) {
                // pop_back is only called on a non-empty list; the model tells whether the list is
                // empty.
                if (!model.empty()) {
                    list.pop_back();
                    model.pop_back();
                }
            } else {
                // Removes every point sharing p's x, including repeats, in one call.
                auto pred = [&](TPoint q) { return q.x == p.x; };
                list.remove_if(pred);
                model.erase(std::remove_if(model.begin(), model.end(), pred), model.end());
            }
            // Order as well as content must match the model after every edit.
            ASSERT_EQ(list.points(), model);
            // contains() is checked on the whole 8 x 8 grid of values each step, so stale entries
            // for removed points are caught too.
            for (int y : values)
                for (int x : values)
                    ASSERT_EQ(list.contains({x, y}), std::find(model.begin(), model.end(), TPoint{x, y}) != model.end())
                        << "step " << step << (dense ? " dense" : "");
        }
    }
}

TEST(ShapeAlgorithms, PenFootprints)
{
    struct Case {
        int pen;
        bool square;
        Points expected;
    };
    // Centred on (5, 5), points listed row by row. An even pen reaches right and down from the
    // centre, so pen 2 covers (5..6, 5..6). Round pen 3 is a plus of 5 cells, and pen 4 is a 4 x 4
    // block without its corners, 12 cells.
    const Case cases[] = {
        {1, false, {{5, 5}}},
        {2, false, {{5, 5}, {6, 5}, {5, 6}, {6, 6}}},
        {3, false, {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}}},
        {4, false, {{5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {5, 7}, {6, 7}}},
        {3, true, {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {5, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}},
    };
    for (const Case& c : cases) {
        TPointList list;
        (c.square ? drawSquarePoint : drawPoint)(list, {5, 5}, c.pen);
        EXPECT_EQ(list.points(), c.expected) << "pen " << c.pen << (c.square ? " square" : "");
    }
    TPointList pen4;
    drawSquarePoint(pen4, {0, 0}, 4);
    // The square pen 4 keeps all 4 x 4 cells that the round pen cuts down to 12.
    EXPECT_EQ(pen4.size(), 16u);
}

TEST(ShapeAlgorithms, Lines)
{
    struct Case {
        TPoint from, to;
        int pen;
        Points expected;
    };
    // For (0, 0)-(4, 1) the single step in y falls between x = 1 and x = 2. The reversed case
    // yields the same cells starting from `from`. In the pen-2 case the second footprint only adds
    // column 2, because (1, 0) and (1, 1) are already in the list.
    const Case cases[] = {
        {{0, 0}, {3, 3}, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{0, 0}, {4, 1}, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {{4, 1}, {0, 0}, 1, {{4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{2, 0}, {1, 3}, 1, {{2, 0}, {2, 1}, {1, 2}, {1, 3}}},
        // overlapping footprints keep each cell once, in first-insertion order
        {{0, 0}, {1, 0}, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}}},
        {{3, 3}, {3, 3}, 1, {{3, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawLine(c.from, c.to, c.pen).points(), c.expected)
            << "(" << c.from.x << "," << c.from.y << ")-(" << c.to.x << "," << c.to.y << ") pen " << c.pen;
}

TEST(ShapeAlgorithms, Rectangles)
{
    struct Case {
        TPoint from, to;
        int pen;
        TFillMode fill;
        Points expected;
    };
    // Corners are normalised, and the output runs row by row: (2, 2)-(0, 0) gives the 8-cell
    // outline of a 3 x 3 square, and the filled (0, 2)-(1, 0) gives all 2 x 3 = 6 cells.
    const Case cases[] = {
        {{2, 2}, {2, 2}, 1, fillNone, {{2, 2}}},
        {{2, 2}, {2, 2}, 2, fillNone, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
        {{2, 2}, {0, 0}, 1, fillNone, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {{0, 2}, {1, 0}, 1, fillFull, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawRectangle(c.from, c.to, c.pen, c.fill).points(), c.expected);
    // the rectangle's pen keeps the corners a round pen cuts
    EXPECT_EQ(DrawRectangle({5, 5}, {5, 5}, 3, fillNone).size(), 9u);
}

TEST(ShapeAlgorithms, Circles)
{
    // An empty 10 x 10 layer; the circle routine takes it to limit its fill.
    const TLayer layer(10, 10, EMPTY);
    const TCellView view{layer, BG};
    struct Case {
        TPoint from, to;
        int pen;
        TFillMode fill;
        Points expected;
    };
    // The second point sets the size. (7, 6) from (5, 5) puts the axis points 2 cells from the
    // centre, listed first, and (6, 5) puts them 1 cell away. In that last case, with fill, the
    // centre follows the four axis points. A zero radius with pen 3 gives the plus-shaped
    // footprint.
    const Case cases[] = {
        {{5, 5}, {5, 5}, 1, fillFull, {{5, 5}}},
        {{5, 5}, {5, 5}, 3, fillFull, {{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}}},
        // the walk begins at the four axis points
        {{5, 5},
         {7, 6},
         1,
         fillNone,
         {{5, 7}, {5, 3}, {7, 5}, {3, 5}, {6, 7}, {4, 7}, {6, 3}, {4, 3}, {7, 6}, {3, 6}, {7, 4}, {3, 4}}},
        {{5, 5}, {6, 5}, 1, fillFull, {{5, 6}, {5, 4}, {6, 5}, {4, 5}, {5, 5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawCircle(c.from, c.to, c.pen, c.fill, view).points(), c.expected);
}

TEST(ShapeAlgorithms, CircleAtTheChartBorder)
{
    const TLayer small(10, 10, EMPTY);
    const TLayer big(30, 30, EMPTY);

    // centre outside: the visible arc stays, nothing is filled
    const TPointList arc = DrawCircle({-3, 5}, {0, 5}, 1, fillFull, {small, BG});
    // With the centre off the chart, fill mode makes no difference.
    EXPECT_EQ(arc, DrawCircle({-3, 5}, {0, 5}, 1, fillNone, {small, BG}));
    EXPECT_EQ(arc.points(), (Points{{0, 5}, {0, 6}, {0, 4}}));

    // centre inside, circle cut by the left border: the fill stops there and
    // covers exactly the cut-off disc of the same circle drawn whole
    const TPointList cut = DrawCircle({1, 5}, {1, 1}, 1, fillFull, {small, BG});
    // The same circle shifted by (10, 10) on a 30 x 30 layer, where it fits whole. Keeping the
    // cells in the window x, y in [10, 20) and shifting them back gives the expected cut.
    const TPointList whole = DrawCircle({11, 15}, {11, 11}, 1, fillFull, {big, BG});
    Points expected;
    for (TPoint p : whole)
        if (p.x >= 10 && p.y >= 10 && p.x < 20 && p.y < 20)
            expected.push_back({p.x - 10, p.y - 10});
    EXPECT_EQ(asSet(cut.points()), asSet(expected));
    // Equal set and list sizes mean the cut fill adds no cell twice.
    EXPECT_EQ(asSet(cut.points()).size(), cut.size());
}

TEST(ShapeAlgorithms, FillAreaTakesTheCellBelowNext)
{
    TPointList list;
    fillarea(list, {0, 0}, 3, 2);
    // On an empty 3 x 2 area the walk goes down column 0, then up column 1, then down column 2.
    EXPECT_EQ(list.points(), (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}));
    // A start outside the 3 x 2 area adds nothing, and the six earlier points stay.
    fillarea(list, {5, 0}, 3, 2); // outside: nothing
    EXPECT_EQ(list.size(), 6u);
}

TEST(ShapeAlgorithms, FloodFill)
{
    const TLayer empty(3, 2, EMPTY);
    // On an empty layer, flood fill yields the same order as fillarea.
    EXPECT_EQ(floodFillCells({empty, BG}, {0, 0}, RED), (Points{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}));

    // Rows: red-blue-empty, blue-red-empty, red-red-red. (0, 0) and (1, 1) touch only diagonally.
    const TLayer layer = chart({"rb.", "br.", "rrr"});
    const TCellView view{layer, BG};
    struct Case {
        TPoint start;
        TColorKey draw;
        Points expected;
    };
    const Case cases[] = {
        {{0, 0}, BLUE, {{0, 0}}},                         // no diagonal leaks
        {{1, 1}, BLUE, {{1, 1}, {1, 2}, {2, 2}, {0, 2}}}, // 4-connected
        {{2, 0}, RED, {{2, 0}, {2, 1}}},                  // empty region
        {{1, 1}, RED, {}},                                // already the draw colour
        {{3, 0}, RED, {}},                                // outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(floodFillCells(view, c.start, c.draw), c.expected) << c.start.x << "," << c.start.y;
}

TEST(ShapeAlgorithms, ReplaceColourRowByRow)
{
    const TLayer layer = chart({"..r", "rr."});
    // Cells of the given colour are returned scanning row by row, left to right.
    EXPECT_EQ(replaceColorCells({layer, BG}, RED), (Points{{2, 0}, {0, 1}, {1, 1}}));
    // Passing the empty cell collects the empty cells in the same row-major order.
    EXPECT_EQ(replaceColorCells({layer, BG}, EMPTY), (Points{{0, 0}, {1, 0}, {2, 1}}));
}

TEST(ShapeAlgorithms, OutlineBackStitches)
{
    using S = std::vector<std::pair<TPoint, TPoint>>;
    // Collects the region at start, outlines it in BLUE, checks that every stitch carries that
    // colour, and keeps only the end points.
    auto outline = [](const TLayer& layer, TPoint start) {
        const TCellView view{layer, BG};
        S out;
        for (const TBackStitch& s : outlineBackStitches(outlineRegion(view, start), view, BLUE)) {
            EXPECT_EQ(s.Color, BLUE);
            out.push_back({s.FromPoint, s.ToPoint});
        }
        return out;
    };

    // an isolated cell: four unit sides round it, none joined
    EXPECT_EQ(outline(chart({"...", ".r.", "..."}), {1, 1}),
              (S{{{2, 2}, {2, 4}}, {{2, 4}, {4, 4}}, {{4, 4}, {4, 2}}, {{4, 2}, {2, 2}}}));

    // the top side stays in two pieces: joining does not wrap round the list
    EXPECT_EQ(outline(chart({"rrr..", ".....", "....."}), {1, 0}),
              (S{{{4, 0}, {0, 0}}, {{0, 0}, {0, 2}}, {{0, 2}, {6, 2}}, {{6, 2}, {6, 0}}, {{6, 0}, {4, 0}}}));

    // a ring: the outer edge anticlockwise, then the hole clockwise
    EXPECT_EQ(outline(chart({"...", ".r.", "..."}), {0, 0}),
              (S{{{0, 0}, {0, 6}},
                 {{0, 6}, {6, 6}},
                 {{6, 6}, {6, 0}},
                 {{6, 0}, {0, 0}},
                 {{2, 2}, {4, 2}},
                 {{4, 2}, {4, 4}},
                 {{4, 4}, {2, 4}},
                 {{2, 4}, {2, 2}}}));
}

TEST(ShapeAlgorithms, InlineBorder)
{
    const TLayer block = chart({".....", ".rrr.", ".rrr.", ".rrr.", "....."});
    // For the 3 x 3 block the ring is the eight cells around the centre: the four edge-centres
    // first, then the four corners.
    const Points ring{{1, 2}, {3, 2}, {2, 1}, {2, 3}, {1, 1}, {3, 1}, {1, 3}, {3, 3}};
    EXPECT_EQ(inlineBorderCells({block, BG}, {2, 2}, omRound).points(), ring);
    EXPECT_EQ(inlineBorderCells({block, BG}, {2, 2}, omEdges).points(), ring);

    // a plus: the corner-sharp border also takes the cells at the inner corners
    const TLayer plus = chart({".......", "..rrr..", ".rrrrr.", ".rrrrr.", ".rrrrr.", "..rrr..", "......."});
    // The plus is a 5 x 5 block without its corners. The round border takes 12 cells, and the
    // sharp one adds the four inside corner cells.
    const auto round = asSet(inlineBorderCells({plus, BG}, {3, 3}, omRound).points());
    const auto sharp = asSet(inlineBorderCells({plus, BG}, {3, 3}, omEdges).points());
    EXPECT_EQ(round.size(), 12u);
    std::set<std::pair<int, int>> extra;
    std::set_difference(sharp.begin(), sharp.end(), round.begin(), round.end(), std::inserter(extra, extra.end()));
    EXPECT_EQ(extra, (std::set<std::pair<int, int>>{{2, 2}, {4, 2}, {2, 4}, {4, 4}}));
    EXPECT_TRUE(std::includes(sharp.begin(), sharp.end(), round.begin(), round.end()));

    // the region is 8-connected: a diagonal neighbour belongs to it
    const TLayer diagonal = chart({"r.", ".r"});
    // The diagonal pair counts as one region for getOutlinePixels.
    EXPECT_EQ(getOutlinePixels({diagonal, BG}, {0, 0}, true).points(), (Points{{0, 0}, {1, 1}}));
}

TEST(ShapeAlgorithms, OutlineBorder)
{
    const TLayer block = chart({".....", ".rrr.", ".rrr.", ".rrr.", "....."});
    // Round corners: the 12 cells touching the block's sides, three per side. The corners of the
    // surrounding 5 x 5 ring, such as (0, 0), are left out.
    EXPECT_EQ(outlineBorderCells({block, BG}, {2, 2}, omRound),
              (Points{{0, 2}, {4, 2}, {2, 0}, {2, 4}, {0, 1}, {1, 0}, {4, 1}, {3, 0}, {0, 3}, {1, 4}, {4, 3}, {3, 4}}));

    // corner sharp adds the diagonals, so the full ring round the block, with repeats
    const Points sharp = outlineBorderCells({block, BG}, {2, 2}, omEdges);
    // More than 16 entries but 16 distinct cells: the sharp border repeats some of them.
    EXPECT_GT(sharp.size(), 16u);
    EXPECT_EQ(asSet(sharp).size(), 16u);
    EXPECT_FALSE(asSet(sharp).count({2, 2}));

    // at the chart border nothing outside is taken; a whole-chart region gives nothing
    const TLayer corner = chart({"rr.", "rr.", "..."});
    // A 2 x 2 block in the top-left of a 3 x 3 chart: only the five cells of column 2 and row 2
    // are inside the chart.
    EXPECT_EQ(asSet(outlineBorderCells({corner, BG}, {0, 0}, omEdges)),
              (std::set<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}, {0, 2}, {1, 2}}));
    // A region filling the whole 2 x 2 chart has no cell outside it to take.
    EXPECT_TRUE(outlineBorderCells({chart({"rr", "rr"}), BG}, {0, 0}, omEdges).empty());
}

TEST(ShapeAlgorithms, LargeRegionsAreCollectedInLinearTime)
{
    const TLayer layer(2000, 2000, EMPTY);
    const TCellView view{layer, BG};
    // 2000 * 2000 = 4,000,000: the whole empty layer is one region, and both collectors must
    // finish on it.
    EXPECT_EQ(floodFillCells(view, {1000, 1000}, RED).size(), 4000000u);
    EXPECT_EQ(outlineRegion(view, {1000, 1000}).size(), 4000000u);
}
