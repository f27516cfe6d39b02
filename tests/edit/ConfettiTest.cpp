#include "core/ColorMath.h"
#include "edit/Actions.h"
#include "edit/Confetti.h"
#include "edit/Editor.h"
#include "support/ColorTestSupport.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <stdexcept>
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

// A plain distance for the picture-aware rule, easy to reckon by hand: the sum
// of the three channel differences.
double channelSum(TColorKey a, TColorKey b)
{
    const TRGBBytes p = Color32ToRGB(a), q = Color32ToRGB(b);
    return std::abs(p.b0 - q.b0) + std::abs(p.b8 - q.b8) + std::abs(p.b16 - q.b16);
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

        // The same with a picture of random colours under the cells.
        TLayer picture(60, 40);
        for (size_t i = 0; i < picture.values().size(); ++i)
            picture.setPixel(int(i % 60), int(i / 60), TCellValue(TColorKey(random() & 0xFFFFFF)));
        TLayer fitted = layerOf(rows);
        const TConfettiPicture seen{picture, channelSum};
        EXPECT_GT(cleanUpConfetti(fitted, minIsland, kEmpty, seen), 0);
        EXPECT_LT(confettiShare(fitted, kEmpty), before);
        const TLayer fittedOnce = fitted;
        EXPECT_EQ(cleanUpConfetti(fitted, minIsland, kEmpty, seen), 0) << minIsland;
        EXPECT_EQ(fitted, fittedOnce);
    }
}

// With the picture known, an island takes the colour around it that fits its
// own picture colours best, not the most frequent one.
TEST(Confetti, IslandsTakeTheColourThatFitsTheirPicture)
{
    // Picture-only colours, by the channel sum: 'B' lies near b (56) and far from
    // g (336); 'N' a little nearer g (160) than b (200); 'M' as far from g
    // (0,160,0) as from b (0,0,200), 180 each.
    std::map<char, TColorKey> pictureColours = kColours;
    pictureColours['B'] = TColorKey(0xB01010);
    pictureColours['N'] = TColorKey(0x505000);
    pictureColours['M'] = TColorKey(0x645000);
    // Reds for a red stitch among black: 'S' lies 40 from r and 160 from k (more
    // than three times), 'E' 50 from r and 150 from k (just three times).
    pictureColours['S'] = TColorKey(0x0000A0);
    pictureColours['E'] = TColorKey(0x000096);
    auto pictureOf = [&](const std::vector<std::string>& rows) {
        TLayer layer(int(rows.front().size()), int(rows.size()));
        for (int y = 0; y < layer.height(); ++y)
            for (int x = 0; x < layer.width(); ++x)
                layer.setPixel(x, y, TCellValue(pictureColours.at(rows[size_t(y)][size_t(x)])));
        return layer;
    };
    struct Case {
        const char* what;
        int minIsland;
        std::vector<std::string> before, picture, after;
    };
    const Case cases[] = {
        {"the picture's colour beats the more frequent neighbour", 2, {"ggg", "grg", "gbb"}, {"ggg", "gBg", "gbb"},
         {"ggg", "gbg", "gbb"}},
        {"a picture like the frequent neighbour: that one", 2, {"ggg", "grg", "gbb"}, {"ggg", "ggg", "gbb"},
         {"ggg", "ggg", "gbb"}},
        {"the island's cells count together", 3, {"gggg", "grrg", "bbbb"}, {"gggg", "gBNg", "bbbb"},
         {"gggg", "gbbg", "bbbb"}},
        {"equal fit: the colour more cells around have", 2, {"ggg", "grg", "gbb"}, {"ggg", "gMg", "gbb"},
         {"ggg", "ggg", "gbb"}},
        {"equal fit and count: the smaller key", 2, {"ggg", "grb", "bbg"}, {"ggg", "gMb", "bbg"},
         {"ggg", "ggb", "bbg"}},
        {"empty cells neither change nor give their colour", 2, {"..g", ".rg", "..."}, {"kkB", "kBB", "kkk"},
         {"..g", ".gg", "..."}},
        {"an island as large as the limit stays", 2, {"ggg", "rrg", "bbb"}, {"ggg", "BBg", "bbb"},
         {"ggg", "rrg", "bbb"}},
        {"detail no neighbour fits stays", 2, {"kkk", "krk", "kkk"}, {"kkk", "kSk", "kkk"}, {"kkk", "krk", "kkk"}},
        {"a fit just three times worse is still taken", 2, {"kkk", "krk", "kkk"}, {"kkk", "kEk", "kkk"},
         {"kkk", "kkk", "kkk"}},
        {"a picture exactly the island's colour keeps it", 3, {"kkkk", "krrk", "kkkk"}, {"kkkk", "krrk", "kkkk"},
         {"kkkk", "krrk", "kkkk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TLayer before = layerOf(c.before);
        const TLayer picture = pictureOf(c.picture);
        TLayer layer = before;
        const int64_t changed = cleanUpConfetti(layer, c.minIsland, kEmpty, {picture, channelSum});
        EXPECT_EQ(rowsOf(layer), c.after);
        int64_t differ = 0;
        for (size_t i = 0; i < before.values().size(); ++i)
            differ += before.values()[i] != layer.values()[i];
        EXPECT_EQ(changed, differ);
    }
    const TLayer small(2, 2);
    TLayer layer = layerOf({"ggg", "grg", "ggg"});
    EXPECT_THROW(cleanUpConfetti(layer, 2, kEmpty, {small, channelSum}), std::invalid_argument);
    EXPECT_EQ(rowsOf(layer), (std::vector<std::string>{"ggg", "grg", "ggg"}));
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
