#include "convert/ColorAdjust.h"
#include "convert/WizardGeometry.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace tessaro;

TEST(ConvGeometry, GetScaledRectFitsTheRatioIntoTheBox)
{
    struct Case {
        QSize src, box, expected;
    } cases[] = {
        {{200, 100}, {100, 100}, {100, 50}}, // landscape: full width
        {{100, 300}, {90, 90}, {30, 90}},    // portrait 1:3 keeps its 30 cells
        {{300, 100}, {90, 90}, {90, 30}},
        {{640, 480}, {600, 600}, {600, 450}},
        {{50, 50}, {7, 7}, {7, 7}},
        {{20000, 1}, {100, 100}, {100, 1}}, // never thinner than one cell
        {{1, 20000}, {100, 100}, {1, 100}},
    };
    for (const Case& c : cases) {
        const QRect r = GetScaledRect(c.src, c.box);
        EXPECT_EQ(r.topLeft(), QPoint(0, 0));
        EXPECT_EQ(r.size(), c.expected) << c.src.width() << "x" << c.src.height();
    }
}

TEST(ConvGeometry, CellsForThePlannedSizeAndDesignSizeInMm)
{
    EXPECT_EQ(CalcPixelForSize(3.0, 250), 83);
    EXPECT_EQ(CalcPixelForSize(2.5, 250), 100);
    EXPECT_EQ(designSizeMm(100, 50, 30), QSize(300, 150));
    EXPECT_EQ(designSizeMm(83, 17, 25), QSize(208, 43)); // 207.5 and 42.5 round up
}

TEST(ConvGeometry, SelectionOfTheWholePicture)
{
    // Fixed format 250 x 50 mm on a square picture: a centred band.
    const TFloatRect band = SetRubberFull(QSize(1000, 1000), 1.0, true, 250, 50);
    EXPECT_EQ(band, (TFloatRect{0, 400, 1000, 600}));
    EXPECT_EQ(toRect(band), QRect(0, 400, 1000, 200));
    // A tall plan on a wide picture: full height, centred horizontally.
    const TFloatRect tall = SetRubberFull(QSize(1000, 500), 0.5, true, 100, 200);
    EXPECT_DOUBLE_EQ(tall.Top, 0);
    EXPECT_DOUBLE_EQ(tall.Bottom, 500);
    EXPECT_DOUBLE_EQ(tall.Right - tall.Left, 250);
    EXPECT_DOUBLE_EQ(tall.Left, 375);
    EXPECT_EQ(SetRubberFull(QSize(640, 480), 0.3, false, 250, 50), (TFloatRect{0, 0, 640, 480}));
    // A zoom whose shown size rounds up still crops inside the picture.
    const TFloatRect rounded = SetRubberFull(QSize(2560, 1600), 0.37975, true, 450, 350);
    EXPECT_DOUBLE_EQ(rounded.Bottom, 1600);
    EXPECT_EQ(selectionSize(rounded).height(), 1600);
    // Coordinates are floored, sizes rounded.
    EXPECT_EQ(toRect(TFloatRect{0.7, 1.2, 10.9, 5.99}), QRect(QPoint(0, 1), QPoint(9, 4)));
    EXPECT_EQ(selectionSize(TFloatRect{0.7, 1.2, 10.9, 5.99}), QSize(10, 5));
}

TEST(ConvGeometry, DesignSizePanelColour)
{
    const TColorKey green = makeColorKey(157, 255, 145), red = makeColorKey(255, 191, 184),
                    orange = makeColorKey(255, 221, 130);
    EXPECT_EQ(designSizeColor(true, 250, 50, {300, 150}, 30), red);
    EXPECT_EQ(designSizeColor(true, 250, 50, {200, 40}, 30), orange); // 250 - 6 >= 200
    EXPECT_EQ(designSizeColor(true, 250, 50, {246, 48}, 30), green);
    EXPECT_EQ(designSizeColor(true, 250, 50, {300, 40}, 30), orange); // too wide, but 50 - 6 >= 40: orange wins
    EXPECT_EQ(designSizeColor(false, 250, 50, {300, 150}, 30), makeColorKey(255, 255, 255));
}

namespace {

QImage onePixel(int r, int g, int b)
{
    QImage i(1, 1, QImage::Format_RGB32);
    i.setPixel(0, 0, qRgb(r, g, b));
    return i;
}

QRgb adjusted(QRgb in, int brightness, int contrast, int saturation)
{
    QImage i = onePixel(qRed(in), qGreen(in), qBlue(in));
    applyColorMatrix(i, adjustmentMatrix(brightness, contrast, saturation));
    return i.pixel(0, 0);
}

} // namespace

TEST(ConvColorAdjust, NeutralSettingsLeaveEveryPixel)
{
    QImage pic(31, 17, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, rng.generate() | 0xFF000000u);
    const QImage before = pic;
    applyColorMatrix(pic, adjustmentMatrix(0, 100, 100));
    EXPECT_EQ(pic, before);
}

TEST(ConvColorAdjust, BrightnessContrastSaturationClampedPerChannel)
{
    struct Case {
        QRgb in;
        int b, c, s;
        QRgb out;
    } cases[] = {
        {qRgb(250, 3, 100), 20, 100, 100, qRgb(255, 23, 120)},    // brightness, clamped at 255
        {qRgb(250, 3, 100), -10, 100, 100, qRgb(240, 0, 90)},     // and at 0
        {qRgb(100, 150, 50), 0, 200, 100, qRgb(100, 200, 0)},     // contrast: 2v - 100
        {qRgb(100, 150, 50), 0, 50, 100, qRgb(100, 125, 75)},     // contrast: v / 2 + 50
        {qRgb(100, 150, 50), 10, 200, 100, qRgb(120, 220, 20)},   // brightness first, then contrast
        {qRgb(255, 0, 0), 0, 100, 0, qRgb(79, 79, 79)},          // grey by the luminance weights: 0.3086 * 255
        {qRgb(0, 255, 0), 0, 100, 0, qRgb(155, 155, 155)},       // 0.6094 * 255 = 155.4
        {qRgb(0, 0, 255), 0, 100, 0, qRgb(21, 21, 21)},          // 0.0820 * 255 = 20.9
        {qRgb(200, 100, 50), 0, 100, 200, qRgb(255, 73, 0)},     // saturation doubled, clamped
    };
    for (const Case& c : cases)
        EXPECT_EQ(adjusted(c.in, c.b, c.c, c.s), c.out)
            << "b " << c.b << " c " << c.c << " s " << c.s << " got " << std::hex << adjusted(c.in, c.b, c.c, c.s);
}

// The rubber band over the picture view (a 400 x 300 picture at zoom 1).
TEST(ConvGeometry, RubberBandMovesAndResizesInsideThePicture)
{
    const TFloatRect edges{0, 0, 400, 300};
    const TFloatRect band{100, 100, 200, 150}; // 2:1, as planned 250 x 125 mm
    const QSizeF last(100, 50);
    const struct {
        TDragState drag;
        bool fixed;
        TFloatRect proposed, expected;
    } cases[] = {
        // Moving keeps the size and stops at the edge it crosses.
        {dsMove, true, {350, 120, 450, 170}, {300, 120, 400, 170}},
        {dsMove, false, {-30, -10, 70, 40}, {0, 0, 100, 50}},
        // Free format: a dragged side stops at the edge, the others stay.
        {dsSizeBR, false, {100, 100, 500, 350}, {100, 100, 400, 300}},
        {dsSizeL, false, {-20, 100, 200, 150}, {0, 100, 200, 150}},
        // Fixed format: the ratio follows the dragged side.
        {dsSizeR, true, {100, 100, 260, 150}, {100, 100, 260, 180}},
        {dsSizeTL, true, {60, 90, 200, 150}, {60, 80, 200, 150}},
        {dsSizeT, true, {100, 80, 200, 150}, {100, 80, 240, 150}},
        {dsSizeB, true, {100, 100, 200, 170}, {60, 100, 200, 170}},
        // ... and a bottom dragged out of the picture falls back to the last height.
        {dsSizeB, true, {100, 100, 200, 320}, {100, 100, 200, 150}},
    };
    for (const auto& c : cases) {
        const TFloatRect got = wizardRubberResize(band, c.proposed, c.drag, edges, last, c.fixed, 250, 125);
        EXPECT_EQ(got, c.expected) << int(c.drag) << (c.fixed ? " fixed" : " free") << ": " << got.Left << ","
                                   << got.Top << "," << got.Right << "," << got.Bottom;
    }
    // Where the ratio would take the band out of the picture, it stops at the
    // edge and keeps the last width.
    EXPECT_EQ(wizardRubberResize({100, 250, 200, 300}, {100, 250, 260, 300}, dsSizeR, edges, last, true, 250, 125),
              (TFloatRect{100, 250, 200, 300}));
    // The band in view pixels back in picture pixels, kept inside the picture.
    EXPECT_EQ(bandToSelection({-4, 10, 210, 90}, {0, 0}, 0.5, QSize(400, 300)), (TFloatRect{0, 20, 400, 180}));
}
