#include "view/ui/PixelFit.h"

#include <QSvgRenderer>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// A square outlined 1.2 units wide on the 36 grid, as the icons draw their
// outlines: at every size the outline is a whole number of fully covered
// pixel rows (one up to 36 px, two from 48), never a blurred half row.
TEST(PixelFit, OutlinesCoverWholePixelRows)
{
    QSvgRenderer svg(QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36">
        <rect x="5" y="5" width="26" height="26" fill="#ffffff" stroke="#000000" stroke-width="1.2"/>
        </svg>)"));
    ASSERT_TRUE(svg.isValid());
    struct Case {
        int size;
        int rows; // outline width in pixels
    };
    for (const Case& c : {Case{16, 1}, Case{24, 1}, Case{32, 1}, Case{36, 1}, Case{48, 2}, Case{72, 2}}) {
        const QImage img = renderFittedToPixels(svg, QSize(c.size, c.size)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(c.size, c.size));
        int black = 0, white = 0, other = 0;
        for (int y = 0; y < c.size; ++y) {
            const QRgb px = img.pixel(c.size / 2, y);
            if (qAlpha(px) == 0)
                continue;
            black += px == qRgb(0, 0, 0);
            white += px == qRgb(255, 255, 255);
            other += px != qRgb(0, 0, 0) && px != qRgb(255, 255, 255);
        }
        EXPECT_EQ(black, 2 * c.rows) << c.size << " px";
        EXPECT_EQ(other, 0) << c.size << " px";
        EXPECT_GT(white, c.size / 2) << c.size << " px";
    }
}

// A picture asked for in a wider image is drawn in the square at its centre.
TEST(PixelFit, DrawsInTheCentredSquare)
{
    QSvgRenderer svg(QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 36">
        <rect x="0" y="0" width="36" height="36" fill="#ff0000"/></svg>)"));
    const QImage img = renderFittedToPixels(svg, QSize(40, 20)).convertToFormat(QImage::Format_ARGB32);
    for (int x : {0, 9, 30, 39})
        EXPECT_EQ(qAlpha(img.pixel(x, 10)), 0) << x;
    for (int x : {10, 20, 29})
        EXPECT_EQ(img.pixel(x, 10), qRgb(255, 0, 0)) << x;
}

} // namespace
