/*
 * Checks how TPreview lays a chart out on pages. Each test fills in settings, chart size and
 * colour count, calls calc(), and reads the result: the map mypages of pages keyed by page column
 * and row, cell and key sizes in pixels, and page counts. calc() is called again after every
 * settings change, because the page fields only reflect the last run. A false return comes with
 * layoutError set, and in the failing cases shown mypages is empty. expectSoundLayout holds the
 * rules that every layout must keep, and EveryLayoutIsSound runs them over a grid of settings.
 */
#include "print/Preview.h"
#include "support/PrintTestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Export pictures of the default size (2480 x 3500, 30-pixel cells), no margins, no logo.
TPreview exportPreview(int32_t width, int32_t height, int32_t colours = 0)
{
    // A fresh preview each time, so no earlier calc() leaves pages behind. colorCount is the
    // number of key entries the layout must place; with 0 no key-only pages appear (see
    // SeparateLegendPages).
    TPreview pv;
    pv.Settings = plainPrintSettings();
    pv.exportMode = true;
    pv.imagewidth = width;
    pv.imageheight = height;
    pv.colorCount = colours;
    return pv;
}

// Printer pages of 190 x 270 mm at 10 pixels per mm, no margins, no logo.
TPreview printPreview(int32_t width, int32_t height, int32_t colours = 0)
{
    // Starts from the export setup and switches to printer mode, where calc() works from
    // printerPage and fails without it (see BadMarginsAndPages...). 254 is dots per inch: 254 /
    // 25.4 = 10 pixels per mm, so the page is 1900 x 2700 pixels.
    TPreview pv = exportPreview(width, height, colours);
    pv.exportMode = false;
    pv.printerPage = TPageGeometry::fromMillimetres(190, 270, 254);
    return pv;
}

// Keys come out in mypages order, the same order the pages are numbered in. Key-only pages are
// skipped even when their kind matches, so legend pages never count as pattern, list or copy
// pages.
std::vector<TPageKey> keysOf(const TPreview& pv, std::initializer_list<TPrintStitches> kinds)
{
    std::vector<TPageKey> keys;
    for (const auto& [key, page] : pv.mypages)
        for (TPrintStitches k : kinds)
            if (page.PrintStitches == k && !page.keysOnly)
                keys.push_back(key);
    return keys;
}

// Backstitch-only copies are excluded, so the cover count does not see their cells twice.
bool isPatternPage(const TMyPage& p)
{
    return !p.keysOnly && (p.PrintStitches == psCrossStitchOnly || p.PrintStitches == psBoth);
}

// What every layout must satisfy: pattern pages cover each cell once and keep their
// cells inside the margins, a page that is not the last of its row or column holds
// as many cells as fit, the key has room for every colour and stays on its page,
// no page carries a key with no entries left for it (the entries run through the
// pages in the dictionary's order), and pages are numbered 1, 2, ... in that order.
void expectSoundLayout(const TPreview& pv, const std::string& where)
{
    const TCommonPrintSettings& o = pv.options();
    const int32_t W = pv.imagewidth, H = pv.imageheight, N = pv.colorCount;
    // Far edges of the usable area: left margin plus usable width. For example, 100 + 1700 = 1800
    // in MarginsAreKeptOnTheFirstPageToo.
    const double right = double(pv.inlineBorderPX.left) + pv.pagewidth;
    const double bottom = double(pv.inlineBorderPX.top) + pv.pageheight;
    const double gw = pv.gridWidthPx, gh = pv.gridHeightPx;
    // One counter per chart cell for how many pattern pages own it; after the loop every entry
    // must be exactly 1.
    std::vector<uint8_t> cover(size_t(W) * size_t(H), 0);
    // besideOrBelow counts key slots on pattern pages and separate counts those on key-only pages,
    // each as entries per column times columns.
    int64_t besideOrBelow = 0, separate = 0;
    int32_t number = 0;
    for (const auto& [key, p] : pv.mypages) {
        const std::string at = where + " page (" + std::to_string(key.x) + "," + std::to_string(key.y) + ")";
        // Map order is page column first, then row: (0,0), (0,1), (1,0), ... as
        // PagesAreNumberedColumnByColumn pins. Numbers must follow it without gaps.
        EXPECT_EQ(p.pageNum, ++number) << at;
        if (isPatternPage(p) && p.hasCells()) {
            // The spans are inclusive: columns 80 to 99 make cellsX 20.
            EXPECT_EQ(p.cellXLast - p.cellXFirst + 1, p.cellsX) << at;
            EXPECT_EQ(p.cellYLast - p.cellYFirst + 1, p.cellsY) << at;
            const QPoint org = pv.cellOrigin(p);
            EXPECT_GE(org.x(), pv.inlineBorderPX.left) << at;
            EXPECT_GE(org.y(), pv.inlineBorderPX.top) << at;
            EXPECT_LE(org.x() + p.cellsX * gw, right + 1e-6) << at;
            EXPECT_LE(org.y() + p.cellsY * gh, bottom + 1e-6) << at;
            // A page that is not last in its row must be full: one more column would cross the
            // right edge. Pages with keyOffset set share their width with a key and are exempt.
            if (p.cellXLast < W - 1 && p.keyOffset == 0) {
                EXPECT_GT(org.x() + (p.cellsX + 1) * gw, right) << at << " could hold another column";
            }
            if (p.cellYLast < H - 1) {
                EXPECT_GT(org.y() + (p.cellsY + 1) * gh, bottom) << at << " could hold another row";
            }
            // Cells a page repeats from its neighbours (overlap) belong to those.
            for (int32_t y = p.cellYFirst + p.repeatY; y <= p.cellYLast; ++y)
                for (int32_t x = p.cellXFirst + p.repeatX; x <= p.cellXLast; ++x)
                    ++cover[size_t(y) * W + x];
        }
        if (isPatternPage(p) && p.hasKeys) {
            // Checked before this page's slots are added: if earlier pages already offered N
            // slots, this key has nothing left to show. With N = 0 any key on a pattern page fails
            // here.
            EXPECT_LT(besideOrBelow, N) << at << " carries a key with no entries left";
            // The last key page may offer more slots than entries remain, so the total may exceed
            // N.
            besideOrBelow += int64_t(p.keycount) * p.keycols;
            // Below the cells, key columns stack downward, one keyHeightPx each, from keyOffset
            // when it is set and otherwise from the top margin.
            if (pv.Position() == pBottom) {
                const int32_t top = p.keyOffset > 0 ? p.keyOffset : pv.inlineBorderPX.top;
                EXPECT_LE(top + p.keycols * pv.keyHeightPx, bottom) << at;
            } else {
                // Beside the cells, key columns go across, one keyWidthPx each, and each column
                // runs keycount entries down from yOffcetPx.
                const int32_t left = p.keyOffset > 0 ? p.keyOffset : pv.inlineBorderPX.left;
                EXPECT_LE(left + p.keycols * pv.keyWidthPx, right) << at;
                EXPECT_LE(p.yOffcetPx + p.keycount * pv.keyHeightPx, bottom) << at;
            }
        }
        // Key pages of the backstitch copies are left out of the sum. Only the main run of key
        // pages must reach N (checked at the end).
        if (p.keysOnly && p.PrintStitches != psBackStitchOnly) {
            separate += int64_t(p.keycount) * p.keycols;
            EXPECT_LE(p.yOffcetPx + p.keycount * pv.keyHeightPx, bottom) << at;
            EXPECT_LE(p.keycols, pv.keyColumnsPerPage) << at;
        }
    }
    // Numbering runs 1..n without gaps, so the last number given equals the page count.
    EXPECT_EQ(pv.pageNumber, number) << where;
    // Without the design there may be no cross-stitch pages at all (see the backstitch test), so
    // coverage and key totals are only required with it.
    if (o.DesignEnabled) {
        size_t missed = 0, twice = 0;
        for (uint8_t c : cover) {
            missed += c == 0;
            twice += c > 1;
        }
        EXPECT_EQ(missed, 0u) << where;
        EXPECT_EQ(twice, 0u) << where;
        if (pv.Position() == pBottom || pv.Position() == pRight) {
            EXPECT_GE(besideOrBelow, N) << where;
        }
    }
    // With the key on pages of its own, those pages together must offer a slot for every entry.
    if (pv.Position() == pSeparate && o.LegendEnabled) {
        EXPECT_GE(separate, N) << where;
    }
}

} // namespace

TEST(Preview, WorkedExamples)
{
    // 3.00 mm cells on 190 x 270 mm at 10 px/mm: 30-pixel cells, 60 across the first page.
    TPreview print = printPreview(100, 100);
    // layoutError carries the reason whenever calc() returns false.
    ASSERT_TRUE(print.calc()) << print.layoutError.toStdString();
    EXPECT_DOUBLE_EQ(print.gridWidthPx, 30);
    EXPECT_DOUBLE_EQ(print.mmPx, 10);
    // With mmPx 10, borderPX 100 is a 10 mm ruler strip.
    EXPECT_EQ(print.borderPX, 100);
    // (1900 − 100) / 30 = 60: page width less the ruler strip, in 30-pixel cells.
    EXPECT_EQ(print.mypages.at({0, 0}).cellsX, 60);

    // Key entry sizes when exporting with a 60-pixel key row: 60 / 0.7 = 85.7 -> 86.
    const struct {
        bool simple, names;
        int32_t width;
    } keys[] = {{false, false, 559}, {false, true, 1118}, {true, false, 430}, {true, true, 430}};
    for (const auto& k : keys) {
        TPreview pv = exportPreview(50, 50, 5);
        pv.Settings.SettingsForBitmap.SimpleLegend = k.simple;
        pv.Settings.SettingsForBitmap.KeysWithNames = k.names;
        ASSERT_TRUE(pv.calc());
        EXPECT_EQ(pv.keyHeightPx, 86);
        EXPECT_EQ(pv.keyWidthPx, k.width) << k.simple << k.names;
    }

    // A key entry wider than the page still gives one key column per page.
    TPreview narrow = exportPreview(10, 10, 5);
    // At 400 pixels a key entry is wider than the page. keyColumnsPerPage still stays 1, so
    // separate key pages always take at least one column.
    narrow.Settings.DesignPageJpgSettings.JPEGWidth = 400;
    ASSERT_TRUE(narrow.calc());
    EXPECT_GT(narrow.keyWidthPx, narrow.pagewidth);
    EXPECT_EQ(narrow.keyColumnsPerPage, 1);
}

TEST(Preview, KnittingCellsAreLowerThanWide)
{
    const struct {
        int32_t grid, height;
    } grids[] = {{30, 21}, {15, 10}, {14, 9}};
    for (const auto& g : grids) {
        TPreview pv = exportPreview(20, 20);
        pv.appMode = amKnitting;
        pv.Settings.DesignPageJpgSettings.JPEGGrid = g.grid;
        ASSERT_TRUE(pv.calc());
        EXPECT_DOUBLE_EQ(pv.gridWidthPx, g.grid);
        EXPECT_DOUBLE_EQ(pv.gridHeightPx, g.height) << g.grid;
    }
    TPreview print = printPreview(20, 20);
    print.appMode = amKnitting;
    ASSERT_TRUE(print.calc());
    // On the printer page the height stays the exact fraction, with no cut.
    EXPECT_DOUBLE_EQ(print.gridHeightPx, 0.7 * print.gridWidthPx);
}

TEST(Preview, PagesAreNumberedColumnByColumn)
{
    // Counts for 2480 x 3500 pages of 30-pixel cells: the first page column holds 80 columns, the
    // first page row 109 rows.
    TPreview pv = exportPreview(100, 150); // 80 + 20 columns, 109 + 41 rows
    pv.Settings.SettingsForBitmap.LegendEnabled = false;
    ASSERT_TRUE(pv.calc());
    // Numbering goes down a page column before moving right: (0,1) is page 2, (1,0) page 3.
    const std::map<std::pair<int, int>, int> expected = {{{0, 0}, 1}, {{0, 1}, 2}, {{1, 0}, 3}, {{1, 1}, 4}};
    ASSERT_EQ(pv.mypages.size(), expected.size());
    for (const auto& [key, page] : pv.mypages)
        EXPECT_EQ(page.pageNum, expected.at({key.x, key.y}));
    EXPECT_EQ(pv.hpages, 2);
    EXPECT_EQ(pv.vpages, 2);
    EXPECT_EQ(pv.mypages.at({1, 0}).cellXFirst, 80);
    EXPECT_EQ(pv.mypages.at({0, 1}).cellYFirst, 109);
    expectSoundLayout(pv, "2 x 2");

    // The title page comes first and pushes every pattern page one row down.
    pv.Settings.SettingsForBitmap.TitleEnabled = true;
    // The title page takes key (0,0), so the first pattern page moves to (0,1) and starts at cell
    // row 0, and vpages grows from 2 to 3.
    ASSERT_TRUE(pv.calc());
    EXPECT_EQ(pv.mypages.at({0, 0}).PrintStitches, psBookHeader);
    EXPECT_EQ(pv.mypages.at({0, 0}).pageNum, 1);
    EXPECT_EQ(pv.mypages.at({0, 1}).cellYFirst, 0);
    EXPECT_EQ(pv.mypages.at({0, 1}).pageNum, 2);
    EXPECT_EQ(pv.mypages.at({0, 2}).pageNum, 3);
    EXPECT_EQ(pv.mypages.at({1, 1}).pageNum, 4);
    EXPECT_EQ(pv.vpages, 3);
}

TEST(Preview, ExtraPagesGoBelowWithoutCoveringThePatternPages)
{
    TPreview pv = exportPreview(100, 150, 96);
    TCommonPrintSettings& o = pv.Settings.SettingsForBitmap;
    o.TitleEnabled = o.StepsListEnabled = o.LabelsEnabled = o.ContentsEnabled = o.InfoEnabled = true;
    o.LegendEnabled = false;
    // 150 chart rows plus 500 items plus one; at 2 x 40 items a page this rounds up to 9 pages.
    pv.stitchListItems = 500; // (150 + 500 + 1) items at 2 x 40 a page: 9 pages
    ASSERT_TRUE(pv.calc());
    EXPECT_EQ(keysOf(pv, {psBoth}).size(), 4u);
    EXPECT_EQ(keysOf(pv, {psBookHeader}).size(), 1u);
    const auto lists = keysOf(pv, {psStitchList});
    ASSERT_EQ(lists.size(), 9u);
    EXPECT_EQ(lists.front().y, 3); // below the title row and two pattern rows
    // 96 colours fill the 8 x 12 labels of one sheet exactly: one sheet, no blank one.
    EXPECT_EQ(keysOf(pv, {psLabels}).size(), 1u);
    // One colour more than a sheet's 96 labels needs a second sheet.
    pv.colorCount = 97;
    ASSERT_TRUE(pv.calc());
    EXPECT_EQ(keysOf(pv, {psLabels}).size(), 2u);
    // Contents, then information, each on a row of its own at the bottom.
    const TPageKey contents = keysOf(pv, {psContents}).at(0), info = keysOf(pv, {psBookFooter}).at(0);
    EXPECT_EQ(contents.x, 0);
    EXPECT_EQ(info.y, contents.y + 1);
    // The information page's row is the last one.
    EXPECT_EQ(pv.vpages, info.y + 1);
    expectSoundLayout(pv, "extras");
}

TEST(Preview, BackstitchCopiesOnlyWithBackstitchesAndTheyStayWithoutTheDesign)
{
    TPreview pv = exportPreview(100, 150, 3);
    pv.Settings.BackStitchesSeparate = true;
    pv.Settings.SettingsForBitmap.LegendEnabled = false;
    ASSERT_TRUE(pv.calc());
    // With hasBackStitches false no copies are made, even with BackStitchesSeparate set.
    EXPECT_TRUE(keysOf(pv, {psBackStitchOnly}).empty());
    EXPECT_EQ(keysOf(pv, {psCrossStitchOnly}).size(), 4u);

    pv.hasBackStitches = true;
    ASSERT_TRUE(pv.calc());
    const auto copies = keysOf(pv, {psBackStitchOnly});
    ASSERT_EQ(copies.size(), 4u);
    for (const TPageKey& k : copies) {
        // The copies sit two page rows below their originals (the chart has two rows of pattern
        // pages) and repeat the same cells.
        EXPECT_GE(k.y, 2);
        const TMyPage& copy = pv.mypages.at(k);
        const TMyPage& original = pv.mypages.at({k.x, k.y - 2});
        EXPECT_EQ(copy.cellXFirst, original.cellXFirst);
        EXPECT_EQ(copy.cellYFirst, original.cellYFirst);
    }

    pv.Settings.SettingsForBitmap.DesignEnabled = false;
    ASSERT_TRUE(pv.calc());
    // Without the design the copies remain and the cross-stitch pages go. The first page left is
    // still numbered 1.
    EXPECT_EQ(keysOf(pv, {psBackStitchOnly}).size(), 4u);
    EXPECT_TRUE(keysOf(pv, {psCrossStitchOnly}).empty());
    EXPECT_EQ(pv.mypages.begin()->second.pageNum, 1);
}

TEST(Preview, SeparateLegendPages)
{
    TPreview none = exportPreview(30, 30, 0);
    ASSERT_TRUE(none.calc());
    for (const auto& [key, page] : none.mypages)
        EXPECT_FALSE(page.keysOnly);

    // 150 entries at 38 a column: 150 / 38 = 3.9, so 4 columns; at 2 columns a page that is 2
    // key-only pages, both in page column 1.
    TPreview pv = exportPreview(30, 30, 150);           // 38 entries a column: 4 columns
    pv.Settings.SettingsForBitmap.KeysWithNames = true; // two key columns a page
    ASSERT_TRUE(pv.calc());
    std::vector<TMyPage> legend;
    for (const auto& [key, page] : pv.mypages)
        if (page.keysOnly) {
            EXPECT_EQ(key.x, 1);
            legend.push_back(page);
        }
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(pv.keyColumnsPerPage, 2);
    EXPECT_EQ(legend[0].keyFirst, 0);
    // The second page picks up after the first page's 2 columns of keycount entries each.
    EXPECT_EQ(legend[1].keyFirst, 2 * legend[0].keycount);
    // KeyRestart equals keycount here, the entry count of one column.
    EXPECT_EQ(legend[0].KeyRestart, legend[0].keycount);
    EXPECT_FALSE(legend[0].LastLegendPage);
    EXPECT_TRUE(legend[1].LastLegendPage);
    EXPECT_EQ(legend[0].yOffcetPx, pv.keyTopPx);
    expectSoundLayout(pv, "separate");
}

TEST(Preview, EveryLayoutIsSound)
{
    int checked = 0;
    for (bool exporting : {false, true})
        for (auto [w, h] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{150, 220}, std::pair{260, 90}})
            for (int32_t n : {0, 7, 200})
                for (TLegendPosition pos : {pBottom, pRight, pSeparate})
                    for (int flags = 0; flags < 32; ++flags) {
                        TPreview pv = exporting ? exportPreview(w, h, n) : printPreview(w, h, n);
                        pv.options().Overlap = flags & 16 ? 3 : 0;
                        pv.Settings.LegendPosition = pos;
                        pv.Settings.BorderEnabled = flags & 1;
                        TCommonPrintSettings& o = pv.options();
                        o.PageNumbers = flags & 2;
                        o.GridNumbers = flags & 4;
                        pv.Settings.CorrespondLegendSize = flags & 8;
                        pv.Settings.LogoEnabled = (flags + n) % 3 == 0;
                        o.TitleEnabled = (w + flags) % 2 == 0;
                        // Backstitch copies are switched on only for the 7-colour runs.
                        pv.Settings.BackStitchesSeparate = pv.hasBackStitches = n == 7;
                        o.SimpleLegend = flags % 5 == 0;
                        const std::string where = std::string(exporting ? "export " : "print ") + std::to_string(w)
                            + "x" + std::to_string(h) + " n" + std::to_string(n) + " pos" + std::to_string(pos)
                            + " flags" + std::to_string(flags);
                        ASSERT_TRUE(pv.calc()) << where << ": " << pv.layoutError.toStdString();
                        expectSoundLayout(pv, where);
                        ++checked;
                    }
    // 2 modes × 4 sizes × 3 counts × 3 positions × 32 flag sets = 2304 layouts. The count proves
    // that no ASSERT ended the loop early.
    EXPECT_EQ(checked, 2 * 4 * 3 * 3 * 32);
}

TEST(Preview, OverlapRepeatsTheNeighboursLastRowsAndColumns)
{
    // 300 x 400 export pages of 30-pixel cells: the first page holds 8 x 6 cells
    // (below title and comment, beside the ruler), the others 10 x 13.
    struct TSpan {
        int32_t first, last;
        // Defaulted equality lets whole span lists be compared at once.
        bool operator==(const TSpan&) const = default;
    };
    const struct {
        int32_t overlap;
        int32_t across, down; // in effect
        std::vector<TSpan> columns, rows;
    } cases[] = {
        {0, 0, 0, {{0, 7}, {8, 17}}, {{0, 5}, {6, 18}}},
        {1, 1, 1, {{0, 7}, {7, 16}, {16, 17}}, {{0, 5}, {5, 17}, {17, 18}}},
        {2, 2, 2, {{0, 7}, {6, 15}, {14, 17}}, {{0, 5}, {4, 16}, {15, 18}}},
        // More than the first page holds: kept to its 8 columns and 6 rows, so each
        // page still brings new cells.
        {kOverlapMax, 8, 6, {{0, 7}, {0, 9}, {2, 11}, {4, 13}, {6, 15}, {8, 17}}, {{0, 5}, {0, 12}, {7, 18}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("overlap " + std::to_string(c.overlap));
        TPreview pv = exportPreview(18, 19);
        pv.Settings.DesignPageJpgSettings.JPEGWidth = 300;
        pv.Settings.DesignPageJpgSettings.JPEGHeight = 400;
        pv.options().Overlap = c.overlap;
        ASSERT_TRUE(pv.calc()) << pv.layoutError.toStdString();
        EXPECT_EQ(pv.overlapX, c.across);
        EXPECT_EQ(pv.overlapY, c.down);
        // Keyed by page column or row; each later page with the same index overwrites the entry,
        // so one span per index remains.
        std::map<int32_t, TSpan> columns, rows;
        size_t pages = 0;
        for (const auto& [key, p] : pv.mypages) {
            ASSERT_TRUE(isPatternPage(p));
            ++pages;
            columns[key.x] = {p.cellXFirst, p.cellXLast};
            rows[key.y] = {p.cellYFirst, p.cellYLast};
            // The page repeats exactly the last columns (rows) of its left (upper) neighbour.
            EXPECT_EQ(p.repeatX, key.x > 0 ? pv.overlapX : 0);
            EXPECT_EQ(p.repeatY, key.y > 0 ? pv.overlapY : 0);
            if (key.x > 0) {
                EXPECT_EQ(p.cellXFirst, pv.mypages.at({key.x - 1, key.y}).cellXLast + 1 - pv.overlapX);
            }
            if (key.y > 0) {
                EXPECT_EQ(p.cellYFirst, pv.mypages.at({key.x, key.y - 1}).cellYLast + 1 - pv.overlapY);
            }
        }
        EXPECT_EQ(pages, c.columns.size() * c.rows.size());
        EXPECT_EQ(pv.pageNumber, int32_t(pages));
        std::vector<TSpan> gotColumns, gotRows;
        for (const auto& [x, span] : columns)
            gotColumns.push_back(span);
        for (const auto& [y, span] : rows)
            gotRows.push_back(span);
        EXPECT_EQ(gotColumns, c.columns);
        EXPECT_EQ(gotRows, c.rows);
    }
}

TEST(Preview, MarginsAreKeptOnTheFirstPageToo)
{
    // 10 mm margins on a 10 px/mm page: the chart runs from the margin to 10 mm
    // before the page's edge, on the first page as on the others.
    TPreview pv = printPreview(300, 300);
    pv.Settings.BorderEnabled = true;
    pv.Settings.inlineBorder = {10, 10, 10, 10};
    ASSERT_TRUE(pv.calc());
    // 10 mm at 10 px/mm gives 100 pixels on each side, and the usable width is 1900 − 200 = 1700.
    EXPECT_EQ(pv.inlineBorderPX, (TBorderRect{100, 100, 100, 100}));
    EXPECT_EQ(pv.pagewidth, 1700);
    const TMyPage& first = pv.mypages.at({0, 0});
    EXPECT_EQ(first.xOffcetPx, 100);
    // The first page also loses the 100-pixel ruler strip: (1700 − 100) / 30 = 53 columns.
    EXPECT_EQ(first.cellsX, (1700 - 100) / 30); // 100 + 100 + 53 x 30 = 1790 of 1800 usable
    expectSoundLayout(pv, "margins");
}

TEST(Preview, BadMarginsAndPagesEndWithAMessageNotAHang)
{
    // Negative margins count as none.
    TPreview negative = exportPreview(120, 200, 12);
    negative.Settings.BorderEnabled = true;
    negative.Settings.inlineBorderBitmap = {-40, -40, -40, -40};
    TPreview none = exportPreview(120, 200, 12);
    ASSERT_TRUE(negative.calc());
    ASSERT_TRUE(none.calc());
    // The two whole page maps must match, so negative margins change nothing at all.
    EXPECT_EQ(negative.mypages, none.mypages);

    // Margins larger than the picture.
    TPreview squeezed = exportPreview(120, 200, 12);
    squeezed.Settings.BorderEnabled = true;
    squeezed.Settings.DesignPageJpgSettings.JPEGHeight = 300;
    // A 300-pixel-high picture with margins on leaves no room, and calc() refuses with an empty
    // page map.
    EXPECT_FALSE(squeezed.calc());
    EXPECT_FALSE(squeezed.layoutError.isEmpty());
    EXPECT_TRUE(squeezed.mypages.empty());

    // A picture too short for one row below the first page's title.
    TPreview low = exportPreview(120, 200, 12);
    low.Settings.DesignPageJpgSettings.JPEGHeight = 300;
    low.Settings.SettingsForBitmap.GridNumbers = true;
    low.Settings.DesignPageJpgSettings.JPEGGrid = 150;
    low.Settings.SettingsForBitmap.PageNumbers = true;
    low.Settings.BorderEnabled = true;
    // 300 − 100 − 100 leaves 100 pixels, less than one 150-pixel row, so the layout must fail
    // instead of looping.
    low.Settings.inlineBorderBitmap = {0, 100, 0, 100};
    EXPECT_FALSE(low.calc());
    EXPECT_FALSE(low.layoutError.isEmpty());

    // No printer page.
    TPreview noPrinter = printPreview(10, 10);
    noPrinter.printerPage = {};
    EXPECT_FALSE(noPrinter.calc());
    EXPECT_FALSE(noPrinter.layoutError.isEmpty());

    // The record as it starts, before any settings are read: numbers are brought
    // into range and nothing divides by zero.
    TPreview zero = exportPreview(40, 40, 4);
    // Default-constructed settings, with only the design switched on. calc() must bring the
    // numbers into range and give a cell width above zero.
    zero.Settings = TPrintSettings();
    zero.Settings.SettingsForBitmap.DesignEnabled = true;
    ASSERT_TRUE(zero.calc()) << zero.layoutError.toStdString();
    EXPECT_GT(zero.gridWidthPx, 0);
    expectSoundLayout(zero, "zeroed settings");
}

TEST(Preview, HugeChartsAreLaidOutOrRefusedQuickly)
{
    QElapsedTimer clock;
    clock.start();
    TPreview big = printPreview(1500, 2500, 300);
    // The whole test, the huge refusal included, must finish within 20 seconds (checked at the
    // end).
    big.Settings.SettingsForPrinting.GridX = big.Settings.SettingsForPrinting.GridY = 200;
    big.Settings.LegendPosition = pBottom;
    ASSERT_TRUE(big.calc()) << big.layoutError.toStdString();
    EXPECT_GT(big.mypages.size(), 300u);
    expectSoundLayout(big, "1500 x 2500");

    TPreview huge = exportPreview(kMaxChartSide, kMaxChartSide, 500);
    // Small pages on a chart of the largest side length would need too many pages. The refusal
    // names kMaxLayoutPages in its message.
    huge.Settings.DesignPageJpgSettings = {300, 300, 14, 90, 2};
    EXPECT_FALSE(huge.calc());
    EXPECT_TRUE(huge.layoutError.contains(QString::number(kMaxLayoutPages)));
    EXPECT_TRUE(huge.mypages.empty());
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(Preview, OneCellChart)
{
    TPreview pv = exportPreview(1, 1, 1);
    ASSERT_TRUE(pv.calc());
    // With the default key position the key goes on a page of its own at (1,0).
    ASSERT_EQ(pv.mypages.size(), 2u); // the cell and one legend page
    const TMyPage& only = pv.mypages.at({0, 0});
    EXPECT_EQ(only.cellsX, 1);
    EXPECT_EQ(only.cellsY, 1);
    EXPECT_TRUE(pv.mypages.at({1, 0}).keysOnly);
    for (TLegendPosition pos : {pBottom, pRight}) {
        // Below or beside, the single page carries a one-column key and no key page is added.
        pv.SetPosition(pos);
        ASSERT_TRUE(pv.calc());
        ASSERT_EQ(pv.mypages.size(), 1u);
        EXPECT_TRUE(pv.mypages.at({0, 0}).hasKeys) << pos;
        EXPECT_EQ(pv.mypages.at({0, 0}).keycols, 1) << pos;
    }
}

TEST(Preview, NarrowTallChartKeepsItsBottomKey)
{
    // Three cells are narrower than one key entry; the chart runs over three pages.
    TPreview pv = exportPreview(3, 300, 10);
    pv.SetPosition(pBottom);
    ASSERT_TRUE(pv.calc());
    EXPECT_GT(pv.vpages, 1);
    expectSoundLayout(pv, "narrow");
}

TEST(Preview, OrientationTurnsThePrinterPage)
{
    TPreview pv = printPreview(50, 50);
    pv.printerPage = TPageGeometry::fromMillimetres(210, 297, 300);
    // Landscape on portrait paper turns the page: 297 mm becomes its width.
    pv.setFormat(fLandscape);
    ASSERT_TRUE(pv.calc());
    EXPECT_GT(pv.pagewidthReal, pv.pageheightReal);
    EXPECT_DOUBLE_EQ(pv.pagewidthmmReal, 297);
    pv.setFormat(fPortrait);
    pv.printerPage = TPageGeometry::fromMillimetres(297, 210, 300);
    ASSERT_TRUE(pv.calc());
    EXPECT_LT(pv.pagewidthReal, pv.pageheightReal);
    // fAuto keeps the landscape paper wide here.
    pv.setFormat(fAuto);
    ASSERT_TRUE(pv.calc());
    EXPECT_GT(pv.pagewidthReal, pv.pageheightReal);
}

TEST(Preview, PageNumbersAndMarginsShrinkTheUsablePage)
{
    TPreview pv = printPreview(10, 10);
    pv.Settings.SettingsForPrinting.PageNumbers = true;
    pv.Settings.BorderEnabled = true;
    // The 10 mm sides come off the width (1900 − 200). The 16 mm sides, 320 pixels, come off the
    // height, and page numbers take another 100 pixels (10 mm).
    pv.Settings.inlineBorder = {10, 16, 10, 16};
    ASSERT_TRUE(pv.calc());
    EXPECT_EQ(pv.pagewidthReal, 1900);
    EXPECT_EQ(pv.pageheightReal, 2700);
    EXPECT_EQ(pv.pagewidth, 1900 - 200);
    EXPECT_EQ(pv.pageheight, 2700 - 100 - 320);
    EXPECT_DOUBLE_EQ(pv.pageheightmm, 270 - 10 - 32);

    TPreview ex = exportPreview(10, 10);
    ex.Settings.SettingsForBitmap.PageNumbers = true;
    ex.Settings.BorderEnabled = true;
    ASSERT_TRUE(ex.calc());
    EXPECT_EQ(ex.pageheight, 3500 - 10 - 360);
    EXPECT_EQ(ex.pagewidth, 2480 - 20);
    // Export pages are measured at 72 pixels per inch.
    EXPECT_EQ(ex.pixelsPerInch, 72);
}

TEST(Preview, FitToSizeEndsWithTheDesignOnOnePage)
{
    TPreview pv = exportPreview(60, 40, 20);
    pv.SetPosition(pBottom);
    pv.Settings.ToBitmapDesignOnly = false;
    // FitToSize changes the settings themselves: it sets ToBitmapDesignOnly and the picture size
    // it found, so the design takes one page.
    const TFitResult fit = pv.FitToSize();
    EXPECT_TRUE(fit.fitted);
    EXPECT_TRUE(pv.Settings.ToBitmapDesignOnly);
    EXPECT_EQ(pv.Settings.DesignPageJpgSettings.JPEGWidth, fit.width);
    EXPECT_EQ(pv.Settings.DesignPageJpgSettings.JPEGHeight, fit.height);
    EXPECT_EQ(pv.designColumns, 1);
    EXPECT_EQ(pv.designRows, 1);
    // The width grows in 150-pixel steps from the chart's 60 × 30 = 1800 pixels.
    EXPECT_EQ((fit.width - 60 * 30) % 150, 0);
    // One step less would not hold the chart across.
    if (fit.width - 150 > 60 * 30) {
        // A copy that is one step narrower: the chart must then spread over more than one page
        // column.
        TPreview less = pv;
        less.Settings.DesignPageJpgSettings.JPEGWidth = fit.width - 150;
        ASSERT_TRUE(less.calc());
        EXPECT_GT(less.designColumns, 1);
    }
    expectSoundLayout(pv, "fitted");

    // With pages of other kinds selected too (title, stitch list, labels,
    // backstitch copies) the search still ends, on the design block alone.
    TPreview busy = exportPreview(60, 40, 20);
    TCommonPrintSettings& o = busy.Settings.SettingsForBitmap;
    o.TitleEnabled = o.StepsListEnabled = o.LabelsEnabled = true;
    busy.Settings.BackStitchesSeparate = busy.hasBackStitches = true;
    busy.stitchListItems = 4000;
    // Other page kinds are turned off by ToBitmapDesignOnly, so the search ends on the design
    // alone.
    EXPECT_TRUE(busy.FitToSize().fitted);

    TPreview right = exportPreview(60, 40, 300);
    right.SetPosition(pRight);
    EXPECT_TRUE(right.FitToSize().fitted);
    EXPECT_EQ(right.designColumns, 1);
}

TEST(Preview, FitToSizeStopsAtTheLargestPicture)
{
    TPreview pv = exportPreview(2000, 2000, 5);
    const TFitResult fit = pv.FitToSize();
    EXPECT_FALSE(fit.fitted);
    // A 2000 × 30 = 60000-pixel-wide chart cannot fit, so the search stops at kJpegSideMax on both
    // sides.
    EXPECT_EQ(fit.width, kJpegSideMax);
    EXPECT_EQ(fit.height, kJpegSideMax);

    TPreview print = printPreview(20, 20);
    const TPrintSettings before = print.Settings;
    EXPECT_FALSE(print.FitToSize().fitted);
    // In print mode FitToSize reports no fit and leaves every setting as it was.
    EXPECT_EQ(print.Settings, before);
}

TEST(Preview, TitlePictureNeverVanishes)
{
    TPreview pv = exportPreview(600, 400);
    pv.Settings.DesignPageJpgSettings.JPEGHeight = 1000;
    ASSERT_TRUE(pv.calc());
    TTitlePicture t = pv.titlePicture();
    // 600 cells in 528 pixels give 0.88 pixels a cell; 400 rows × 0.88 = 352 pixels high.
    EXPECT_DOUBLE_EQ(t.cellWidth, 528.0 / 600.0); // 528 div 600 would be 0
    EXPECT_DOUBLE_EQ(t.rect.width(), 528);
    EXPECT_DOUBLE_EQ(t.rect.height(), 352);
    EXPECT_DOUBLE_EQ(t.left, (2480 - 528) / 2);
    // Centred: left (2480 − 528) / 2 = 976, top 194 + (528 − 352) / 2 = 282.
    EXPECT_DOUBLE_EQ(t.top, 194 + (528 - 352) / 2);
    EXPECT_TRUE(QRectF(0, 0, pv.pagewidthReal, pv.pageheightReal).contains(t.rect));

    TPreview small = exportPreview(60, 40);
    small.Settings.DesignPageJpgSettings.JPEGHeight = 1000;
    ASSERT_TRUE(small.calc());
    t = small.titlePicture();
    // 60 × 8 = 480 fits in 528 and 60 × 9 = 540 does not, so the cells are 8 whole pixels.
    EXPECT_DOUBLE_EQ(t.cellWidth, 8); // whole pixels while they fit
    EXPECT_EQ(t.cellRect(0, 0), QRect(int(t.left), int(t.top), 8, 8));
    EXPECT_EQ(t.cellRect(59, 39).right(), int(t.left) + 60 * 8 - 1);
}

TEST(Preview, PageMapShowsEveryKindInItsColour)
{
    TPreview pv = exportPreview(100, 150, 30);
    TCommonPrintSettings& o = pv.Settings.SettingsForBitmap;
    o.TitleEnabled = o.InfoEnabled = true;
    ASSERT_TRUE(pv.calc());
    const QImage map = pv.pageMap(QSize(400, 300));
    EXPECT_EQ(map.size(), QSize(400, 300));
    std::set<QRgb> seen;
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            seen.insert(map.pixel(x, y) & 0xFFFFFF);
    for (QRgb c : {pagemap::kExtra, pagemap::kPattern, pagemap::kKey, pagemap::kTitle, pagemap::kComment})
        EXPECT_TRUE(seen.count(c)) << std::hex << c;
    // Labels are not switched on, so their colour must not appear.
    EXPECT_FALSE(seen.count(pagemap::kLabels));

    // The pages keep the page's shape: an export page is 2480 x 3500.
    const double cellWidth = 400 / pv.hpages, cellHeight = 300 / pv.vpages;
    const double ratio = 2480.0 / 3500.0;
    const double expectedWidth = ratio < cellWidth / cellHeight ? std::round(ratio * cellHeight) : cellWidth;
    int greenRight = 0;
    for (int x = 0; x < map.width(); ++x)
        if ((map.pixel(x, int(cellHeight * 1.5)) & 0xFFFFFF) == pagemap::kPattern)
            greenRight = x;
    EXPECT_LT(greenRight, pv.hpages * expectedWidth);

    TPreview empty;
    // A preview that never ran calc() gives a white map.
    EXPECT_EQ(empty.pageMap(QSize(50, 40)).pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Preview, PrinterStatusWords)
{
    // The status words are fixed per value; 0, 3 and 8388608 all read "Ready".
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "Ready"},           {1, "PAUSED"}, {16, "PAPER_OUT"},  {1024, "PRINTING"},
        {4194304, "DOOR_OPEN"}, {3, "Ready"},  {8388608, "Ready"},
    };
    for (const auto& [status, word] : cases)
        EXPECT_EQ(printerStatusText(status), QString::fromLatin1(word)) << status;
}
