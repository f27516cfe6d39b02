#include "view/RhodesIcon.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <limits>

using namespace tessaro;

namespace {

TRhode shapeOf(std::initializer_list<std::pair<TPoint, TPoint>> segments)
{
    TRhode r;
    for (const auto& [from, to] : segments)
        r.stitches.push_back({from, to, {}, 0});
    return r;
}

const QRgb kOrange = qRgb(0xF6, 0x89, 0x21);
const QRgb kGrey = qRgb(0x80, 0x80, 0x80);

} // namespace

// The largest coordinates (at least 1) fill 35 pixels: a shape reaching x = 8
// and y = 4 is drawn 4 pixels a half cell across and 8 down.
TEST(RhodesIcon, ScaleFollowsTheLargestCoordinates)
{
    const struct {
        TRhode shape;
        TRhodesIconScale scale;
    } cases[] = {
        {shapeOf({{{0, 0}, {8, 4}}}), {4, 8}},
        {shapeOf({{{8, 0}, {0, 4}}}), {4, 8}},
        {shapeOf({{{0, 0}, {2, 2}}, {{2, 0}, {0, 2}}}), {17, 17}},
        {shapeOf({{{-6, -6}, {0, 0}}}), {35, 35}}, // negative points leave the scale at 1
        {shapeOf({}), {35, 35}},
        {shapeOf({{{0, 0}, {70, 1}}}), {0, 35}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rhodesIconScale(c.shape), c.scale);
}

TEST(RhodesIcon, GridAndStitchesOnATransparentGround)
{
    const QImage icon = rhodesIcon(shapeOf({{{0, 0}, {8, 4}}, {{0, 4}, {8, 0}}}));
    ASSERT_EQ(icon.size(), QSize(36, 36));
    // Both stitches run from corner to corner of the 32 x 32 square: they
    // cross at its centre.
    EXPECT_EQ(icon.pixel(16, 16), kOrange);
    EXPECT_EQ(icon.pixel(8, 8), kOrange);
    EXPECT_EQ(icon.pixel(24, 8), kOrange);
    // Cell lines every 8 pixels across (4 a half cell) and 16 down; the
    // grid's last column line lies at x = 24.
    EXPECT_EQ(icon.pixel(8, 3), kGrey);
    EXPECT_EQ(icon.pixel(24, 3), kGrey);
    EXPECT_EQ(icon.pixel(3, 32), kGrey);
    EXPECT_EQ(icon.pixel(20, 32), kGrey);
    // Everything else shows through.
    EXPECT_EQ(qAlpha(icon.pixel(12, 2)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(33, 3)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(30, 33)), 0);
}

// A damaged library's far-off points draw nothing wrong and do not overflow.
TEST(RhodesIcon, FarPointsAreHarmless)
{
    const int32_t far = std::numeric_limits<int32_t>::min();
    const QImage icon = rhodesIcon(shapeOf({{{far, far}, {far, 1}}}));
    EXPECT_EQ(icon.size(), QSize(36, 36));
    EXPECT_EQ(qAlpha(icon.pixel(20, 20)), 0);
}
