/*
 * Tests for the wizard's geometry and colour adjustment: fitting a picture's ratio into a box,
 * cells and millimetres for a planned size, the whole-picture selection, dragging the crop band
 * under the view's zoom and scroll, the colour of the design-size panel, and the brightness,
 * contrast and saturation matrix. Each test feeds fixed inputs and compares with hand-worked
 * results. The colour tests go through two local helpers that build a one-pixel image and run the
 * matrix over it.
 */
#include "convert/ColorAdjust.h"
#include "convert/WizardGeometry.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace tessaro;

// The side that limits the fit takes the whole box and the other follows the ratio: 200 × 100 into
// 100 × 100 gives 100 × 50. The extreme ratios show the thin side is held at one cell, where 20000
// × 1 would otherwise scale to 100 × 0.005.
TEST(ConvGeometry, GetScaledRectFitsTheRatioIntoTheBox)
{
    struct Case {
        QSize src, box, expected;
    } cases[] = {
        {{200, 100}, {100, 100}, {100, 50}}, // landscape: full width
        {{100, 300}, {90, 90}, {30, 90}},    // portrait 1:3 keeps its 30 cells
        {{300, 100}, {90, 90}, {90, 30}},    {{640, 480}, {600, 600}, {600, 450}},
        {{50, 50}, {7, 7}, {7, 7}},          {{20000, 1}, {100, 100}, {100, 1}}, // never thinner than one cell
        {{1, 20000}, {100, 100}, {1, 100}},
    };
    for (const Case& c : cases) {
        // The result is anchored at the origin, so only its size carries the fit.
        const QRect r = GetScaledRect(c.src, c.box);
        EXPECT_EQ(r.topLeft(), QPoint(0, 0));
        EXPECT_EQ(r.size(), c.expected) << c.src.width() << "x" << c.src.height();
    }
}

TEST(ConvGeometry, CellsForThePlannedSizeAndDesignSizeInMm)
{
    // Cells are the planned millimetres over the cell size, truncated: 250 / 3.0 = 83.3 gives 83,
    // and 250 / 2.5 gives 100.
    EXPECT_EQ(CalcPixelForSize(3.0, 250), 83);
    EXPECT_EQ(CalcPixelForSize(2.5, 250), 100);
    // The design size multiplies cells by the third argument and divides by ten: 100 × 30 / 10 =
    // 300 and 50 × 30 / 10 = 150.
    EXPECT_EQ(designSizeMm(100, 50, 30), QSize(300, 150));
    EXPECT_EQ(designSizeMm(83, 17, 25), QSize(208, 43)); // 207.5 and 42.5 round up
}

// Whole-picture selections: with a fixed format the band takes the plan's ratio at full width or
// height and is centred on the other axis; without one it is the whole picture.
TEST(ConvGeometry, SelectionOfTheWholePicture)
{
    // Fixed format 250 x 50 mm on a square picture: a centred band.
    const TFloatRect band = SetRubberFull(QSize(1000, 1000), 1.0, true, 250, 50);
    // The 250 × 50 plan is 5:1, so on 1000 wide the band is 200 high, centred from (1000 - 200) /
    // 2 = 400 to 600.
    EXPECT_EQ(band, (TFloatRect{0, 400, 1000, 600}));
    EXPECT_EQ(toRect(band), QRect(0, 400, 1000, 200));
    // A tall plan on a wide picture: full height, centred horizontally.
    const TFloatRect tall = SetRubberFull(QSize(1000, 500), 0.5, true, 100, 200);
    EXPECT_DOUBLE_EQ(tall.Top, 0);
    EXPECT_DOUBLE_EQ(tall.Bottom, 500);
    // A 100 × 200 plan is 1:2, so the full height of 500 gives a width of 250, and centring puts
    // the left at (1000 - 250) / 2 = 375.
    EXPECT_DOUBLE_EQ(tall.Right - tall.Left, 250);
    EXPECT_DOUBLE_EQ(tall.Left, 375);
    // Without a fixed format neither the zoom nor the planned size matters.
    EXPECT_EQ(SetRubberFull(QSize(640, 480), 0.3, false, 250, 50), (TFloatRect{0, 0, 640, 480}));
    // A zoom whose shown size rounds up still crops inside the picture.
    const TFloatRect rounded = SetRubberFull(QSize(2560, 1600), 0.37975, true, 450, 350);
    EXPECT_DOUBLE_EQ(rounded.Bottom, 1600);
    EXPECT_EQ(selectionSize(rounded).height(), 1600);
    // Coordinates are floored, sizes rounded.
    EXPECT_EQ(toRect(TFloatRect{0.7, 1.2, 10.9, 5.99}), QRect(QPoint(0, 1), QPoint(9, 4)));
    EXPECT_EQ(selectionSize(TFloatRect{0.7, 1.2, 10.9, 5.99}), QSize(10, 5));
}

// Every case starts from the same band and last selection, so each case's result depends only on
// its drag and proposal.
TEST(ConvGeometry, CropBandDragsStayInsideThePictureAndKeepTheRatio)
{
    // A 400 x 180 picture shown at zoom 0.5 (200 x 90) with the view scrolled to (10, 20).
    const TRubberView view{10, 20, 200, 90, 0.5, QSize(400, 180)};
    // In view pixels the picture covers 10..210 across and 20..110 down, the scroll offset plus
    // the shown 200 × 90; these are the edges every case is pushed back to.
    const TFloatRect band{10, 20, 110, 70};     // view pixels
    const TFloatRect selection{0, 0, 200, 100}; // picture pixels, the band's last accepted size
    struct Case {
        const char* what;
        TDragState drag;
        bool fixed;
        TFloatRect proposed, expected;
    } cases[] = {
        {"move keeps its size, pushed back at the right", dsMove, false, {150, 30, 250, 80}, {110, 30, 210, 80}},
        {"move pushed back at the top", dsMove, true, {20, 0, 120, 50}, {20, 20, 120, 70}},
        {"free: a dragged side stops at the edge", dsSizeR, false, {10, 20, 300, 70}, {10, 20, 210, 70}},
        {"free: corner", dsSizeTL, false, {-5, 0, 110, 70}, {10, 20, 110, 70}},
        {"fixed 2:1, right side grows the bottom", dsSizeR, true, {10, 20, 130, 70}, {10, 20, 130, 80}},
        {"fixed, too low: bottom at the edge, width back to the last size",
         dsSizeBR,
         true,
         {10, 20, 200, 70},
         {10, 20, 110, 110}},
        {"fixed, left side grows the top", dsSizeL, true, {0, 20, 110, 70}, {10, 20, 110, 70}},
        {"fixed, top side grows the right", dsSizeT, true, {10, 10, 110, 70}, {10, 20, 110, 70}},
        {"fixed, bottom side moves the left", dsSizeB, true, {10, 20, 110, 60}, {30, 20, 110, 60}},
    };
    for (const Case& c : cases) {
        TFloatRect location = c.proposed;
        // The 2 and 1 are the fixed ratio; for the fixed right drag a width of 120 gives a height
        // of 60, so the bottom goes to 80; for the bottom drag a height of 40 gives a width of 80,
        // so the left moves to 30.
        RubberResize(band, location, c.drag, true, c.fixed, 2, 1, selection, view);
        EXPECT_EQ(location, c.expected) << c.what << ": " << location.Left << "," << location.Top << ","
                                        << location.Right << "," << location.Bottom;
    }
    // The selection is the band in picture pixels, never outside the picture.
    TFloatRect moved{150, 30, 250, 80};
    // The band is turned back into picture pixels by taking off the scroll and dividing by the
    // zoom: (110 - 10) / 0.5 = 200 and (30 - 20) / 0.5 = 20.
    EXPECT_EQ(RubberResize(band, moved, dsMove, true, false, 2, 1, selection, view), (TFloatRect{200, 20, 400, 120}));
    TFloatRect grown{10, 20, 110, 200};
    // The bottom of 200 is held at the view edge 110, which is the picture's full height of 180.
    EXPECT_EQ(RubberResize(band, grown, dsSizeB, true, false, 2, 1, selection, view), (TFloatRect{0, 0, 200, 180}));
    // A hidden band refuses the change.
    TFloatRect hidden{0, 0, 5, 5};
    // With the visible flag false the last accepted selection comes back and the location is put
    // back to the band.
    EXPECT_EQ(RubberResize(band, hidden, dsSizeR, false, false, 2, 1, selection, view), selection);
    EXPECT_EQ(hidden, band);
}

// The panel colour compares the design size with the fixed plan: red, orange and green in the
// fixed cases, white without a fixed format.
TEST(ConvGeometry, DesignSizePanelColour)
{
    const TColorKey green = makeColorKey(157, 255, 145), red = makeColorKey(255, 191, 184),
                    orange = makeColorKey(255, 221, 130);
    EXPECT_EQ(designSizeColor(true, 250, 50, {300, 150}, 30), red);
    EXPECT_EQ(designSizeColor(true, 250, 50, {200, 40}, 30), orange); // 250 - 6 >= 200
    EXPECT_EQ(designSizeColor(true, 250, 50, {246, 48}, 30), green);
    EXPECT_EQ(designSizeColor(true, 250, 50, {300, 40}, 30), orange); // too wide, but 50 - 6 >= 40: orange wins
    // With the fixed flag false the sizes play no part: the design is larger than the plan here
    // and the colour is still white.
    EXPECT_EQ(designSizeColor(false, 250, 50, {300, 150}, 30), makeColorKey(255, 255, 255));
}

namespace {

// A 1 × 1 RGB32 image so that the matrix can be checked on one colour at a time.
QImage onePixel(int r, int g, int b)
{
    QImage i(1, 1, QImage::Format_RGB32);
    i.setPixel(0, 0, qRgb(r, g, b));
    return i;
}

// Runs the whole image path, matrix built and applied, and reads back the single pixel.
QRgb adjusted(QRgb in, int brightness, int contrast, int saturation)
{
    QImage i = onePixel(qRed(in), qGreen(in), qBlue(in));
    applyColorMatrix(i, adjustmentMatrix(brightness, contrast, saturation));
    return i.pixel(0, 0);
}

} // namespace

// Brightness 0 with contrast and saturation at 100 is the neutral setting; the image must come
// back bit for bit.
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
        {qRgb(250, 3, 100), 20, 100, 100, qRgb(255, 23, 120)},  // brightness, clamped at 255
        {qRgb(250, 3, 100), -10, 100, 100, qRgb(240, 0, 90)},   // and at 0
        {qRgb(100, 150, 50), 0, 200, 100, qRgb(100, 200, 0)},   // contrast: 2v - 100
        {qRgb(100, 150, 50), 0, 50, 100, qRgb(100, 125, 75)},   // contrast: v / 2 + 50
        {qRgb(100, 150, 50), 10, 200, 100, qRgb(120, 220, 20)}, // brightness first, then contrast
        {qRgb(255, 0, 0), 0, 100, 0, qRgb(79, 79, 79)},         // grey by the luminance weights: 0.3086 * 255
        {qRgb(0, 255, 0), 0, 100, 0, qRgb(155, 155, 155)},      // 0.6094 * 255 = 155.4
        {qRgb(0, 0, 255), 0, 100, 0, qRgb(21, 21, 21)},         // 0.0820 * 255 = 20.9
        {qRgb(200, 100, 50), 0, 100, 200, qRgb(255, 73, 0)},    // saturation doubled, clamped
    };
    // On failure the message repeats the adjustment to print the value actually got, in hex.
    for (const Case& c : cases)
        EXPECT_EQ(adjusted(c.in, c.b, c.c, c.s), c.out)
            << "b " << c.b << " c " << c.c << " s " << c.s << " got " << std::hex << adjusted(c.in, c.b, c.c, c.s);
}
