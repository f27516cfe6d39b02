#include "edit/Actions.h"
#include "edit/Confetti.h"
#include "edit/Editor.h"
#include "support/ColorTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tessaro;

namespace {

const TColor32 kEmpty(0xFFFFFFFFu);

// Colours by letter; '.' is an empty cell. r and o are near each other (red and
// orange), g is far from both.
const std::map<char, TColorKey> kColours = {
    {'r', TColorKey(0x0000C8)}, {'o', TColorKey(0x0050E6)}, {'g', TColorKey(0x00A000)},
    {'b', TColorKey(0xC80000)}, {'k', TColorKey(0x000000)}, {'w', TColorKey(0xF0F0F0)},
};

TLayer layerOf(const std::vector<std::string>& rows)
{
    TLayer layer(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            layer.setPixel(x, y, c == '.' ? TCellValue::emptyCell(kEmpty) : TCellValue(kColours.at(c)));
        }
    return layer;
}

std::vector<std::string> rowsOf(const TLayer& layer)
{
    std::vector<std::string> rows;
    for (int y = 0; y < layer.height(); ++y) {
        std::string row;
        for (int x = 0; x < layer.width(); ++x) {
            const TCellValue v = layer.pixel(x, y);
            char c = '?';
            if (v.isEmpty(kEmpty))
                c = '.';
            for (const auto& [letter, key] : kColours)
                if (TCellValue(key) == v)
                    c = letter;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(Confetti, IslandsTakeTheirNeighboursColour)
{
    struct Case {
        const char* what;
        int minIsland;
        std::vector<std::string> before, after;
    };
    const Case cases[] = {
        {"a stray stitch", 2, {"ggg", "grg", "ggg"}, {"ggg", "ggg", "ggg"}},
        {"in a corner, the most frequent neighbour wins", 2, {"rgg", "bbg", "bbb"}, {"bgg", "bbg", "bbb"}},
        {"a tie goes to the nearest colour", 2, {"rrg", "rog", "rgg"}, {"rrg", "rrg", "rgg"}},
        {"corners join cells into one island", 3, {"gggg", "grgg", "ggrg", "gggg"}, {"gggg", "gggg", "gggg", "gggg"}},
        {"an island as large as the limit stays", 2, {"gggg", "grgg", "ggrg", "gggg"},
         {"gggg", "grgg", "ggrg", "gggg"}},
        {"empty cells neither change nor give their colour", 2, {"...", ".r.", "..."}, {"...", ".r.", "..."}},
        {"empty cells do not count as neighbours", 2, {"..g", ".rg", "..g"}, {"..g", ".gg", "..g"}},
        {"a row of different strays", 3, {"bbbbb", "brgkb", "bbbbb"}, {"bbbbb", "bbbbb", "bbbbb"}},
        // The lone r joins the two g (most of its neighbours): together they make an
        // island of 3, which stays although the two g alone were fewer than 3.
        {"an island that grew is measured whole", 3, {"rgb", "gbb", "bbb"}, {"ggb", "gbb", "bbb"}},
        {"off below 2", 1, {"ggg", "grg", "ggg"}, {"ggg", "grg", "ggg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLayer layer = layerOf(c.before);
        const int64_t changed = cleanUpConfetti(layer, c.minIsland, kEmpty);
        EXPECT_EQ(rowsOf(layer), c.after);
        int64_t differ = 0;
        const TLayer before = layerOf(c.before);
        for (size_t i = 0; i < before.values().size(); ++i)
            differ += before.values()[i] != layer.values()[i];
        EXPECT_EQ(changed, differ);
    }
}

// On noise, the result has no small island left that could change, and a second
// run changes nothing.
TEST(Confetti, CleanUpEndsStable)
{
    std::mt19937 random(7);
    const char letters[] = "rogbkw.";
    for (int minIsland : {2, 4, 9}) {
        std::vector<std::string> rows(40, std::string(60, 'g'));
        for (auto& row : rows)
            for (char& c : row)
                c = letters[random() % 7];
        TLayer layer = layerOf(rows);
        const double before = confettiShare(layer, kEmpty);
        EXPECT_GT(cleanUpConfetti(layer, minIsland, kEmpty), 0);
        EXPECT_LT(confettiShare(layer, kEmpty), before);
        const TLayer once = layer;
        EXPECT_EQ(cleanUpConfetti(layer, minIsland, kEmpty), 0) << minIsland;
        EXPECT_EQ(layer, once);
    }
}

TEST(Confetti, ShareCountsSingleCellIslandsAmongFilledCells)
{
    // 9 filled cells; the lone r and the lone b are single; the two o touch at a corner.
    EXPECT_DOUBLE_EQ(confettiShare(layerOf({"ggr.", "gggb", "o...", ".o.."}), kEmpty), 100.0 * 2 / 9);
    EXPECT_DOUBLE_EQ(confettiShare(layerOf({"...", "..."}), kEmpty), 0.0);
    EXPECT_DOUBLE_EQ(confettiShare(layerOf({"r"}), kEmpty), 100.0);
}

// On the open chart: one undo step, usage figures exact after the change, the
// undo and the redo, and the preview says what the change does.
TEST(Confetti, ChartCleanUpIsOneUndoStepWithExactUsage)
{
    test::TWorkspaceFixture f;
    f.newChart(6, 5);
    const TColorKey a = test::colorByOrder(f.st(), 1), b = test::colorByOrder(f.st(), 2),
                    c = test::colorByOrder(f.st(), 3);
    TEditor ed(*f.ws);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ed.updatePixel(x, y, a, false);
    ed.updatePixel(2, 1, b, false); // two strays, one of them the only cell of its colour
    ed.updatePixel(4, 2, c, false);
    ed.updatePixel(4, 3, c, false); // with its neighbour an island of 2
    const TLayer before = f.pattern().FinalBitmap;
    const int stepsBefore = f.ws->Actions->count();

    const TConfettiPreview preview = previewChartConfetti(*f.ws, 3);
    EXPECT_DOUBLE_EQ(preview.shareBefore, 100.0 / 24);
    EXPECT_DOUBLE_EQ(preview.shareAfter, 0.0);
    EXPECT_EQ(preview.cellsChanged, 3);
    EXPECT_EQ(f.pattern().FinalBitmap, before) << "a preview changes nothing";

    EXPECT_EQ(cleanUpChartConfetti(*f.ws, 3), 3);
    EXPECT_EQ(f.ws->Actions->count(), stepsBefore + 1);
    EXPECT_EQ(f.pattern().FinalBitmap.pixel(2, 1), TCellValue(a));
    EXPECT_EQ(f.pattern().FinalBitmap.pixel(4, 3), TCellValue(a));
    EXPECT_EQ(f.pattern().FinalBitmap.pixel(0, 4), TCellValue::emptyCell(f.st().BackGroundColor)) << "empty stays";
    EXPECT_EQ(f.st().Colors.at(a).colorCount, 24);
    test::expectUsageMatchesRecount(*f.ws, "after");
    const TLayer after = f.pattern().FinalBitmap;

    f.ws->Actions->Undo();
    EXPECT_EQ(f.pattern().FinalBitmap, before);
    test::expectUsageMatchesRecount(*f.ws, "undone");
    f.ws->Actions->Redo();
    EXPECT_EQ(f.pattern().FinalBitmap, after);
    test::expectUsageMatchesRecount(*f.ws, "redone");

    EXPECT_EQ(cleanUpChartConfetti(*f.ws, 3), 0);
    EXPECT_EQ(f.ws->Actions->count(), stepsBefore + 1) << "nothing to clean up, nothing recorded";
}
