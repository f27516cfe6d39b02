#include "extras/RhodesEditing.h"

#include <gtest/gtest.h>

using namespace tessaro;

TEST(RhodesEditing, PixelsToNodesAndBack)
{
    struct Case {
        int pixel, node;
    };
    for (const Case c : {Case{0, 0}, Case{12, 0}, Case{25, 1}, Case{37, 1}, Case{38, 2}, Case{50, 2}, Case{75, 3},
                         Case{100, 4}})
        EXPECT_EQ(rhodesNode(c.pixel, 50), c.node) << c.pixel;
    EXPECT_EQ(rhodesNode(75, 0), 0) << "no zoom, no division";
    EXPECT_EQ(rhodesPixel(3, 50), 75);
    EXPECT_EQ(rhodesPixel(3, 25), 37);
}

// Two presses make a stitch; erasing where two stitches cross takes only the
// later one; an erase press drops a pending start.
TEST(RhodesEditing, DrawAndErase)
{
    TRhode shape;
    TRhodeDrawing d;
    EXPECT_FALSE(d.draw(shape, {25, 0}, 50));
    EXPECT_TRUE(d.pending());
    d.move({60, 40}, 50);
    EXPECT_EQ(d.rubber().ToPoint, (TPoint{2, 2}));
    EXPECT_TRUE(d.draw(shape, {75, 50}, 50));
    ASSERT_EQ(shape.stitches.size(), 1u);
    EXPECT_EQ(shape.stitches[0].FromPoint, (TPoint{1, 0}));
    EXPECT_EQ(shape.stitches[0].ToPoint, (TPoint{3, 2}));
    EXPECT_FALSE(d.pending());

    // A crossing stitch from (3, 0) to (1, 2); both pass pixel (50, 25).
    d.draw(shape, {75, 0}, 50);
    d.draw(shape, {25, 50}, 50);
    ASSERT_EQ(shape.stitches.size(), 2u);
    EXPECT_TRUE(d.erase(shape, {50, 25}, 50));
    ASSERT_EQ(shape.stitches.size(), 1u);
    EXPECT_EQ(shape.stitches[0].FromPoint, (TPoint{1, 0})) << "the earlier one stays";
    EXPECT_FALSE(d.erase(shape, {5, 45}, 50)) << "nothing there";

    d.draw(shape, {0, 0}, 50);
    ASSERT_TRUE(d.pending());
    d.erase(shape, {5, 45}, 50);
    EXPECT_FALSE(d.pending());
    // A stitch whose ends meet is kept.
    d.draw(shape, {50, 50}, 50);
    EXPECT_TRUE(d.draw(shape, {50, 50}, 50));
    EXPECT_EQ(shape.stitches.size(), 2u);
}
