#include "convert/Resample.h"

#include <QImage>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

QImage randomPicture(int w, int h, quint32 seed)
{
    QImage pic(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pic.setPixel(x, y, rng.generate() | 0xFF000000u);
    return pic;
}

QImage filled(int w, int h, QRgb c)
{
    QImage pic(w, h, QImage::Format_RGB32);
    pic.fill(c);
    return pic;
}

QImage resample(const QImage& src, const QRect& sr, const QSize& size, bool nearest)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(0);
    ExecuteResample(src, out, sr, out.rect(), nearest, false);
    return out;
}

} // namespace

TEST(ConvResample, HammingKernelShape)
{
    EXPECT_EQ(HammingKernel(0), 1.0);
    for (double n : {1.0, 2.0, -1.0, -2.0, 3.0, 3.5, -7.0})
        EXPECT_EQ(HammingKernel(n), 0.0) << n;
    EXPECT_DOUBLE_EQ(HammingKernel(0.4), HammingKernel(-0.4));
    // sinc(0.5) * (0.54 + 0.46 cos(pi / 6))
    EXPECT_NEAR(HammingKernel(0.5), 2 / M_PI * (0.54 + 0.46 * std::cos(M_PI / 6)), 1e-12);
    EXPECT_LT(HammingKernel(1.5), 0.0); // the negative lobe
}

TEST(ConvResample, ScaleOneIsAnExactCopyOfTheSourceRectangle)
{
    const QImage pic = randomPicture(40, 30, 1);
    for (bool nearest : {false, true}) {
        const QImage whole = resample(pic, pic.rect(), pic.size(), nearest);
        EXPECT_EQ(whole, pic);
        const QRect crop(7, 5, 20, 11);
        EXPECT_EQ(resample(pic, crop, crop.size(), nearest), pic.copy(crop));
    }
}

TEST(ConvResample, KernelIsExactAlongAnAxisThatKeepsItsSize)
{
    // Columns of one colour each: halving the height filters only vertically,
    // and the horizontal pass at scale 1 must not blur the columns.
    QImage pic(23, 40, QImage::Format_RGB32);
    QRandomGenerator rng(3);
    for (int x = 0; x < pic.width(); ++x) {
        const QRgb c = rng.generate() | 0xFF000000u;
        for (int y = 0; y < pic.height(); ++y)
            pic.setPixel(x, y, c);
    }
    const QImage out = resample(pic, pic.rect(), QSize(23, 17), false);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_EQ(out.pixel(x, y), pic.pixel(x, 0)) << x << "," << y;
}

TEST(ConvResample, FlatPictureStaysFlatUpToItsEdges)
{
    // Taps beyond the picture repeat the edge: no dark or light fringe.
    const QRgb c = qRgb(200, 100, 50);
    const QImage pic = filled(37, 23, c);
    for (QSize size : {QSize(10, 7), QSize(80, 50), QSize(3, 2), QSize(1, 1), QSize(37, 5)}) {
        const QImage out = resample(pic, pic.rect(), size, false);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                ASSERT_EQ(out.pixel(x, y), c) << size.width() << "x" << size.height() << " at " << x << "," << y;
    }
}

TEST(ConvResample, ShrinkingWidensTheKernelSoEveryPixelCounts)
{
    // Alternating black and white columns shrunk four times: every cell is grey.
    // A kernel that kept its width would sample single columns and alias.
    // (At the two ends the repeated edge column tips the balance.)
    QImage pic(64, 8, QImage::Format_RGB32);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            pic.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage out = resample(pic, pic.rect(), QSize(16, 2), false);
    for (int x = 2; x < out.width() - 2; ++x)
        EXPECT_NEAR(qRed(out.pixel(x, 0)), 127.5, 3.0) << x;
}

TEST(ConvResample, KernelKeepsAnEdgeSharpAndCentred)
{
    // A black-to-white step shrunk by 2 stays at the same place, with overshoot clamped.
    QImage pic(40, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 40; ++x)
            pic.setPixel(x, y, x < 20 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QImage out = resample(pic, pic.rect(), QSize(20, 2), false);
    EXPECT_EQ(qRed(out.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(out.pixel(19, 1)), 255);
    EXPECT_LT(qRed(out.pixel(8, 0)), 10);
    EXPECT_GT(qRed(out.pixel(11, 0)), 245);
    // Symmetric around the step.
    EXPECT_NEAR(qRed(out.pixel(9, 0)) + qRed(out.pixel(10, 0)), 255, 2);
}

TEST(ConvResample, NearestNeighbourPicksPixelCentres)
{
    QImage pic(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pic.setPixel(x, y, qRgb(x * 10, y * 10, 0));
    const QImage half = resample(pic, pic.rect(), QSize(2, 2), true);
    EXPECT_EQ(half.pixel(0, 0), pic.pixel(1, 1));
    EXPECT_EQ(half.pixel(1, 1), pic.pixel(3, 3));
    const QImage twice = resample(pic, QRect(0, 0, 2, 2), QSize(4, 4), true);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(twice.pixel(x, y), pic.pixel(x / 2, y / 2));
}

TEST(ConvResample, DestinationRectangleClearAndClip)
{
    const QImage pic = filled(10, 10, qRgb(1, 2, 3));
    QImage dest(8, 8, QImage::Format_RGB32);
    dest.fill(qRgb(9, 9, 9));
    // Partly outside the destination: only the inside part is drawn.
    ExecuteResample(pic, dest, pic.rect(), QRect(4, 4, 10, 10), false, true, TColor32(0xFFFFFFFFu));
    EXPECT_EQ(dest.pixel(0, 0), qRgb(255, 255, 255)); // cleared to the background
    EXPECT_EQ(dest.pixel(3, 7), qRgb(255, 255, 255));
    EXPECT_EQ(dest.pixel(4, 4), qRgb(1, 2, 3));
    EXPECT_EQ(dest.pixel(7, 7), qRgb(1, 2, 3));
    // Without clearing, pixels outside the rectangle are kept.
    QImage keep(4, 4, QImage::Format_RGB32);
    keep.fill(qRgb(9, 9, 9));
    ExecuteResample(pic, keep, pic.rect(), QRect(0, 0, 2, 2), true, false);
    EXPECT_EQ(keep.pixel(1, 1), qRgb(1, 2, 3));
    EXPECT_EQ(keep.pixel(2, 2), qRgb(9, 9, 9));
}

TEST(ConvResample, LargerPictureSplitOverThreadsMatchesRowByRow)
{
    // The result must not depend on how the rows are shared out: a band of
    // rows computed alone equals the same band of the whole result.
    const QImage pic = randomPicture(301, 257, 11);
    const QImage whole = resample(pic, pic.rect(), QSize(97, 83), false);
    QImage band(97, 83, QImage::Format_RGB32);
    band.fill(0);
    ExecuteResample(pic, band, pic.rect(), QRect(0, 0, 97, 83), false, false);
    EXPECT_EQ(band, whole);
    QImage part(97, 10, QImage::Format_RGB32);
    ExecuteResample(pic, part, pic.rect(), QRect(0, -40, 97, 83), false, false);
    EXPECT_EQ(part, whole.copy(0, 40, 97, 10));
}

// Filtering 2 or 4 source rows at once in wide registers gives every pixel the
// plain road gives, to the bit: shrinking, enlarging, a crop, odd sizes that
// leave a last batch part empty, a destination partly outside the picture and
// alpha. Roads the processor lacks are skipped.
TEST(ConvResample, WideRoadsGiveThePlainResultToTheBit)
{
    struct Case {
        QSize source;
        QRect sourceRect;
        QRect destRect;
        QSize destSize;
    };
    const Case cases[] = {
        {{643, 401}, {0, 0, 643, 401}, {0, 0, 61, 38}, {61, 38}},  // a photograph shrunk about 10 times
        {{97, 83}, {0, 0, 97, 83}, {0, 0, 29, 26}, {29, 26}},      // odd sizes, last batch part empty
        {{120, 90}, {13, 7, 80, 61}, {0, 0, 23, 17}, {23, 17}},    // a crop that reads the picture around it
        {{31, 22}, {0, 0, 31, 22}, {0, 0, 77, 53}, {77, 53}},      // enlarged
        {{200, 150}, {0, 0, 200, 150}, {-5, 3, 50, 40}, {40, 30}}, // partly outside the destination
    };
    QImage alpha = randomPicture(90, 70, 9).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            alpha.setPixel(x, y, (alpha.pixel(x, y) & 0x00FFFFFFu) | (uint32_t(x * 3 + y) & 0xFF) << 24);
    for (size_t n = 0; n < std::size(cases) + 1; ++n) {
        const bool withAlpha = n == std::size(cases);
        const Case c = withAlpha ? Case{alpha.size(), alpha.rect(), {0, 0, 17, 13}, {17, 13}} : cases[n];
        const QImage pic = withAlpha ? alpha : randomPicture(c.source.width(), c.source.height(), quint32(n + 20));
        auto run = [&](int batch) {
            QImage out(c.destSize, pic.format());
            out.fill(0);
            setResampleBatch(batch);
            ExecuteResample(pic, out, c.sourceRect, c.destRect, false, false);
            return out;
        };
        const QImage plain = run(1);
        for (int batch : {2, 4}) {
            if (setResampleBatch(batch) != batch)
                continue;
            EXPECT_EQ(run(batch), plain) << "case " << n << ", " << batch << " rows at once";
        }
    }
    setResampleBatch(0);
}
