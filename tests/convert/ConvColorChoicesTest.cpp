/*
 * Checks colour matching, colour reduction, dithering and confetti clean-up in the conversion. A
 * slow reference, everyColourCiede2000, tries every palette colour. Its answer is compared with
 * TCiede2000Search and TPaletteSearch on random palettes, near-grey palettes and the installed
 * default palette. A generated meadow picture with a red patch is then converted with one setting
 * changed at a time. Each setting must change the chart in the way it is meant to. The helpers
 * build palettes, Lab lists and counts of cells for those checks.
 */
#include "ConvTestSupport.h"

#include "convert/ColorMatching.h"
#include "convert/Conversion.h"
#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Lab.h"
#include "core/Stitch.h"
#include "edit/Confetti.h"
#include "session/Workspace.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <set>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The nearest palette colour by CIEDE2000 found by trying every colour (their
// Lab values in palette order): the smallest distance, ties to the first.
std::pair<size_t, double> everyColourCiede2000(TColorKey colour, const std::vector<TLab>& palette)
{
    const TLab q = keyToLab(colour);
    size_t best = 0;
    double bestDistance = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
        const double d = ciede2000(q, palette[i]);
        // Index 0 seeds the best value, and the strict less-than keeps the earliest of equal
        // distances. For example, distances 3.0, 2.0, 2.0 give index 1. An empty palette returns
        // {0, 0}.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return {best, bestDistance};
}

std::vector<TLab> labsOf(const TColorTable& palette)
{
    std::vector<TLab> labs;
    // The Lab values are kept in the table's iteration order, so an index found in them matches
    // palette.begin() + index in the tests.
    for (const auto& [key, info] : palette) {
        (void)info;
        labs.push_back(keyToLab(key));
    }
    return labs;
}

TColorTable randomPalette(QRandomGenerator& rng, int size)
{
    TColorTable p;
    // The mask keeps the low 24 bits, the three colour bytes. The loop stops on the table's size
    // rather than on the number of draws.
    while (int(p.size()) < size)
        p.add(TColorKey(rng.generate() & 0xFFFFFF), TColorInfo{});
    return p;
}

// A meadow of many greens with a small red ladybird (4 x 4 cells) in it.
QImage ladybirdOnLeaves()
{
    // Channels stay in narrow ranges: red 30–69, green 110–169 and blue 30–59. Green always
    // exceeds red here, so no meadow cell counts as reddish.
    QImage pic(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            pic.setPixel(x, y, qRgb(30 + (x * 7 + y * 3) % 40, 110 + (x * 5 + y * 11) % 60, 30 + (y * 3) % 30));
    // The patch covers x 30–33 and y 20–23, which is 16 cells of red 200 against green 25.
    for (int y = 20; y < 24; ++y)
        for (int x = 30; x < 34; ++x)
            pic.setPixel(x, y, qRgb(200, 25, 30));
    return pic;
}

// This is true for the ladybird colour (200 > 25 + 80) and false for every meadow colour, so it
// counts only ladybird cells.
bool reddish(TCellValue c) { return keyRed(c.key()) > keyGreen(c.key()) + 80; }

int distinctColours(const TLayer& cells)
{
    // Cells are compared by their raw value, so any cell values that differ count as separate
    // colours.
    std::set<uint32_t> seen;
    for (TCellValue c : cells.values())
        seen.insert(c.raw());
    return int(seen.size());
}

} // namespace

TEST(ConvColorMatching, Ciede2000SearchGivesTheAnswerOfTryingEveryColour)
{
    // A fixed seed makes the random palettes and queries the same on every run.
    QRandomGenerator rng(17);
    TInstalledWorkspace installed;
    std::vector<TColorTable> palettes;
    for (int size : {1, 7, 80, 300})
        palettes.push_back(randomPalette(rng, size));
    // Greys and near-greys: many colours close in lightness, some at equal distances.
    TColorTable greys;
    // This gives 52 grey levels from 255 down to 0. Each has a twin with green raised by 4,
    // clamped at 255, so many colours lie close together.
    for (int v = 255; v >= 0; v -= 5) {
        greys.add(grey(v), TColorInfo{});
        greys.add(makeColorKey(uint8_t(v), uint8_t(std::min(255, v + 4)), uint8_t(v)), TColorInfo{});
    }
    palettes.push_back(greys);
    palettes.push_back(installed.ws->Stitch->ColorPalettes.at(installed.ws->Stitch->defaultPalette));

    for (const TColorTable& palette : palettes) {
        const TCiede2000Search search(palette);
        const TPaletteSearch either(palette, TColorMatching::ciede2000);
        const std::vector<TLab> labs = labsOf(palette);
        // The queries are black, white, mid grey, every palette key (these must be exact hits) and
        // 1000 random colours.
        std::vector<TColorKey> queries{TColorKey(0), TColorKey(0xFFFFFF), grey(128)};
        for (const auto& [key, info] : palette)
            queries.push_back(key);
        for (int i = 0; i < 1000; ++i)
            queries.push_back(TColorKey(rng.generate() & 0xFFFFFF));
        for (TColorKey q : queries) {
            const auto [order, distance] = everyColourCiede2000(q, labs);
            const TColorKey expected = (palette.begin() + std::ptrdiff_t(order))->first;
            const auto a = search.find(q);
            ASSERT_EQ(a.key, expected) << std::hex << q << " in " << std::dec << palette.size();
            ASSERT_EQ(a.order, int32_t(order));
            ASSERT_EQ(a.exact, expected == q);
            // On an exact hit, the reference distance must be 0.0 and the search's own distance is
            // not checked. Otherwise the two distances must be equal with no tolerance.
            ASSERT_EQ(a.exact ? 0.0 : a.distance, distance) << std::hex << q; // bit for bit
            ASSERT_EQ(either.nearest(q), expected);
        }
    }
    // An empty table has no answer and returns kNoColor rather than throwing.
    EXPECT_EQ(TCiede2000Search(TColorTable{}).find(TColorKey(5)).key, kNoColor);
    EXPECT_EQ(colorMatchingByName(QStringLiteral("CIEDE2000")), TColorMatching::ciede2000);
    EXPECT_EQ(colorMatchingByName(QStringLiteral("program")), TColorMatching::program);
    // A name that is not known gives std::nullopt.
    EXPECT_EQ(colorMatchingByName(QStringLiteral("lab")), std::nullopt);
    EXPECT_EQ(colorReductionByName(QStringLiteral("Most-Used")), TColorReduction::mostUsed);
    EXPECT_EQ(colorReductionByName(QStringLiteral("perceptual")), TColorReduction::perceptual);
    EXPECT_EQ(colorReductionByName(QStringLiteral("fewest")), std::nullopt);
}

// Each choice of the colours page changes what it is there for, on the meadow
// with the ladybird.
TEST(ConvColorChoices, EachChoiceChangesWhatItIsFor)
{
    TInstalledWorkspace installed;
    const TStitch& st = *installed.ws->Stitch;
    const TColorTable& palette = st.ColorPalettes.at(st.defaultPalette);
    const QImage pic = ladybirdOnLeaves();
    TConversionSettings base = conversionDefaults(st);
    // A free format with 60 cells makes the chart 60 wide, one cell per pixel of the 60 x 40
    // picture. The width check further down relies on this.
    base.fixedFormat = false;
    base.cells = 60;
    auto convert = [&](const std::function<void(TConversionSettings&)>& change) {
        TConversionSettings s = base;
        change(s);
        return runConversion(pic, s, st);
    };
    auto redCells
        = [](const TLayer& cells) { return std::count_if(cells.values().begin(), cells.values().end(), reddish); };

    // Reduction: at few colours the most used are all greens; distinct colours
    // keep a red for the ladybird.
    for (int n : {3, 5}) {
        SCOPED_TRACE(n);
        const TConversion mostUsed = convert([&](TConversionSettings& s) { s.maxColors = n; });
        const TConversion perceptual = convert([&](TConversionSettings& s) {
            s.maxColors = n;
            s.reduction = TColorReduction::perceptual;
        });
        EXPECT_EQ(redCells(mostUsed.ImageFinal), 0);
        // All 16 ladybird cells must stay red under perceptual reduction.
        EXPECT_EQ(redCells(perceptual.ImageFinal), 16);
        EXPECT_LE(distinctColours(perceptual.ImageFinal), n);
        // The count reported after dithering must equal the colours actually in the chart.
        EXPECT_EQ(perceptual.colorsAfterDithering, distinctColours(perceptual.ImageFinal));
    }

    // Matching: with every colour kept, each cell takes its picture colour's
    // nearest thread by the chosen distance.
    const std::vector<TLab> labs = labsOf(palette);
    std::vector<TLayer> charts;
    for (TColorMatching m : {TColorMatching::program, TColorMatching::ciede2000}) {
        const TConversion c = convert([&](TConversionSettings& s) { s.matching = m; });
        ASSERT_EQ(c.ImageFinal.width(), 60);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // Each cell is checked against the resized picture's pixel at the same place,
                // using the reference nearest colour for the chosen distance.
                const TColorKey pixel = Color32ToColor(TColor32(c.ImageResized.pixel(x, y)));
                const TColorKey expected = m == TColorMatching::program
                    ? findNearestColor(pixel, palette)
                    : (palette.begin() + std::ptrdiff_t(everyColourCiede2000(pixel, labs).first))->first;
                ASSERT_EQ(c.ImageFinal.pixel(x, y), TCellValue(expected)) << x << "," << y << " " << int(m);
            }
        charts.push_back(c.ImageFinal);
    }
    // On this picture the two distances must disagree on at least one cell.
    EXPECT_FALSE(charts[0] == charts[1]) << "the two distances choose alike everywhere";

    // Clean-up: dithered at full intensity the meadow is full of single
    // stitches; islands below 4 cells take the colour around them that fits the
    // picture best (or stay when none fits), so the chart stays nearer the
    // picture than with the most frequent neighbour; the colour count follows.
    auto pictureError = [](const TConversion& c, const TLayer& chart) {
        // Sums FindDelta between each chart cell and its resized pixel. A lower sum means the
        // chart stays nearer the picture.
        double sum = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x) {
                const TRGBBytes p = Color32ToRGB(chart.cellColor(x, y));
                const TRGBBytes q = Color32ToRGB(Color32ToColor(TColor32(c.ImageResized.pixel(x, y))));
                sum += FindDelta(p.b16, p.b8, p.b0, q.b16, q.b8, q.b0);
            }
        return sum;
    };
    for (TDitheringMethod method : {dmFloydSteinberg, dmNone}) {
        SCOPED_TRACE(int(method));
        auto dithered = [&](int confetti) {
            return convert([&](TConversionSettings& s) {
                s.maxColors = 12;
                s.dithering = method;
                s.intensity = 100;
                s.confetti = confetti;
            });
        };
        const TConversion before = dithered(0), after = dithered(4);
        if (method != dmNone) {
            // Floyd-Steinberg at full intensity must leave more than 5 percent of cells as
            // confetti. Without dithering, no minimum is required.
            EXPECT_GT(confettiShare(before.ImageFinal, kConvertedNoEmptyCell), 5.0);
        }
        // Clean-up with islands of up to 4 cells must cut the confetti share to at most 30 percent
        // of the share before clean-up.
        EXPECT_LE(confettiShare(after.ImageFinal, kConvertedNoEmptyCell),
                  0.3 * confettiShare(before.ImageFinal, kConvertedNoEmptyCell));
        TLayer picture(after.ImageResized.width(), after.ImageResized.height());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, Color32ToColor(TColor32(after.ImageResized.pixel(x, y))));
        // The picture and an RGB distance let the clean-up pick the surrounding colour that is
        // nearest the picture.
        const TConfettiPicture seen{picture, [](TColorKey a, TColorKey b) {
                                        const TRGBBytes p = Color32ToRGB(a), q = Color32ToRGB(b);
                                        return FindDelta(p.b16, p.b8, p.b0, q.b16, q.b8, q.b0);
                                    }};
        TLayer again = after.ImageFinal;
        // Running clean-up again on the cleaned chart must find no island left to change.
        EXPECT_EQ(cleanUpConfetti(again, 4, kConvertedNoEmptyCell, seen), 0) << "an island that could change is left";
        // This comparison chart is cleaned from the same dithered chart, but with no picture, so
        // islands take the colour chosen from their neighbours alone.
        TLayer byNeighbours = before.ImageFinal;
        cleanUpConfetti(byNeighbours, 4, kConvertedNoEmptyCell);
        if (method != dmNone) {
            EXPECT_LT(pictureError(after, after.ImageFinal), pictureError(after, byNeighbours));
        }
        EXPECT_EQ(after.colorsAfterDithering, distinctColours(after.ImageFinal));
        // Clean-up must never add colours.
        EXPECT_LE(after.colorsAfterDithering, before.colorsAfterDithering);
    }
    // Values just outside 0..kMaxConfettiCleanUp must make the conversion throw.
    for (int bad : {-1, kMaxConfettiCleanUp + 1})
        EXPECT_THROW(convert([&](TConversionSettings& s) { s.confetti = bad; }), ETessaroError) << bad;
}
