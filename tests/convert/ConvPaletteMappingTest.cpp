/*
 * Tests for the nearest-colour search, its cache and the palette mapping steps, each checked
 * against findNearestColor as the reference or against hand-worked counts. The mapping path runs
 * in order: loadUsedColors counts a picture's colours, loadPaletteColors loads the palette,
 * mapImageColorsToPalette gives every used colour a matchColor and adds its count to that palette
 * colour, recording the distances of inexact matches and the dithering levels. ReduceLinear then
 * keeps the most-used palette colours, mapPaletteColorsToReduced sends the rest to the nearest
 * kept one, and the Draw functions paint the picture through one or both stages. TConversion's
 * palette choice and preview button drive the same steps, and the tests follow how their counts
 * build up.
 */
#include "ConvTestSupport.h"

#include "convert/Conversion.h"
#include "convert/NearestColor.h"
#include "convert/PaletteMapping.h"
#include "core/ColorMath.h"

#include <QRandomGenerator>
#include <set>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

// The fast search must agree with the reference on the answer, its palette position, whether it is
// exact and the distance, over palettes of 1, 7, 80 and 600 random colours.
TEST(ConvNearestColor, SameAnswersAndDistancesAsFindNearestColor)
{
    QRandomGenerator rng(5);
    for (int size : {1, 7, 80, 600}) {
        TColorTable palette;
        while (int(palette.size()) < size)
            palette.add(TColorKey(rng.generate() & 0xFFFFFF), TColorInfo{});
        // Colours at the same distance from (10, 60, 10), and from grey 128: the first visited wins.
        palette.add(makeColorKey(10, 70, 10), TColorInfo{});
        palette.add(makeColorKey(10, 50, 10), TColorInfo{});
        palette.add(makeColorKey(128, 120, 128), TColorInfo{});
        palette.add(makeColorKey(128, 136, 128), TColorInfo{});
        // The search is built after the tie colours are added, so ties are resolved by its
        // visiting order and must match the reference's.
        const TNearestColorSearch search(palette);

        // The queries are the two tie points, black, white, every palette colour (the exact hits)
        // and 20000 random colours.
        std::vector<TColorKey> queries{makeColorKey(10, 60, 10), grey(128), TColorKey(0), TColorKey(0xFFFFFF)};
        for (const auto& [key, info] : palette)
            queries.push_back(key);
        for (int i = 0; i < 20000; ++i)
            queries.push_back(TColorKey(rng.generate() & 0xFFFFFF));
        for (TColorKey q : queries) {
            std::vector<double> deltas;
            // The reference leaves deltas empty only for an exact hit; otherwise its first entry
            // is the distance, which the search must repeat.
            const TColorKey expected = findNearestColor(q, palette, &deltas);
            const auto a = search.find(q);
            ASSERT_EQ(a.key, expected) << std::hex << q << " in " << std::dec << size;
            // order is the answer's index in the palette's iteration order.
            ASSERT_EQ((palette.begin() + a.order)->first, expected);
            ASSERT_EQ(a.exact, deltas.empty()) << std::hex << q;
            if (!a.exact) {
                // Compared with equality, not a tolerance, so both must compute the distance in
                // the same way.
                ASSERT_EQ(a.distance, deltas.front()) << std::hex << q; // bit for bit
            }
        }
    }
    // An empty palette has no answer and yields kNoColor.
    EXPECT_EQ(TNearestColorSearch(TColorTable{}).nearest(TColorKey(5)), kNoColor);
}

// Both kernels, fastest and portable, must give the reference's answer, position, exactness and
// exact distance on every case.
TEST(ConvNearestColor, EveryKernelGivesFindNearestColorsAnswerAndTieBreak)
{
    // Palettes in a shuffled order, so that palette order and the boxes' layout
    // differ: random colours, and grids whose midpoints lie at the same distance
    // from several colours (ties, won by the first in the palette). The sizes go
    // past one box of 8, and past the 128 boxes searched without the tree.
    QRandomGenerator rng(11);
    // Fisher-Yates shuffle with the seeded generator, so the insertion order is random yet
    // repeatable.
    auto shuffled = [&](std::vector<TColorKey> keys) {
        for (size_t i = keys.size(); i > 1; --i)
            std::swap(keys[i - 1], keys[rng.bounded(quint32(i))]);
        TColorTable palette;
        for (TColorKey k : keys)
            palette.add(k, TColorInfo{});
        return palette;
    };
    auto random = [&](int n) {
        std::vector<TColorKey> keys;
        while (int(keys.size()) < n)
            keys.push_back(TColorKey(rng.generate() & 0xFFFFFF));
        return keys;
    };
    // n³ colours on a regular lattice from 'from' in steps of 'step'; a query halfway between two
    // lattice points is equally far from both.
    auto grid = [](int n, int from, int step) {
        std::vector<TColorKey> keys;
        for (int r = 0; r < n; ++r)
            for (int g = 0; g < n; ++g)
                for (int b = 0; b < n; ++b)
                    keys.push_back(
                        makeColorKey(uint8_t(from + r * step), uint8_t(from + g * step), uint8_t(from + b * step)));
        return keys;
    };
    struct Case {
        const char* name;
        std::vector<TColorKey> keys;
        // Half-open range per channel; 0, 0 adds no cube. grid(6, 100, 2) spans 100..110 and its
        // queries 98..111 go a little past every side.
        int from, to; // the cube of queries, every colour in it
    };
    const std::vector<Case> cases{
        {"random 8", random(8), 0, 0},           {"random 9", random(9), 0, 0},
        {"random 50", random(50), 0, 0},         {"random 505", random(505), 0, 0},
        {"random 1500", random(1500), 0, 0},     {"grid 216", grid(6, 100, 2), 98, 112},
        {"grid 1728", grid(12, 60, 4), 56, 106},
    };
    for (const Case& c : cases) {
        const TColorTable palette = shuffled(c.keys);
        std::vector<TColorKey> queries;
        for (int r = c.from; r < c.to; ++r)
            for (int g = c.from; g < c.to; ++g)
                for (int b = c.from; b < c.to; ++b)
                    queries.push_back(makeColorKey(uint8_t(r), uint8_t(g), uint8_t(b)));
        for (int i = 0; i < 20000; ++i)
            queries.push_back(TColorKey(rng.generate() & 0xFFFFFF));
        for (const auto& [key, info] : palette)
            queries.push_back(key);
        // Each kernel gets its own search over the same palette and queries.
        for (auto kernel : {TNearestColorSearch::TKernel::fastest, TNearestColorSearch::TKernel::portable}) {
            const TNearestColorSearch search(palette, kernel);
            for (TColorKey q : queries) {
                std::vector<double> deltas;
                const TColorKey expected = findNearestColor(q, palette, &deltas);
                const auto a = search.find(q);
                ASSERT_EQ(a.key, expected) << c.name << " " << int(kernel) << std::hex << " " << q;
                ASSERT_EQ((palette.begin() + a.order)->first, expected) << c.name;
                ASSERT_EQ(a.exact, deltas.empty()) << c.name;
                if (!a.exact) {
                    ASSERT_EQ(a.distance, deltas.front()) << c.name; // bit for bit
                }
            }
        }
    }
}

// Colours are counted by key in order of first appearance, and alpha plays no part.
TEST(ConvPaletteMapping, LoadUsedColorsCountsByKeyInOrderOfAppearance)
{
    QImage pic(3, 2, QImage::Format_ARGB32);
    pic.setPixel(0, 0, 0xFF112233);
    pic.setPixel(1, 0, 0xFF445566);
    pic.setPixel(2, 0, 0x80112233); // alpha does not make another colour
    pic.setPixel(0, 1, 0xFF445566);
    pic.setPixel(1, 1, 0xFF000000);
    pic.setPixel(2, 1, 0xFF112233);
    TColorTable used;
    used.add(TColorKey(0x123456), TColorInfo{}); // cleared first
    loadUsedColors(pic, used);
    // The pixel 0xFF112233 gives the key 0x332211: the key holds the channels in the reverse order
    // of QRgb.
    ASSERT_EQ(used.keys(), (std::vector<TColorKey>{TColorKey(0x332211), TColorKey(0x665544), TColorKey(0x000000)}));
    // 0x112233 appears at (0, 0), at (2, 0) with alpha 0x80, and at (2, 1): three pixels.
    EXPECT_EQ(used.at(TColorKey(0x332211)).colorCount, 3);
    EXPECT_EQ(used.at(TColorKey(0x665544)).colorCount, 2);
    EXPECT_EQ(used.at(TColorKey(0)).colorCount, 1);
}

// A picture made only of palette colours: every match is exact, no distance is recorded and no
// dithering level is set.
TEST(ConvPaletteMapping, PictureInPaletteColoursComesOutUnchanged)
{
    const TColorKey a = makeColorKey(200, 10, 10), b = makeColorKey(10, 200, 10), c = makeColorKey(10, 10, 200);
    const QImage pic = pictureOf(3, 2, {a, b, c, c, b, a});
    TConversionColors s;
    loadUsedColors(pic, s.usedColorsDictionary);
    loadPaletteColors(paletteOf({grey(0), c, a, grey(255), b}), s);
    mapImageColorsToPalette(s, 0);
    for (const auto& [key, info] : s.usedColorsDictionary)
        EXPECT_EQ(info.matchColor, key);
    EXPECT_TRUE(s.Deltas.empty());
    EXPECT_EQ(s.MaxLevelDithering, 0.0);
    EXPECT_EQ(s.FLevelDithering, 0.0);
    // Keeping 3 keeps the three colours in use, since the two greys have no pixels, so both
    // drawings give the input back.
    ReduceLinear(s, 3);
    mapPaletteColorsToReduced(s);
    const TLayer out = DrawImageWithReducedPalette(pic, s);
    EXPECT_EQ(out.values(), (std::vector<TCellValue>{a, b, c, c, b, a}));
    EXPECT_EQ(DrawImageWithPalette(pic, s).values(), out.values());
}

TEST(ConvPaletteMapping, DistancesOfInexactMatchesSetTheDitheringLevel)
{
    // Five pixels: 10 and 250 go to the greys 0 and 255, 100 goes to 128 at a distance of 28, and
    // 128 twice matches exactly.
    const QImage pic = runsOf({{grey(10), 1}, {grey(250), 1}, {grey(100), 1}, {grey(128), 2}});
    TConversionColors s;
    loadUsedColors(pic, s.usedColorsDictionary);
    loadPaletteColors(paletteOf({grey(0), grey(128), grey(255)}), s);
    mapImageColorsToPalette(s, 0);
    // grey(128) is exact and records nothing; the others record their distance.
    const double d28 = FindDelta(100, 100, 100, 128, 128, 128);
    // Deltas keeps the inexact matches in order of appearance.
    EXPECT_EQ(s.Deltas,
              (std::vector<double>{FindDelta(10, 10, 10, 0, 0, 0), FindDelta(250, 250, 250, 255, 255, 255), d28}));
    // The largest recorded distance sets both the maximum and the starting level; on greys 28 is
    // larger than 10 and 5.
    EXPECT_DOUBLE_EQ(s.MaxLevelDithering, d28);
    EXPECT_DOUBLE_EQ(s.FLevelDithering, d28);
    setLevelForIntensity(s, 50);
    // Intensity 50 halves the level and 100 brings it to zero, so the level falls as intensity
    // rises.
    EXPECT_DOUBLE_EQ(s.FLevelDithering, d28 / 2);
    setLevelForIntensity(s, 100);
    EXPECT_EQ(s.FLevelDithering, 0.0);
    // grey(128) collects its two exact pixels plus the one from grey(100).
    EXPECT_EQ(s.PaletteColors.at(grey(128)).colorCount, 3);
    EXPECT_EQ(s.PaletteColors.at(grey(0)).colorCount, 1);
}

// A and B have 300 pixels each and C only 10, so keeping two drops C, whose pixels must go to the
// nearer kept colour.
TEST(ConvPaletteMapping, ReductionKeepsTheMostUsedAndSendsTheRestToTheNearestKept)
{
    const TColorKey A = makeColorKey(200, 0, 0), B = makeColorKey(0, 0, 200), C = makeColorKey(150, 0, 60),
                    D = makeColorKey(0, 255, 0);
    const QImage pic = runsOf({{A, 300}, {B, 300}, {C, 10}});
    TConversionColors s;
    loadUsedColors(pic, s.usedColorsDictionary);
    loadPaletteColors(paletteOf({D, C, B, A}), s);
    mapImageColorsToPalette(s, 0);
    ReduceLinear(s, 2);
    // Equal counts: the first in the palette's order comes first.
    EXPECT_EQ(s.ReducedpaletteColors.keys(), (std::vector<TColorKey>{B, A}));
    mapPaletteColorsToReduced(s);
    EXPECT_EQ(s.PaletteColors.at(C).matchColor, A);
    EXPECT_EQ(s.PaletteColors.at(A).matchColor, A); // a kept colour maps to itself
    // Kept counts: copied, then every palette colour mapped to it added (itself included).
    EXPECT_EQ(s.ReducedpaletteColors.at(A).colorCount, 300 + 300 + 10);
    EXPECT_EQ(s.ReducedpaletteColors.at(B).colorCount, 300 + 300);
    const TLayer out = DrawImageWithReducedPalette(pic, s);
    // Pixels 600..609 are C's run and 300 is the first of B's.
    EXPECT_EQ(out.pixel(600, 0), A);
    EXPECT_EQ(out.pixel(609, 0), A);
    EXPECT_EQ(out.pixel(300, 0), B);
}

TEST(ConvPaletteMapping, TwoStagesGoThroughTheNearestPaletteColour)
{
    // On greys the distance is proportional to the difference. P = 120 is nearest
    // to C = 90, which is not kept and is nearest to K1 = 0; so P becomes K1 although
    // the kept K2 = 200 is nearer to P itself.
    const TColorKey K1 = grey(0), C = grey(90), K2 = grey(200), P = grey(120);
    // P's run is pixels 100..104, so pixel 104 is a P pixel.
    const QImage pic = runsOf({{K1, 50}, {K2, 50}, {P, 5}});
    TConversionColors s;
    loadUsedColors(pic, s.usedColorsDictionary);
    loadPaletteColors(paletteOf({K1, C, K2}), s);
    mapImageColorsToPalette(s, 0);
    // The first stage sends P to the palette colour C; only the second stage sends C on to K1.
    EXPECT_EQ(s.usedColorsDictionary.at(P).matchColor, C);
    ReduceLinear(s, 2);
    mapPaletteColorsToReduced(s);
    EXPECT_EQ(DrawImageWithReducedPalette(pic, s).pixel(104, 0), K1);
    // Drawing with the palette alone stops at the first stage.
    EXPECT_EQ(DrawImageWithPalette(pic, s).pixel(104, 0), C);
}

// Counts are set directly, without a picture, to check which colours the reduction keeps.
TEST(ConvPaletteMapping, ReduceLinearNeverTakesUnusedColours)
{
    TConversionColors s;
    loadPaletteColors(paletteOf({grey(1), grey(2), grey(3), grey(4)}), s);
    s.PaletteColors.at(grey(1)).colorCount = 5;
    s.PaletteColors.at(grey(2)).colorCount = 5;
    s.PaletteColors.at(grey(3)).colorCount = 0;
    s.PaletteColors.at(grey(4)).colorCount = 7;
    ReduceLinear(s, 2);
    // grey(3) has no pixels and is skipped; grey(1) and grey(2) tie at 5 and the first in palette
    // order wins.
    EXPECT_EQ(s.ReducedpaletteColors.keys(), (std::vector<TColorKey>{grey(4), grey(1)}));
    ReduceLinear(s, 10); // more than are in use: only the used ones
    EXPECT_EQ(s.ReducedpaletteColors.keys(), (std::vector<TColorKey>{grey(4), grey(1), grey(2)}));
    // Asking for none keeps none.
    ReduceLinear(s, 0);
    EXPECT_TRUE(s.ReducedpaletteColors.empty());
    mapPaletteColorsToReduced(s); // nothing kept: nothing to map to, no failure
}

namespace {

// 40 distinct palette colours, one pixel each.
struct FortyColours {
    TColorTable palette;
    QImage picture;
    // The 40 colours are distinct since the red channel 6i differs for each; the 8 × 5 picture
    // holds each once.
    FortyColours()
    {
        std::vector<TColorKey> keys;
        for (int i = 0; i < 40; ++i) {
            const TColorKey k = makeColorKey(uint8_t(6 * i), uint8_t(255 - 6 * i), uint8_t(i % 2 ? 30 : 220));
            TColorInfo info;
            info.orderID = i;
            palette.add(k, info);
            keys.push_back(k);
        }
        // An extra palette colour that no pixel uses, so the colours in use (40) differ from the
        // palette's size (41).
        palette.add(grey(128), TColorInfo{}); // not in the picture
        picture = pictureOf(8, 5, keys);
    }
};

} // namespace

// MColors is the smaller of the colours in use and the symbols; maxcolors then is also capped by
// the requested count and the program's setting.
TEST(ConvPaletteMapping, MaxColoursIsBoundByColoursInUseSymbolsAndTheSetting)
{
    struct Case {
        int symbols, requested, setting;
        int MColors, maxcolors;
    } cases[] = {
        {30, 500, 500, 30, 30}, // 40 colours in use, 30 symbols
        {30, 500, 20, 30, 20},  // the program's setting caps it
        {100, 500, 500, 40, 40},
        {100, 12, 500, 40, 12},
    };
    const FortyColours f;
    for (const Case& k : cases) {
        // A fresh conversion per case, so no counts carry over between cases.
        TConversion c;
        setStepThree(c, f.picture);
        c.requestedColors = k.requested;
        c.maxColorsSetting = k.setting;
        c.ComboPalettesChange(f.palette, QStringLiteral("P"), k.symbols);
        EXPECT_EQ(c.colors.MColors, k.MColors) << k.symbols << " " << k.requested << " " << k.setting;
        EXPECT_EQ(c.colors.maxcolors, k.maxcolors);
        // The capped number replaces the requested one, and exactly that many colours are kept.
        EXPECT_EQ(c.requestedColors, k.maxcolors); // written back into the field
        EXPECT_EQ(int(c.colors.ReducedpaletteColors.size()), k.maxcolors);
        EXPECT_TRUE(c.step4enabled);
        EXPECT_EQ(c.paletteName, QStringLiteral("P"));
    }
}

// Palette counts add up over every mapping until the palette is chosen again.
TEST(ConvPaletteMapping, PaletteCountsAccumulateUntilAPaletteIsChosenAgain)
{
    const TColorKey A = makeColorKey(200, 0, 0), B = makeColorKey(0, 0, 200);
    const TColorTable palette = paletteOf({A, B});
    TConversion c;
    setStepThree(c, runsOf({{A, 3}, {B, 1}}));
    c.ComboPalettesChange(palette, QStringLiteral("P"), 10);
    // Choosing the palette maps once, its preview maps again.
    EXPECT_EQ(c.colors.PaletteColors.at(A).colorCount, 6);
    EXPECT_EQ(c.colors.PaletteColors.at(B).colorCount, 2);
    EXPECT_EQ(c.colors.MColors, 2);

    // A new step-3 picture (another design size) adds its counts on top.
    c.ImageResized = runsOf({{B, 5}});
    c.requestedColors = 1;
    c.BitBtnUpdtColorPreviewClick();
    EXPECT_EQ(c.colors.PaletteColors.at(A).colorCount, 6);
    EXPECT_EQ(c.colors.PaletteColors.at(B).colorCount, 7);
    // With one colour asked, B with 7 outranks A with 6, and all five pixels come out B.
    EXPECT_EQ(c.colors.ReducedpaletteColors.keys(), std::vector<TColorKey>{B});
    EXPECT_EQ(c.ImageFinal.values(), std::vector<TCellValue>(5, B));
    // MColors stays what the palette choice found.
    EXPECT_EQ(c.colors.MColors, 2);

    // Choosing the palette again starts the counts afresh.
    c.requestedColors = 2;
    // A new choice clears the counts and maps the five B pixels twice, giving 10; only B is in use
    // now, so MColors becomes 1.
    c.ComboPalettesChange(palette, QStringLiteral("P"), 10);
    EXPECT_EQ(c.colors.PaletteColors.at(A).colorCount, 0);
    EXPECT_EQ(c.colors.PaletteColors.at(B).colorCount, 10);
    EXPECT_EQ(c.colors.MColors, 1);
}

// The cache is kept in one set of colours and cleared before every mapping in the other; every
// result must match.
TEST(ConvPaletteMapping, CachedAnswersServeOtherPicturesAsIfFoundAfresh)
{
    // Three pictures of one palette: the second shares colours with the first
    // in another order and brings new ones, the third repeats the first. The
    // cache kept between them gives what a cleared cache gives each time.
    QRandomGenerator rng(7);
    TColorTable palette;
    while (palette.size() < 60)
        palette.add(TColorKey(rng.generate() & 0xFFFFFF), TColorInfo{});
    std::vector<TColorKey> pool;
    for (int i = 0; i < 3000; ++i)
        pool.push_back(TColorKey(rng.generate() & 0xFFFFFF));
    auto picture = [&](size_t from, size_t to) {
        std::vector<TColorKey> keys;
        for (int i = 0; i < 60 * 50; ++i)
            keys.push_back(pool[from + rng.bounded(quint32(to - from))]);
        return pictureOf(60, 50, keys);
    };
    // The two pictures draw from overlapping ranges of the pool, 0..2000 and 1000..3000, so the
    // second both repeats and adds colours.
    const QImage first = picture(0, 2000), second = picture(1000, 3000);
    TConversionColors kept, fresh;
    loadPaletteColors(palette, kept);
    loadPaletteColors(palette, fresh);
    std::set<uint32_t> seen;
    for (const QImage* p : {&first, &second, &first}) {
        loadUsedColors(*p, kept.usedColorsDictionary);
        loadUsedColors(*p, fresh.usedColorsDictionary);
        // Every key used so far, across all pictures, for the check on the cache's final size.
        for (const auto& [key, info] : kept.usedColorsDictionary)
            seen.insert(key.value());
        mapImageColorsToPalette(kept, 30);
        // Clearing before each mapping makes every answer in this set new.
        fresh.nearestCache.clear();
        mapImageColorsToPalette(fresh, 30);
        ASSERT_EQ(kept.usedColorsDictionary.size(), fresh.usedColorsDictionary.size());
        for (auto k = kept.usedColorsDictionary.begin(), f = fresh.usedColorsDictionary.begin();
             k != kept.usedColorsDictionary.end(); ++k, ++f) {
            ASSERT_EQ(k->first, f->first);
            ASSERT_EQ(k->second.matchColor, f->second.matchColor);
            // Besides agreeing with each other, both must match the reference search.
            ASSERT_EQ(k->second.matchColor, findNearestColor(k->first, palette));
        }
        for (auto k = kept.PaletteColors.begin(), f = fresh.PaletteColors.begin(); k != kept.PaletteColors.end();
             ++k, ++f)
            ASSERT_EQ(k->second.colorCount, f->second.colorCount);
        EXPECT_EQ(kept.Deltas, fresh.Deltas);
        EXPECT_EQ(kept.FLevelDithering, fresh.FLevelDithering);
    }
    // One entry per distinct colour ever used: a colour already in the cache is not searched
    // again.
    EXPECT_EQ(kept.nearestCache.size(), seen.size()) << "every colour searched once";
}

// The cache must give back every answer and its insertion position, whichever of the two ways it
// was added.
TEST(ConvNearestColor, CacheFindsEveryAnswerAddedInAnyWay)
{
    // Answers added one by one and in batches, looked up between the additions,
    // as the table of colours grows past several sizes of its index.
    TNearestCache cache;
    std::vector<TColorKey> keys;
    // A made-up answer derived from the key, so a lookup can be checked without running a search.
    auto answerOf = [](TColorKey k) {
        TNearestColorSearch::TAnswer a;
        a.key = TColorKey(k.value() ^ 0x5A5A5A);
        a.order = int32_t(k.value() % 1000);
        return a;
    };
    // An empty cache reports -1 for any colour.
    EXPECT_EQ(cache.position(TColorKey(0)), -1);
    for (int round = 0; round < 12; ++round) {
        std::vector<TColorKey> batch;
        // Batches grow by 150 per round; the key comes from the running index times 2654435761,
        // kept to 24 bits.
        for (int i = 0; i < 150 * (round + 1); ++i)
            batch.push_back(TColorKey(uint32_t(keys.size() + batch.size()) * 2654435761u & 0xFFFFFF));
        if (round % 2 == 0) {
            // append reserves a slot for each key in the batch and returns where to write their
            // answers, in batch order.
            TNearestColorSearch::TAnswer* out = cache.append(batch);
            for (size_t i = 0; i < batch.size(); ++i)
                out[i] = answerOf(batch[i]);
        } else {
            for (TColorKey k : batch)
                cache.add(k, answerOf(k));
        }
        keys.insert(keys.end(), batch.begin(), batch.end());
        ASSERT_EQ(cache.size(), keys.size());
        for (size_t i = 0; i < keys.size(); i += 7) {
            // Every seventh key is checked: its position is its insertion index, and key() reads
            // it back by that index.
            ASSERT_EQ(cache.position(keys[i]), int32_t(i));
            ASSERT_EQ(cache.key(i), keys[i]);
            ASSERT_EQ(cache.find(keys[i])->key, answerOf(keys[i]).key);
        }
        EXPECT_EQ(cache.position(TColorKey(0x1000000 - 1)), -1) << "a colour never added";
    }
    // After clear the old keys are no longer found.
    cache.clear();
    EXPECT_EQ(cache.position(keys.front()), -1);
}
