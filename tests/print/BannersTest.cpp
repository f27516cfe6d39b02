/*
 * Checks which banner pictures print settings produce: the built-in logo, header and footer
 * pictures, the fallback to them when a file name is empty or names no file, a picture the user
 * chose, and the error for a file that holds no image.
 */
#include "core/Errors.h"
#include "print/Banners.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// Defaults made for a data folder place the default banner file names under it, so in a fresh
// temporary directory none of those files exist yet.
TPrintSettings settingsIn(const QString& dataFolder)
{
    return TPrintSettings::defaults(dataFolder, QStringLiteral("Tessaro"), QStringLiteral("Design"));
}

} // namespace

TEST(Banners, FiveBuiltInPicturesOfTheirOwn)
{
    const QImage logo = builtInBannerImage(itLogo, false);
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), logo.height());
    EXPECT_EQ(builtInBannerImage(itLogo, true), logo); // one logo for every page

    std::vector<QImage> bands;
    // Builds four bands, header and footer each with and without the design flag. Every band must
    // differ from all bands built before it, so no two of the four are the same picture.
    for (TImageType kind : {itHeader, itFooter})
        for (bool design : {true, false}) {
            const QImage band = builtInBannerImage(kind, design);
            ASSERT_FALSE(band.isNull());
            EXPECT_GT(band.width(), 10 * band.height()) << kind << design; // a strip across the page
            for (const QImage& other : bands)
                EXPECT_NE(band, other) << kind << design;
            bands.push_back(band);
        }
    // Not blank: the tiles are there.
    int coloured = 0;
    const QImage header = builtInBannerImage(itHeader, false);
    // Samples every seventh column a third of the way down, and more than half of the samples must
    // be strongly saturated. For a width of 700 that is 100 samples, so over 50 must pass.
    for (int x = 0; x < header.width(); x += 7) {
        const QColor c = header.pixelColor(x, header.height() / 3);
        if (c.saturation() > 80)
            ++coloured;
    }
    EXPECT_GT(coloured, header.width() / 7 / 2);
}

TEST(Banners, MissingOrUnnamedFileGivesTheBuiltInPictureOfItsKind)
{
    QTemporaryDir dir;
    TPrintSettings s = settingsIn(dir.path()); // the default files do not exist there
    QImage picture;
    // The design footer file is absent, so the built-in design footer is assigned.
    AssignBannerImage(s, &picture, itFooter, true);
    EXPECT_EQ(picture, builtInBannerImage(itFooter, true));
    s.BannerHeaderFileName.clear();
    AssignBannerImage(s, &picture, itHeader, false);
    EXPECT_EQ(picture, builtInBannerImage(itHeader, false));
    AssignBannerImage(s, nullptr, itLogo, false); // no picture: nothing happens
}

TEST(Banners, ChosenFileIsLoadedAndAnUnreadableOneIsReported)
{
    QTemporaryDir dir;
    TPrintSettings s = settingsIn(dir.path());
    QImage mine(40, 20, QImage::Format_RGB32);
    mine.fill(QColor(10, 200, 30));
    s.LogoFileName = dir.filePath(QStringLiteral("mine.png"));
    ASSERT_TRUE(mine.save(s.LogoFileName));
    const QImage logo = bannerImage(s, itLogo, false);
    EXPECT_EQ(logo.size(), QSize(40, 20));
    EXPECT_EQ(logo.pixelColor(5, 5), QColor(10, 200, 30));

    // The default location is used like any other name once a file is put there.
    QDir(dir.path()).mkpath(QStringLiteral("Banners"));
    // The folder is made first because the default design footer name lies under it, and
    // QImage::save does not create folders.
    ASSERT_TRUE(mine.save(s.BannerFooterDesignFileName));
    EXPECT_EQ(bannerImage(s, itFooter, true).size(), QSize(40, 20));

    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a picture");
    junk.close();
    s.BannerHeaderFileName = junk.fileName();
    // A file that exists but holds no image is not replaced by a built-in picture; bannerImage
    // throws ETessaroError instead.
    EXPECT_THROW(bannerImage(s, itHeader, false), ETessaroError);
}
