#include "core/ColorMath.h"
#include "core/Numbers.h"
#include "core/Pattern.h"
#include "core/Win1252.h"
#include "support/ColorTestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;

TEST(ColorMath, FindDeltaIsSymmetricWeightedDistance)
{
    struct Case {
        uint8_t a[3], b[3];
        double expected;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}, 0.0},
        {{0, 0, 0}, {255, 255, 255}, 764.8}, // sqrt(2.498*65025 + 4*65025 + 2.498*65025)
        {{255, 0, 0}, {0, 0, 0}, 403.0},     // weight 2 + 127.5/256 on the first channel
        {{0, 0, 255}, {0, 0, 0}, 441.4},     // weight 2 + 255/256 on the third channel
        {{0, 10, 0}, {0, 0, 0}, 20.0},       // the middle channel always weighs 4
    };
    for (const Case& c : cases) {
        const double d1 = FindDelta(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]);
        const double d2 = FindDelta(c.b[0], c.b[1], c.b[2], c.a[0], c.a[1], c.a[2]);
        EXPECT_NEAR(d1, c.expected, 0.05);
        EXPECT_DOUBLE_EQ(d1, d2);
    }
}

TEST(ColorMath, FindNearestColorWeightsBlueForThreadColours)
{
    // For colour keys the first channel handed to the distance is blue.
    TColorTable black;
    black.add(TColorKey(0x000000), {});
    std::vector<double> deltas;
    findNearestColor(TColorKey(0x00FF0000), black, &deltas); // pure blue thread
    findNearestColor(TColorKey(0x000000FF), black, &deltas); // pure red thread
    ASSERT_EQ(deltas.size(), 2u);
    EXPECT_NEAR(deltas[0], 403.0, 0.05);
    EXPECT_NEAR(deltas[1], 441.4, 0.05);
}

TEST(ColorMath, FindNearestColorChoosesAndRecords)
{
    TColorTable palette;
    palette.add(makeColorKey(100, 100, 100), {});
    palette.add(makeColorKey(0, 0, 0), {});
    palette.add(makeColorKey(120, 100, 100), {});
    palette.add(makeColorKey(80, 100, 100), {}); // same distance from (100,100,100) as the one above

    std::vector<double> deltas;
    // An exact match is returned at once and records nothing.
    EXPECT_EQ(findNearestColor(makeColorKey(0, 0, 0), palette, &deltas), makeColorKey(0, 0, 0));
    EXPECT_TRUE(deltas.empty());
    // Nearest wins and its distance is recorded.
    EXPECT_EQ(findNearestColor(makeColorKey(10, 0, 0), palette, &deltas), makeColorKey(0, 0, 0));
    ASSERT_EQ(deltas.size(), 1u);
    // Ties: the colour visited first stays.
    TColorTable tie;
    tie.add(makeColorKey(110, 100, 100), {});
    tie.add(makeColorKey(90, 100, 100), {});
    EXPECT_EQ(findNearestColor(makeColorKey(100, 100, 100), tie), makeColorKey(110, 100, 100));
    // Without the flag nothing is recorded; an empty palette gives the no-colour key.
    EXPECT_EQ(findNearestColor(makeColorKey(1, 2, 3), TColorTable{}, &deltas), kNoColor);
    EXPECT_EQ(deltas.size(), 1u);
}

// A colour as inks: the darkest channel becomes black, the rest is spread over
// the colour inks; printing the inks again gives the colour back.
TEST(ColorMath, ColorToCMYK)
{
    const struct {
        uint8_t r, g, b;
        uint8_t c, m, y, k;
    } cases[] = {
        {255, 255, 255, 0, 0, 0, 0},  // white: no ink
        {0, 0, 0, 0, 0, 0, 100},      // black: only black, no division by zero
        {255, 0, 0, 0, 100, 100, 0},  // red
        {0, 255, 255, 100, 0, 0, 0},  // cyan
        {128, 64, 0, 0, 50, 100, 50}, // black 49.8 rounds up
        {51, 51, 51, 0, 0, 0, 80},    // grey: black only
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << int(t.r) << "," << int(t.g) << "," << int(t.b));
        uint8_t c = 99, m = 99, y = 99, k = 99;
        ColorToCMYK(makeColorKey(t.r, t.g, t.b), c, m, y, k);
        EXPECT_EQ(std::vector<int>({c, m, y, k}), std::vector<int>({t.c, t.m, t.y, t.k}));
        EXPECT_EQ(CMYKtoColor(c, m, y, k), makeColorKey(t.r, t.g, t.b));
    }
}

TEST(ColorMath, ConversionsAndHelpers)
{
    EXPECT_EQ(CMYKtoColor(0, 0, 0, 0), makeColorKey(255, 255, 255));
    EXPECT_EQ(CMYKtoColor(0, 0, 0, 100), makeColorKey(0, 0, 0));
    EXPECT_EQ(CMYKtoColor(100, 0, 0, 0), makeColorKey(0, 255, 255));
    EXPECT_EQ(CMYKtoColor(50, 0, 0, 0), makeColorKey(128, 255, 255)); // 127.5 rounds to even 128
    EXPECT_EQ(CMYKtoColor(0, 0, 0, 50), makeColorKey(128, 128, 128));

    EXPECT_EQ(Color32ToString(TColor32(0xFF123456)), QStringLiteral("$123456"));
    EXPECT_EQ(Color32ToString(makeColor32(255, 128, 0)), QStringLiteral("$FF8000"));
    EXPECT_EQ(Color32(makeColorKey(1, 2, 3)), TColor32(0xFF010203u));
    EXPECT_EQ(Color32ToColor(TColor32(0x80010203u)), makeColorKey(1, 2, 3));

    EXPECT_EQ(calcTextColor(makeColorKey(128, 128, 128)), TColorKey(0xFFFFFFu));
    EXPECT_EQ(calcTextColor(makeColorKey(130, 130, 130)), TColorKey(2u));
    EXPECT_EQ(calcTextColor(makeColorKey(255, 0, 0)), TColorKey(0xFFFFFFu)); // lightness 127

    EXPECT_EQ(_ColorModulate(TColor32(0xFFFFFFFF), TColor32(0xFFFFFFFF)), TColor32(0xFEFEFEFEu));
    EXPECT_EQ(_ColorModulate(TColor32(0x80402010), TColor32(0xFFFFFFFF)), TColor32(0x7F3F1F0Fu));
    EXPECT_EQ(_ColorModulate(TColor32(0x12345678), TColor32(0)), TColor32(0u));
}

TEST(Numbers, RoundingGoesHalfToEven)
{
    const std::pair<double, int64_t> cases[]
        = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {10.5, 10}, {3.5, 4}, {2.4, 2}, {2.6, 3}};
    for (const auto& [v, r] : cases)
        EXPECT_EQ(roundHalfEven(v), r) << v;
}

TEST(CellSize, KnittingCellsAreSeventyPercentHigh)
{
    const struct {
        int zoom;
        TApplicationMode mode;
        int w, h;
    } cases[] = {{15, amKnitting, 15, 10}, {5, amKnitting, 5, 4}, {15, amStitches, 15, 15}, {8, amKnitting, 8, 6}};
    for (const auto& c : cases) {
        const TCellSize s = SetCellWidthAndHeight(c.zoom, c.mode);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h) << c.zoom;
    }
    EXPECT_EQ(getConstKnittingWidth(amKnitting), 1.0);
    EXPECT_EQ(getConstKnittingHeight(amKnitting), 0.7);
    EXPECT_EQ(getConstKnittingHeight(amStitches), 1.0);
}

TEST(Win1252, HighRangeMapsThroughTheCodePage)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWin1252(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC)); // euro
    EXPECT_EQ(text[0x9F], QChar(0x0178)); // Y with diaeresis
    EXPECT_EQ(text[0x81], QChar(0x0081)); // undefined bytes keep their value
    EXPECT_EQ(text[0xE9], QChar(0x00E9)); // Latin-1 range as is
    EXPECT_EQ(text[0x41], QChar('A'));
    // Every byte survives a round trip.
    EXPECT_EQ(encodeWin1252(text), all);
    // Characters outside the code page become "?".
    EXPECT_EQ(encodeWin1252(QStringLiteral("a\u4e2db")), QByteArray("a?b"));
}
