#include "files/QuickPng.h"
#include "files/TsdFile.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace tessaro;

// The quick writer's files read back to the very pixels, with and without
// alpha and at sizes whose rows do not fill whole words; other formats are left
// to Qt's writer, which the ghost picture then falls back to.
TEST(QuickPng, ReadsBackToTheSamePixels)
{
    QRandomGenerator rng(7);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        for (const QSize size : {QSize(1, 1), QSize(37, 5), QSize(300, 211)}) {
            QImage picture(size, format);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) // runs of one colour and noise
                    picture.setPixel(x, y,
                                     x % 7 < 3 ? 0xFF336699u
                                               : rng.generate() | (format == QImage::Format_RGB32 ? 0xFF000000u : 0));
            const QByteArray png = encodePngQuickly(picture);
            ASSERT_FALSE(png.isEmpty());
            const QImage back = QImage::fromData(png, "PNG").convertToFormat(format);
            EXPECT_EQ(back, picture) << size.width() << " x " << size.height() << ", format " << format;
        }
    }
    QImage indexed(20, 10, QImage::Format_Indexed8);
    indexed.setColorTable({0xFF000000u, 0xFFFFFFFFu});
    indexed.fill(1);
    EXPECT_TRUE(encodePngQuickly(indexed).isEmpty());
    EXPECT_TRUE(encodePngQuickly(QImage()).isEmpty());
    EXPECT_EQ(QImage::fromData(encodeGhostPicture(indexed), "PNG").convertToFormat(QImage::Format_RGB32),
              indexed.convertToFormat(QImage::Format_RGB32));
}
