/*
 * Checks that CreateStitchList turns a chart's final bitmap into runs of equal cells, row by row,
 * and that stitchListItemCount predicts how many runs there will be. The fixture opens a 7×3 chart
 * and paints rows from letter pictures through the editor, so the list is built from what editing
 * produced. The first test checks row numbers, counts, colours, the background flag, and the name
 * and symbol each run carries. The second builds a striped layer by hand to compare the count with
 * the list on a larger, irregular chart.
 */
#include "print/StitchList.h"

#include "core/Pattern.h"
#include "core/Stitch.h"
#include "edit/Editor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct StitchListTest : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    // Seven columns and three rows match the seven-letter pictures below and the rows 0 to 2 they
    // paint.
    StitchListTest() { f.newChart(7, 3); }
    TColorKey color(int order) { return colorByOrder(f.st(), order); }
    // Cells of one row from a picture: letters are palette colours (A = 0), '.' empty.
    void row(int y, const char* cells)
    {
        // The loop ends at the string's terminating zero. "C" - 'A' gives palette order 2, and '.'
        // leaves the cell untouched, so it stays empty.
        for (int x = 0; cells[x]; ++x)
            if (cells[x] != '.')
                ed.updatePixel(x, y, color(cells[x] - 'A'), true);
    }
};

} // namespace

TEST_F(StitchListTest, EveryRowAsRunsOfEqualCells)
{
    row(0, "AABBB..");
    row(1, ".......");
    // Row 2 traced: B, then five A, then C gives three runs of 1, 5 and 1 cells. Row 1 stays
    // empty, so it is a single background run of 7.
    row(2, "BAAAAAC");
    const TStitchList list = CreateStitchList(f.st(), f.pattern().FinalBitmap, false);
    const TCellValue bg = TCellValue::emptyCell(f.st().BackGroundColor);
    const struct {
        int row, count;
        TCellValue color;
        bool background;
    } expected[] = {
        {1, 2, color(0), false}, {1, 3, color(1), false}, {1, 2, bg, true},       {2, 7, bg, true},
        {3, 1, color(1), false}, {3, 5, color(0), false}, {3, 1, color(2), false},
    };
    // Seven runs: three in row 1, one in row 2 and three in row 3.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Row, expected[i].row) << i;
        EXPECT_EQ(list[i].Count, expected[i].count) << i;
        EXPECT_EQ(list[i].Color, expected[i].color) << i;
        EXPECT_EQ(list[i].isBackgroud, expected[i].background) << i;
    }
    EXPECT_EQ(stitchListItemCount(f.pattern().FinalBitmap), int64_t(list.size()));

    // Colour runs carry the colour's number and symbol; background runs neither.
    const TColorInfo* a = f.st().Colors.find(color(0));
    ASSERT_TRUE(a);
    EXPECT_EQ(list[0].ColorName, a->colorID);
    // The symbol comes from the chart's character table at the colour's charID plus one.
    EXPECT_EQ(list[0].Symbol, QString(QChar(f.st().chars->SafeGetChar(a->charID + 1))));
    EXPECT_NE(list[0].Symbol, list[1].Symbol);
    EXPECT_TRUE(list[2].ColorName.isEmpty());
    EXPECT_TRUE(list[2].Symbol.isEmpty());

    const TStitchList named = CreateStitchList(f.st(), f.pattern().FinalBitmap, true);
    // With true, the name joins the colour's number and its name with " / ".
    EXPECT_EQ(named[0].ColorName, a->colorID + QStringLiteral(" / ") + a->colorName);
    // In this fixture the first palette colour has number "1" and name "Colour 1".
    EXPECT_EQ(named[0].ColorName, QStringLiteral("1 / Colour 1"));
}

TEST(StitchList, CountMatchesTheListOnAStripedChart)
{
    TStitch st;
    st.BackGroundColor = TColor32(0xFFFFFFFF);
    TLayer cells(37, 23, TCellValue::emptyCell(st.BackGroundColor));
    for (int y = 0; y < cells.height(); ++y)
        for (int x = 0; x < cells.width(); ++x)
            if ((x * 7 + y * 3) % 5 < 2)
                cells.setPixel(x, y, makeColorKey(uint8_t((x / 4) * 20), 0, 0));
    const TStitchList list = CreateStitchList(st, cells, false);
    EXPECT_EQ(stitchListItemCount(cells), int64_t(list.size()));
    int64_t cellsListed = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        cellsListed += list[i].Count;
        // A run never continues its predecessor within the row.
        if (i > 0 && list[i].Row == list[i - 1].Row) {
            // Two neighbouring runs in the same row must differ, or they would have been one run.
            EXPECT_NE(list[i].Color, list[i - 1].Color) << i;
        }
    }
    // Every cell is listed exactly once, so the counts sum to 37 × 23 = 851.
    EXPECT_EQ(cellsListed, int64_t(cells.width()) * cells.height());
    // An empty layer yields no runs.
    EXPECT_EQ(stitchListItemCount(TLayer()), 0);
}
