#include "view/StitchTextures.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace tessaro;

// Each channel is (pixel * colour) div 256; the magenta key is never tinted and
// the alpha of a pixel with alpha stays.
TEST(StitchTextures, TintingMultipliesEachChannelAndLeavesTheKey)
{
    const struct {
        QRgb pixel;
        TColorKey color;
        QRgb tinted;
    } cases[] = {
        {qRgb(200, 100, 50), makeColorKey(255, 128, 0), qRgb(199, 50, 0)},
        {qRgb(255, 255, 255), makeColorKey(255, 255, 255), qRgb(254, 254, 254)},
        {qRgb(128, 64, 255), makeColorKey(10, 200, 255), qRgb(5, 50, 254)},
        {qRgb(0, 0, 0), makeColorKey(255, 255, 255), qRgb(0, 0, 0)},
        {kTextureKey, makeColorKey(0, 0, 0), kTextureKey},
        {qRgba(100, 100, 100, 128), makeColorKey(128, 0, 255), qRgba(50, 0, 99, 128)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tintPixel(c.pixel, c.color), c.tinted) << std::hex << c.pixel;
        QImage one(1, 1, qAlpha(c.pixel) == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        one.setPixel(0, 0, c.pixel);
        tintImage(one, c.color);
        EXPECT_EQ(one.pixel(0, 0), c.tinted) << "the picture tints as the pixel " << std::hex << c.pixel;
    }
}

// Length in cells (half the half-cell distance) and angle in degrees, positive
// going down to the right, with the left end point first.
TEST(StitchTextures, SegmentShapeTakesTheLeftEndFirst)
{
    const struct {
        TPoint a, b;
        double length, angle;
    } cases[] = {
        {{0, 0}, {4, 0}, 2.0, 0.0},
        {{4, 0}, {0, 0}, 2.0, 0.0},
        {{0, 0}, {0, 2}, 1.0, 90.0},
        {{0, 2}, {0, 0}, 1.0, -90.0}, // same x: the first point stays the left end
        {{0, 0}, {2, 2}, std::sqrt(2.0), 45.0},
        {{4, 0}, {0, 2}, std::sqrt(5.0), -std::atan(0.5) * 180 / 3.14159265358979323846},
    };
    for (const auto& c : cases) {
        const TBackRec r = CalcBackstitch(c.a, c.b);
        EXPECT_NEAR(r.length, c.length, 1e-9) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
        EXPECT_NEAR(r.angle, c.angle, 1e-9) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
    EXPECT_EQ(leftEndPoint({4, 0}, {0, 2}), (TPoint{0, 2}));
    EXPECT_EQ(leftEndPoint({0, 2}, {0, 0}), (TPoint{0, 2}));
}

// A picture turns clockwise by a positive angle about the middle of the square
// of its larger side; the thread's end points turn with it.
TEST(StitchTextures, RotationMovesPixelsAndEndPoints)
{
    QImage strip(4, 2, QImage::Format_RGB32);
    strip.fill(qRgb(128, 128, 128));
    strip.setPixel(0, 0, qRgb(255, 0, 0)); // top left of the strip
    const TRotateRec turned = RotateBitmap(strip, 90);
    ASSERT_EQ(turned.image.size(), QSize(4, 4));
    EXPECT_EQ(turned.image.pixel(2, 0), qRgb(255, 0, 0)) << "top left goes to top right";
    EXPECT_EQ(turned.image.pixel(0, 0), kTextureKey) << "outside the strip stays magenta";
    EXPECT_EQ(turned.image.pixel(1, 3), qRgb(128, 128, 128));
    EXPECT_EQ(turned.p1, QPoint(2, 0)); // the left end, now at the top
    EXPECT_EQ(turned.p2, QPoint(2, 4));

    const TRotateRec same = RotateBitmap(strip, 0);
    EXPECT_EQ(same.image.pixel(0, 1), qRgb(255, 0, 0)) << "centred: one row down";
    EXPECT_EQ(same.p1, QPoint(0, 2));
    EXPECT_EQ(same.p2, QPoint(4, 2));

    // A backstitch of 2 cells at zoom 8 is a 16 x 8 strip; straight down it
    // is a vertical thread from the top to the bottom of its 16 x 16 square.
    const TStitchTextures& t = stitchTextures(TStitchLook::Thread);
    const TRotateRec flat = BackStitchImage(t, {0, 0}, {4, 0}, 8, 8);
    ASSERT_EQ(flat.image.size(), QSize(16, 16));
    EXPECT_EQ(flat.p1, QPoint(0, 8));
    EXPECT_EQ(flat.p2, QPoint(16, 8));
    EXPECT_NE(qAlpha(flat.image.pixel(8, 8)), 0) << "thread on the centre line";
    EXPECT_EQ(qAlpha(flat.image.pixel(8, 1)), 0) << "nothing far off the line";
    const TRotateRec down = BackStitchImage(t, {0, 0}, {0, 4}, 8, 8);
    EXPECT_EQ(down.p1, QPoint(8, 0));
    EXPECT_EQ(down.p2, QPoint(8, 16));
    EXPECT_NE(qAlpha(down.image.pixel(8, 8)), 0);
    EXPECT_EQ(qAlpha(down.image.pixel(1, 8)), 0);
}

// The artwork: every keyed texture has its magenta background and grey stitch,
// bright enough to carry the thread colour when tinted.
TEST(StitchTextures, TexturesAreGreyOnMagentaAtTheirSizes)
{
    for (TStitchLook look : {TStitchLook::Drills, TStitchLook::Thread}) {
        const TStitchTextures& t = stitchTextures(look);
        EXPECT_EQ(t.fabric.size(), QSize(97, 97));
        EXPECT_FALSE(t.fabric.pixel(48, 48) == kTextureKey);
        const struct {
            const QImage* image;
            int size;
        } keyed[] = {{&t.cross, 97}, {&t.quarter, 49}, {&t.knot, 97}, {&t.backEnd, 97}, {&t.backMiddle, 97}};
        for (const auto& k : keyed) {
            ASSERT_EQ(k.image->size(), QSize(k.size, k.size));
            EXPECT_EQ(k.image->format(), QImage::Format_RGB32);
            int key = 0, brightest = 0;
            for (int y = 0; y < k.size; ++y)
                for (int x = 0; x < k.size; ++x) {
                    const QRgb p = k.image->pixel(x, y);
                    if (p == kTextureKey) {
                        ++key;
                        continue;
                    }
                    EXPECT_EQ(qRed(p), qGreen(p));
                    EXPECT_EQ(qGreen(p), qBlue(p));
                    brightest = std::max(brightest, qRed(p));
                }
            EXPECT_GT(key, 0);
            EXPECT_LT(key, k.size * k.size);
            EXPECT_GE(brightest, 230);
        }
    }
}
