#include "ConvTestSupport.h"

#include "convert/Conversion.h"
#include "convert/Dithering.h"
#include "core/ColorMath.h"
#include "core/Errors.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <numeric>

using namespace tessaro;
using namespace tessaro::test;

TEST(ConvDithering, ApplyErrorTruncatesTowardZeroAndClamps)
{
    struct Case {
        TColorKey colour;
        TError e;
        int factor, divider;
        TColorKey out;
    } cases[] = {
        {makeColorKey(100, 100, 100), {-7, 7, 0, 0}, 3, 16, makeColorKey(99, 101, 100)}, // -21/16 = -1, not -2
        {makeColorKey(250, 3, 128), {20, -10, 0, 0}, 1, 1, makeColorKey(255, 0, 128)},
        {makeColorKey(0, 255, 10), {-1, 1, 15}, 7, 16, makeColorKey(0, 255, 16)},
        {TColorKey(makeColorKey(10, 20, 30).value() | 0xAB000000u), {0, 0, 0, 0}, 5, 16, makeColorKey(10, 20, 30)}, // top byte 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyError(c.colour, c.e, c.factor, c.divider), c.out) << std::hex << c.colour;
}

TEST(ConvDithering, CalcErrorSpreadsOnlyAboveTheThreshold)
{
    const TColorKey c = makeColorKey(120, 40, 10), n = makeColorKey(100, 50, 0);
    // The distance takes red (the low byte) as the first colour channel.
    const double d = FindDelta(120, 40, 10, 100, 50, 0);
    const TError spread = CalcError(c, n, d / 1.2 - 0.01);
    EXPECT_EQ(spread, (TError{20, -10, 10, d}));
    const TError held = CalcError(c, n, d / 1.2 + 0.01);
    EXPECT_EQ(held, (TError{0, 0, 0, d}));
    EXPECT_EQ(CalcError(c, c, 0).R, 0);
    EXPECT_EQ(CalcError(c, n, 0).R, 20); // threshold 0: every error is spread
}

TEST(ConvDithering, KernelTables)
{
    struct Case {
        const TDitheringMatrix& m;
        int divisor;
        std::vector<int> weights;
    } cases[] = {
        {FloydSteinbergMatrix, 16, {7, 3, 5, 1}},
        {JarvisJudiceNinkeMatrix, 48, {7, 5, 7, 5, 3, 5, 3, 5, 3, 1, 3, 1}},
        {StuckiMatrix, 42, {8, 4, 8, 4, 2, 4, 2, 4, 2, 1, 2, 1}},
        {SierraLiteMatrix, 4, {2, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.divisor, c.divisor);
        std::vector<int> w;
        for (const TDitherTap& t : c.m.taps)
            w.push_back(t.weight);
        EXPECT_EQ(w, c.weights);
        // All of the error is spread.
        EXPECT_EQ(std::accumulate(w.begin(), w.end(), 0), c.divisor);
    }
    // JJN and Stucki share their neighbours, in the same order.
    for (size_t i = 0; i < JarvisJudiceNinkeMatrix.taps.size(); ++i) {
        EXPECT_EQ(JarvisJudiceNinkeMatrix.taps[i].dx, StuckiMatrix.taps[i].dx);
        EXPECT_EQ(JarvisJudiceNinkeMatrix.taps[i].dy, StuckiMatrix.taps[i].dy);
    }
    EXPECT_EQ(FloydSteinbergMatrix.taps[1].dx, -1);
    EXPECT_EQ(ditheringMatrixOf(dmNone), nullptr);
    EXPECT_EQ(ditheringMatrixOf(dmStucki), &StuckiMatrix);
}

namespace {

TLayer layerOf(int w, int h, const std::vector<TColorKey>& keys)
{
    TLayer l(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            l.setPixel(x, y, keys[size_t(y * w + x)]);
    return l;
}

const TColorTable kBlackWhite = paletteOf({grey(0), grey(255)});

} // namespace

TEST(ConvDithering, LastColumnAndLastRowReceiveNoError)
{
    // Greys against black and white, every error spread (threshold 0). 120 goes
    // black and passes +52 (Floyd-Steinberg, 7/16) to its right: 172 goes white.
    // The third cell stands in the last column: it keeps 140 and goes white; had
    // it received -83 * 7 / 16 it would have gone black.
    for (const TDitheringMatrix* m : {&FloydSteinbergMatrix, &JarvisJudiceNinkeMatrix, &StuckiMatrix}) {
        TLayer row = layerOf(3, 1, {grey(120), grey(120), grey(140)});
        CommonDithering(row, kBlackWhite, *m, 0.0);
        EXPECT_EQ(row.values(), (std::vector<TCellValue>{grey(0), grey(255), grey(255)})) << m->divisor;
    }
    // The same down a column: the last row keeps its own colour.
    TLayer column = layerOf(1, 3, {grey(120), grey(120), grey(140)});
    FloydSteinberg(column, kBlackWhite, 0.0);
    EXPECT_EQ(column.values(), (std::vector<TCellValue>{grey(0), grey(255), grey(255)}));
    TLayer sierra = layerOf(1, 3, {grey(120), grey(120), grey(140)});
    SierraLite(sierra, kBlackWhite, 0.0);
    EXPECT_EQ(sierra.values(), (std::vector<TCellValue>{grey(0), grey(255), grey(255)}));
}

TEST(ConvDithering, TinyPicturesGetNoDiffusedError)
{
    // 2 x 2: no cell has a neighbour that may receive error, so each cell is
    // simply its nearest colour.
    for (TDitheringMethod method : {dmFloydSteinberg, dmJarvisJudiceNinke, dmStucki, dmSierraLite}) {
        TLayer bm = layerOf(2, 2, {grey(100), grey(120), grey(130), grey(140)});
        CommonDithering(bm, kBlackWhite, *ditheringMatrixOf(method), 0.0);
        EXPECT_EQ(bm.values(), (std::vector<TCellValue>{grey(0), grey(0), grey(255), grey(255)})) << method;
    }
    // A column 2 high: 127 goes black with +127 of error, which would lift 115
    // above the middle; the last row keeps it, so both go black.
    for (TDitheringMethod method : {dmFloydSteinberg, dmJarvisJudiceNinke, dmStucki, dmSierraLite}) {
        TLayer column = layerOf(1, 2, {grey(127), grey(115)});
        CommonDithering(column, kBlackWhite, *ditheringMatrixOf(method), 0.0);
        EXPECT_EQ(column.values(), (std::vector<TCellValue>{grey(0), grey(0)})) << method;
    }
}

TEST(ConvDithering, ErrorDiffusionKeepsTheMeanOfAFlatGrey)
{
    // A flat 40 % grey with black and white: the plain mapping makes it all black,
    // each kernel mixes the two in about the right proportion.
    const int n = 64;
    for (TDitheringMethod method : {dmFloydSteinberg, dmJarvisJudiceNinke, dmStucki, dmSierraLite}) {
        TLayer bm(n, n, grey(102));
        CommonDithering(bm, kBlackWhite, *ditheringMatrixOf(method), 0.0);
        int white = 0;
        for (TCellValue v : bm.values()) {
            ASSERT_TRUE(v == grey(0) || v == grey(255));
            white += v == grey(255);
        }
        EXPECT_NEAR(double(white) / (n * n), 0.4, 0.05) << method;
    }
    // A threshold above every error spreads nothing.
    TLayer held(8, 8, grey(102));
    FloydSteinberg(held, kBlackWhite, 1000.0);
    EXPECT_EQ(held.values(), std::vector<TCellValue>(64, grey(0)));
}

TEST(ConvDithering, SameCellsAsTheCellByCellDefinition)
{
    // A noisy picture of more colours than the nearest-colour memo holds, so that
    // its slots are shared, dithered to palettes small and large at several
    // thresholds, against each cell's nearest colour by findNearestColor and its
    // error by CalcError and ApplyError.
    QRandomGenerator rng(3);
    const int W = 230, H = 190;
    TLayer picture(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.row(y)[x] = makeColorKey(uint8_t(x + rng.bounded(25)), uint8_t(y + rng.bounded(60)),
                                             uint8_t((x * y) / 200 + rng.bounded(9)));
    for (int size : {2, 50, 505}) {
        TColorTable palette;
        while (int(palette.size()) < size)
            palette.add(TColorKey(rng.generate() & 0xFFFFFF), TColorInfo{});
        for (const TDitheringMatrix* m : {&FloydSteinbergMatrix, &JarvisJudiceNinkeMatrix, &SierraLiteMatrix}) {
            for (double level : {0.0, 4.0, 15.0}) {
                TLayer expected = picture;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const TColorKey c = expected.row(y)[x].key();
                        const TColorKey n = findNearestColor(c, palette);
                        expected.row(y)[x] = n;
                        const TError e = CalcError(c, n, level);
                        for (const TDitherTap& t : m->taps) {
                            const int tx = x + t.dx, ty = y + t.dy;
                            // Only inside the picture, never into the last column or row.
                            if (tx < 0 || (t.dx > 0 && tx >= W - 1) || (t.dy > 0 && ty >= H - 1))
                                continue;
                            expected.row(ty)[tx] = ApplyError(expected.row(ty)[tx].key(), e, t.weight, m->divisor);
                        }
                    }
                TLayer bm = picture;
                CommonDithering(bm, palette, *m, level);
                ASSERT_TRUE(bm.values() == expected.values()) << size << " " << m->divisor << " " << level;
            }
        }
    }
}

TEST(ConvDithering, FillPaletteDicCountsTheColoursThatOccur)
{
    TColorTable palette = paletteOf({grey(0), grey(100), grey(255)});
    palette.at(grey(100)).colorCount = 99; // old counts are dropped
    TLayer bm = layerOf(3, 2, {grey(0), grey(0), grey(250), grey(255), grey(0), grey(255)});
    EXPECT_EQ(FillPaletteDic(bm, palette), 2);
    EXPECT_EQ(bm.pixel(2, 0), grey(255)); // a colour outside the palette takes its nearest
    EXPECT_EQ(palette.at(grey(0)).colorCount, 3);
    EXPECT_EQ(palette.at(grey(100)).colorCount, 0);
    EXPECT_EQ(palette.at(grey(255)).colorCount, 3);
}

TEST(ConvDithering, WizardDitheringOnTheStepThreePicture)
{
    // One colour that the reduced set holds: no error anywhere, the same as the plain reduction.
    const TColorKey red = makeColorKey(200, 0, 0);
    TConversion plain;
    setStepThree(plain, runsOf({{red, 12}}));
    plain.ComboPalettesChange(paletteOf({grey(0), red}), QStringLiteral("P"), 10);
    TConversion dithered = plain;
    dithered.method = dmFloydSteinberg;
    dithered.Dithering(2);
    EXPECT_EQ(dithered.ImageFinal, plain.ImageFinal);
    EXPECT_EQ(dithered.colorsAfterDithering, 1);

    // A grey ramp with black and white at full intensity: both occur, the label counts them.
    std::vector<TColorKey> ramp;
    for (int i = 0; i < 64; ++i)
        ramp.push_back(grey(60 + i * 2));
    TConversion c;
    setStepThree(c, pictureOf(8, 8, ramp));
    c.method = dmStucki;
    c.intensity = 100;
    c.ComboPalettesChange(kBlackWhite, QStringLiteral("BW"), 10);
    EXPECT_EQ(c.colors.FLevelDithering, 0.0);
    EXPECT_EQ(c.colorsAfterDithering, 2);
    for (TCellValue v : c.ImageFinal.values())
        EXPECT_TRUE(v == grey(0) || v == grey(255));
    // Letting the bar go at 0 raises the threshold to 1.2 times the worst match:
    // the ramp's errors are no longer spread, each cell takes its nearest colour.
    c.changeIntensity(0);
    EXPECT_DOUBLE_EQ(c.colors.FLevelDithering, c.colors.MaxLevelDithering);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(c.ImageFinal.values()[size_t(i)], ramp[size_t(i)] < grey(128) ? grey(0) : grey(255)) << i;
    // The plain method resets the intensity to 0.
    c.method = dmNone;
    c.Dithering(2);
    EXPECT_EQ(c.intensity, 0);
    EXPECT_THROW(c.Dithering(0), ETessaroError);
}
