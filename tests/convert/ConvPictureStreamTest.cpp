/*
 * Tests for TPictureStream, which decodes a JPEG row by row, against loadPicture's result. start
 * returns null for pictures it does not take: those not larger than the given length, greyscale
 * JPEGs, other formats and missing files. finish reports whether every row was decoded. A
 * conversion fed the rows while decoding runs must equal one made from the finished picture.
 */
#include "convert/Conversion.h"
#include "core/Stitch.h"
#include "files/Picture.h"
#include "files/PictureStream.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Something like a photograph: smooth gradients, a sharp edge and some grain.
QImage photoLike(int w, int h)
{
    // Red runs across x and green down y, blue jumps at a third of the width, and a seeded grain
    // is added so every run gets the same picture.
    QImage pic(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int grain = int(rng.bounded(24));
            // The grain can take a channel past 255 near the far edge; % 256 wraps it back into a
            // byte.
            const int r = (x * 255 / w + grain) % 256, g = (y * 255 / h + grain / 2) % 256;
            const int b = x > w / 3 ? 200 - grain : 40 + grain;
            pic.setPixel(x, y, qRgb(r, g, b));
        }
    return pic;
}

QString saveJpeg(const QTemporaryDir& dir, const QString& name, const QImage& pic, int quality, bool progressive)
{
    const QString path = dir.filePath(name);
    // Quality and progressive scan are set per file, so one photo yields differently encoded
    // JPEGs.
    QImageWriter w(path, "jpeg");
    w.setQuality(quality);
    w.setProgressiveScanWrite(progressive);
    // The expectation records a failed write but the path is still returned.
    EXPECT_TRUE(w.write(pic)) << qPrintable(w.errorString());
    return path;
}

QImage streamed(const QString& path)
{
    // A length of 0 means any size is taken.
    const auto stream = TPictureStream::start(path, 0);
    if (!stream)
        return QImage();
    EXPECT_TRUE(stream->finish());
    // After a successful finish every row of the picture has been decoded.
    EXPECT_EQ(stream->rowsDone(), stream->picture().height());
    return stream->picture();
}

} // namespace

TEST(ConvPictureStream, PixelsEqualThoseOfQtsReader)
{
    QTemporaryDir dir;
    const QImage photo = photoLike(333, 217);
    struct TCase {
        const char* name;
        int quality;
        bool progressive;
    };
    // Two baseline qualities and one progressive file, each compared separately.
    for (const TCase& c : {TCase{"q75.jpg", 75, false}, TCase{"q95.jpg", 95, false}, TCase{"prog.jpg", 90, true}}) {
        SCOPED_TRACE(c.name);
        const QString path = saveJpeg(dir, QString::fromLatin1(c.name), photo, c.quality, c.progressive);
        const QImage expected = loadPicture(path);
        const QImage got = streamed(path);
        ASSERT_FALSE(got.isNull());
        EXPECT_EQ(got.format(), QImage::Format_RGB32);
        // The streamed picture equals the one loadPicture gives, pixel for pixel and in the same
        // format.
        EXPECT_EQ(got, expected);
    }
}

TEST(ConvPictureStream, OtherPicturesAreLeftToLoadPicture)
{
    QTemporaryDir dir;
    const QImage photo = photoLike(120, 80);
    const QString jpg = saveJpeg(dir, QStringLiteral("a.jpg"), photo, 90, false);
    // The picture is 120 × 80, so it is refused at 120 and taken at 119.
    EXPECT_EQ(TPictureStream::start(jpg, 120), nullptr); // not larger than asked
    EXPECT_NE(TPictureStream::start(jpg, 119), nullptr);
    const QString grey
        = saveJpeg(dir, QStringLiteral("grey.jpg"), photo.convertToFormat(QImage::Format_Grayscale8), 90, false);
    // A greyscale JPEG is refused.
    EXPECT_EQ(TPictureStream::start(grey, 0), nullptr);
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(photo.save(png));
    EXPECT_EQ(TPictureStream::start(png, 0), nullptr);
    EXPECT_EQ(TPictureStream::start(dir.filePath(QStringLiteral("missing.jpg")), 0), nullptr);
}

TEST(ConvPictureStream, CutOffFileIsReportedDamagedAndReleasesTheReaders)
{
    QTemporaryDir dir;
    const QString whole = saveJpeg(dir, QStringLiteral("whole.jpg"), photoLike(300, 200), 90, false);
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Half of the file's bytes, so decoding stops partway through.
    out.write(bytes.left(bytes.size() / 2));
    out.close();
    const auto stream = TPictureStream::start(cut, 0);
    ASSERT_NE(stream, nullptr);
    stream->waitForRows(200); // returns although the rows never come right
    // A damaged file makes finish return false.
    EXPECT_FALSE(stream->finish());
}

TEST(ConvPictureStream, ConversionWhileDecodingEqualsTheOneAfter)
{
    TWorkspaceFixture f;
    QTemporaryDir dir;
    // Larger than the ghost picture, so the ghost is resampled from the streamed rows too.
    const QString path = saveJpeg(dir, QStringLiteral("big.jpg"), photoLike(1500, 700), 85, false);
    TConversionSettings s = conversionDefaults(f.st());
    s.fixedFormat = false;
    s.cells = 90;
    s.maxColors = 12;
    s.dithering = dmFloydSteinberg;
    s.intensity = 100;
    const TConversion before = runConversion(loadPicture(path), s, f.st());
    const auto stream = TPictureStream::start(path, kGhostMaxSide);
    ASSERT_NE(stream, nullptr);
    // The conversion starts on the stream's picture while rows still come in; the stream's rows
    // are passed so the conversion can follow them.
    const TConversion during = runConversion(stream->picture(), s, f.st(), {}, TPictureStream::rowsOf(stream));
    EXPECT_TRUE(stream->finish());
    // Both the resized picture and the final chart must be the same as after loading, and so must
    // both forms of the ghost.
    EXPECT_EQ(during.ImageResized, before.ImageResized);
    EXPECT_EQ(during.ImageFinal, before.ImageFinal);
    EXPECT_EQ(during.ghost().picture.get(), before.ghost().picture.get());
    EXPECT_EQ(during.ghost().png.get(), before.ghost().png.get());
}
