#include "ConvTestSupport.h"

#include "convert/PaletteMapping.h"
#include "convert/PerceptualReduction.h"

#include <gtest/gtest.h>
#include <set>

using namespace tessaro;
using namespace tessaro::test;

namespace {

TColorTable tableOf(std::initializer_list<std::pair<TColorKey, int64_t>> colours)
{
    TColorTable t;
    for (const auto& [key, count] : colours) {
        TColorInfo info;
        info.colorCount = count;
        t.add(key, info);
    }
    return t;
}

// A photo of a small red ladybird on leaves: thousands of pixels in eight greens,
// thirty in one red.
TColorTable ladybird()
{
    TColorTable t;
    for (int i = 0; i < 8; ++i) {
        TColorInfo info;
        info.colorCount = 2000 - 150 * i;
        t.add(makeColorKey(uint8_t(30 + 8 * i), uint8_t(110 + 12 * i), uint8_t(30 + 5 * i)), info);
    }
    TColorInfo red;
    red.colorCount = 30;
    t.add(makeColorKey(200, 25, 30), red);
    return t;
}

// Thread colours: greens close to the leaves, one red, and others far from both.
TColorTable threads()
{
    TColorTable t;
    for (int i = 0; i < 10; ++i)
        t.add(makeColorKey(uint8_t(25 + 8 * i), uint8_t(105 + 12 * i), uint8_t(28 + 5 * i)), TColorInfo{});
    t.add(makeColorKey(190, 30, 35), TColorInfo{});  // the red
    t.add(makeColorKey(30, 40, 200), TColorInfo{});  // blue
    t.add(makeColorKey(240, 240, 240), TColorInfo{}); // white
    t.add(makeColorKey(120, 80, 40), TColorInfo{});  // brown
    return t;
}

} // namespace

TEST(ConvPerceptual, ASmallDistinctSubjectKeepsItsThread)
{
    const TColorKey red = makeColorKey(190, 30, 35);
    for (int n : {3, 4, 6}) {
        SCOPED_TRACE(n);
        const std::vector<TColorKey> kept = perceptualReduction(ladybird(), threads(), n);
        ASSERT_EQ(int(kept.size()), n);
        EXPECT_NE(std::find(kept.begin(), kept.end(), red), kept.end());
        EXPECT_EQ(std::set<TColorKey>(kept.begin(), kept.end()).size(), kept.size()) << "a colour twice";
        EXPECT_EQ(perceptualReduction(ladybird(), threads(), n), kept) << "not deterministic";

        // Keeping the most-used colours loses the red.
        TConversionColors c;
        c.usedColorsDictionary = ladybird();
        loadPaletteColors(threads(), c);
        mapImageColorsToPalette(c, 0);
        ReduceLinear(c, n);
        EXPECT_FALSE(c.ReducedpaletteColors.contains(red));
    }
}

TEST(ConvPerceptual, SmallCasesAndLimits)
{
    const TColorTable palette = threads();
    // Never more groups than distinct colours, never more than asked or than the palette has.
    EXPECT_EQ(perceptualReduction(tableOf({{makeColorKey(200, 25, 30), 5}}), palette, 10).size(), 1u);
    EXPECT_EQ(perceptualReduction(ladybird(), palette, 200).size(), 9u);
    EXPECT_EQ(perceptualReduction(ladybird(), tableOf({{makeColorKey(1, 2, 3), 0}}), 5).size(), 1u);
    EXPECT_TRUE(perceptualReduction(ladybird(), palette, 0).empty());
    EXPECT_TRUE(perceptualReduction(TColorTable{}, palette, 5).empty());
    EXPECT_TRUE(perceptualReduction(tableOf({{makeColorKey(1, 2, 3), 0}}), palette, 5).empty()) << "no pixels";
    // One group takes the nearest thread; two groups on the same nearest thread
    // each get one of their own.
    EXPECT_EQ(perceptualReduction(tableOf({{makeColorKey(235, 235, 235), 9}}), palette, 1),
              std::vector<TColorKey>{makeColorKey(240, 240, 240)});
    const std::vector<TColorKey> two
        = perceptualReduction(tableOf({{makeColorKey(235, 235, 235), 9}, {makeColorKey(250, 250, 250), 3}}), palette, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], makeColorKey(240, 240, 240)) << "the larger group chooses first";
}
