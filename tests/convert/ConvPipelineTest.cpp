/*
 * Tests the path from a picture file to a finished chart. It checks loading, with its pixel limit,
 * transparency over white and reduced JPEG decoding, then the choice of decode scale and ghost
 * picture, and the refusal of settings that cannot work. It runs the wizard steps on a cropped,
 * brightened picture and turns the result into a chart whose palette, symbols, usage counts and
 * ghost picture survive saving and opening. Most tests take conversionDefaults, switch off
 * fixedFormat so that cells sets the size directly, and call runConversion. Failures are checked
 * by the exact ETessaroError text through messageOf.
 */
#include "ConvTestSupport.h"

#include "convert/Conversion.h"
#include "session/CreatePattern.h"
#include "files/Picture.h"
#include "convert/WizardGeometry.h"
#include "core/Errors.h"
#include "session/FileCommands.h"
#include "files/TsdFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// ASSERT_TRUE inside this void helper returns only from the helper, so a failed open marks the
// test failed but the caller carries on with its checks.
void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the message of an ETessaroError thrown by the callable, or "(no error)" when it
// finishes, so an expected text can be compared with EXPECT_EQ; other exception types are not
// caught here.
QString messageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const ETessaroError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(ConvPicture, PixelLimit)
{
    // The limit is on the pixel count, not on a side: 10000 x 5000 is allowed, 50,000,001 x 1 is
    // refused, and 65535 x 762 = 49,937,670 passes despite its wide side.
    EXPECT_FALSE(pictureTooLarge(QSize(10000, 5000))); // exactly 50,000,000
    EXPECT_TRUE(pictureTooLarge(QSize(50000001, 1)));
    EXPECT_TRUE(pictureTooLarge(QSize(10001, 5000)));
    EXPECT_FALSE(pictureTooLarge(QSize(65535, 762)));
}

TEST(ConvPicture, BadFilesAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    writeBytes(text, "this is no picture");
    const QString empty = dir.filePath(QStringLiteral("empty.jpg"));
    writeBytes(empty, QByteArray());
    // A header that promises one pixel too many is refused before decoding.
    const QString huge = dir.filePath(QStringLiteral("huge.pgm"));
    // The header promises 10001 x 5000 = 50,005,000 pixels but only 64 data bytes follow, so the
    // refusal can only come from the header.
    writeBytes(huge, "P5\n10001 5000\n255\n" + QByteArray(64, '\x80'));
    const QString truncated = dir.filePath(QStringLiteral("cut.pgm"));
    // The header promises 40 x 30 = 1200 bytes and only 10 follow; the test expects this to be
    // refused with the unreadable-picture text.
    writeBytes(truncated, "P5\n40 30\n255\n" + QByteArray(10, '\x80'));

    EXPECT_TRUE(messageOf([&] { loadPicture(text); }).startsWith(QStringLiteral("Cannot read the picture")));
    EXPECT_TRUE(messageOf([&] { loadPicture(empty); }).startsWith(QStringLiteral("Cannot read the picture")));
    EXPECT_TRUE(messageOf([&] {
                    loadPicture(dir.filePath(QStringLiteral("missing.png")));
                }).contains(QStringLiteral("does not exist")));
    // The size refusal has its own message, different from the text for files that cannot be read.
    EXPECT_EQ(messageOf([&] { loadPicture(huge); }), QStringLiteral("Out of Memory. Picture is very big!"));
    EXPECT_TRUE(messageOf([&] { loadPicture(truncated); }).startsWith(QStringLiteral("Cannot read the picture")));
}

TEST(ConvPicture, TransparencyLiesOverWhiteAndJpegDecodesReduced)
{
    QTemporaryDir dir;
    QImage pic(4, 2, QImage::Format_ARGB32);
    pic.fill(Qt::transparent);
    pic.setPixel(0, 0, 0xFF102030);
    pic.setPixel(1, 0, 0x80000000); // half-transparent black
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(pic.save(png));
    const QImage loaded = loadPicture(png);
    // The loaded picture carries no alpha channel.
    EXPECT_EQ(loaded.format(), QImage::Format_RGB32);
    EXPECT_EQ(loaded.pixel(0, 0), 0xFF102030u);
    // Alpha 0x80 black over white leaves about 255 * (1 - 128/255) = 127 in each channel.
    EXPECT_NEAR(qRed(loaded.pixel(1, 0)), 127, 1);
    // A pixel left fully transparent comes back white, not black.
    EXPECT_EQ(loaded.pixel(3, 1), 0xFFFFFFFFu);

    QImage photo(64, 50, QImage::Format_RGB32);
    photo.fill(qRgb(90, 140, 200));
    const QString jpg = dir.filePath(QStringLiteral("p.jpg"));
    ASSERT_TRUE(photo.save(jpg, "JPEG", 95));
    EXPECT_EQ(loadPicture(jpg).size(), QSize(64, 50));
    EXPECT_EQ(loadPicture(jpg, 2).size(), QSize(32, 25));
    // The second argument divides the sides while decoding a JPEG: 64 / 8 = 8 and 50 / 8 = 6.25,
    // which becomes 7.
    EXPECT_EQ(loadPicture(jpg, 8).size(), QSize(8, 7)); // rounded up
    EXPECT_EQ(loadPicture(png, 2).size(), QSize(4, 2)); // other formats decode whole
}

TEST(ConvPipeline, DecodeScaleKeepsTwiceTheCellsAndTheGhostSize)
{
    TConversionSettings s;
    s.fixedFormat = false;
    s.cells = 600;
    // The larger side must keep at least twice the cells, here 1200: halving 4000 leaves 2000,
    // while a quarter would leave only 1000.
    EXPECT_EQ(reducedDecodeScale(QSize(4000, 3000), s), 2); // 2000 >= 1200
    // Halving 2000 already leaves 1000, below 1200, so the picture is decoded whole.
    EXPECT_EQ(reducedDecodeScale(QSize(2000, 1500), s), 1);
    s.cells = 100;
    // 100 cells need only 200 pixels, but the ghost picture keeps 1000: 4000 / 4 = 1000 fits and
    // 4000 / 8 = 500 does not.
    EXPECT_EQ(reducedDecodeScale(QSize(4000, 3000), s), 4); // the ghost keeps 1000
    EXPECT_EQ(reducedDecodeScale(QSize(12000, 9000), s), 8);
    s.selection = TFloatRect{0, 0, 1500, 1000};
    // With a 1500 x 1000 selection the expected scale is 1, although the whole picture alone gave
    // 8.
    EXPECT_EQ(reducedDecodeScale(QSize(12000, 9000), s), 1);
}

TEST(ConvPipeline, GhostPictureIsAtMostAThousandPixels)
{
    QImage wide(1500, 600, QImage::Format_RGB32);
    wide.fill(qRgb(1, 2, 3));
    const QImage g = ghostPicture(wide);
    // The larger side is brought down to 1000 and the other side follows: 600 * 1000 / 1500 = 400.
    EXPECT_EQ(g.size(), QSize(1000, 400));
    EXPECT_EQ(g.pixel(999, 399), qRgb(1, 2, 3));
    QImage small(300, 900, QImage::Format_RGB32);
    small.fill(qRgb(4, 5, 6));
    // A picture already within 1000 pixels is never enlarged.
    EXPECT_EQ(ghostPicture(small).size(), QSize(300, 900));
    QImage tall(20, 3000, QImage::Format_RGB32);
    tall.fill(0);
    // 20 * 1000 / 3000 = 6.67 and the test expects 6, so the fraction is dropped.
    EXPECT_EQ(ghostPicture(tall).size(), QSize(6, 1000));
}

TEST(ConvPipeline, SettingsThatCannotWorkAreRefused)
{
    TWorkspaceFixture f;
    const TStitch& st = f.st();
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(qRgb(10, 200, 30));
    TConversionSettings good = conversionDefaults(st);
    good.fixedFormat = false;
    good.cells = 20;
    good.exactCells = true;
    // With exactCells, 20 cells on the 40-pixel larger side are accepted as asked.
    EXPECT_NO_THROW(runConversion(pic, good, st));
    // Without asking for an exact size it stops at the picture's size, like the slider.
    TConversionSettings slider = good;
    slider.exactCells = false;
    slider.cells = 100;
    // Without exactCells, asking for 100 cells yields the picture's own 40 x 20 instead of an
    // error.
    EXPECT_EQ(runConversion(pic, slider, st).ImageResized.size(), QSize(40, 20));

    struct Case {
        const char* what;
        std::function<void(TConversionSettings&)> change;
        QString message;
    } cases[] = {
        {"palette", [](TConversionSettings& s) { s.palette = QStringLiteral("Nope"); },
         QStringLiteral("Palette not found: Nope")},
        {"symbols", [](TConversionSettings& s) { s.symbols = QStringLiteral("Nope"); },
         QStringLiteral("Symbol set not found: Nope")},
        {"colours", [](TConversionSettings& s) { s.maxColors = 0; },
         QStringLiteral("The number of colors must be at least 1.")},
        {"crop outside",
         [](TConversionSettings& s) {
             // The right edge at 41 lies one pixel past the 40-pixel-wide picture.
             s.selection = TFloatRect{30, 0, 41, 20};
         },
         QStringLiteral("The part of the picture to use must lie inside the picture (40 x 20 pixels).")},
        {"crop empty",
         [](TConversionSettings& s) {
             // A crop 0.2 pixels wide rounds to no pixels and gets the same message as a crop
             // outside the picture.
             s.selection = TFloatRect{5, 5, 5.2, 9};
         },
         QStringLiteral("The part of the picture to use must lie inside the picture (40 x 20 pixels).")},
        {"too many cells", [](TConversionSettings& s) { s.cells = 41; },
         QStringLiteral("The larger side of this picture can have 2 to 40 cells.")},
        {"too few cells", [](TConversionSettings& s) { s.cells = 1; },
         QStringLiteral("The larger side of this picture can have 2 to 40 cells.")},
    };
    // Each case changes one field of the working settings, so the message can only come from that
    // field.
    for (const Case& c : cases) {
        TConversionSettings s = good;
        c.change(s);
        EXPECT_EQ(messageOf([&] { runConversion(pic, s, st); }), c.message) << c.what;
    }
    // A null picture is refused before any setting is looked at.
    EXPECT_EQ(messageOf([&] { runConversion(QImage(), good, st); }), QStringLiteral("The picture has no pixels."));

    // Driven step by step with an empty selection, nothing crashes and no result comes.
    TConversion c;
    c.OriginalBitmap = pic;
    // The selection 3 to 3.2 rounds to no pixels, as in the "crop empty" case above.
    c.SelectionRect = TFloatRect{3, 3, 3.2, 8};
    c.ResamplePreAdjustments();
    c.applyAdjustments(10, 120, 80);
    c.computePreview(20);
    EXPECT_TRUE(c.ImageResized.isNull());
    // Choosing a palette needs the step-3 picture, which is null here, so it throws and step 4
    // stays disabled.
    EXPECT_THROW(c.ComboPalettesChange(st.ColorPalettes.at(good.palette), good.palette, 40), ETessaroError);
    EXPECT_FALSE(c.step4enabled);
}

TEST(ConvPipeline, StepsOfTheWizardOnACroppedAdjustedPicture)
{
    TWorkspaceFixture f;
    // 200 x 100 picture: the left half red, the right half blue.
    QImage pic(200, 100, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 255));
    QPainter(&pic).fillRect(0, 0, 100, 100, QColor(255, 0, 0));
    TConversionSettings s = conversionDefaults(f.st());
    s.fixedFormat = false;
    s.selection = TFloatRect{50.4, 10, 190.6, 80}; // 140 x 70 after rounding
    s.cells = 70;
    s.brightness = 10;
    const TConversion c = runConversion(pic, s, f.st());
    EXPECT_EQ(c.preAdjustmentsBitmap.size(), QSize(140, 70));
    EXPECT_EQ(c.preAdjustmentsBitmap.pixel(0, 0), qRgb(255, 0, 0)); // from picture column 50
    // Crop column 50 is picture column 100, the first blue one.
    EXPECT_EQ(c.preAdjustmentsBitmap.pixel(50, 0), qRgb(0, 0, 255));
    // Brightness 10 lifts green and blue from 0 to 10, while red stays at 255.
    EXPECT_EQ(c.ImageAdjustment.pixel(0, 0), qRgb(255, 10, 10));
    // 70 cells along the 140-pixel side of the 140 x 70 crop give 70 x 35 cells.
    EXPECT_EQ(c.ImageResized.size(), QSize(70, 35));
    EXPECT_EQ(c.ImageFinal.width(), 70);
    EXPECT_EQ(c.ImageFinal.height(), 35);
    // Fixed format: the planned size sets the cells and the centred crop.
    TConversionSettings fixed = conversionDefaults(f.st());
    fixed.designSizeX = 60;
    fixed.designSizeY = 60;
    fixed.gridTenths = 20;
    const TConversion square = runConversion(pic, fixed, f.st());
    // A 60 x 60 design asks for a square, so the 200 x 100 picture is cropped to its centred 100 x
    // 100 part.
    EXPECT_EQ(square.SelectionRect, (TFloatRect{50, 0, 150, 100}));
    // 30 cells per side match the design size of 60 on a grid of 2.0, set by gridTenths 20.
    EXPECT_EQ(square.ImageResized.size(), QSize(30, 30));
}

TEST(ConvFinish, ResultBecomesTheChartWithPaletteSymbolsUsageAndGhost)
{
    TWorkspaceFixture f;
    // Picture colours taken from the test palette, so that at scale 1 every
    // cell keeps its colour.
    const TPalette palette = f.st().ColorPalettes.at(QStringLiteral("Test v1"));
    std::vector<TColorKey> paletteKeys = palette.keys();
    std::vector<TColorKey> cells;
    for (int i = 0; i < 12 * 7; ++i)
        cells.push_back(paletteKeys[size_t((i * 7 + i / 12) % 5)]);
    const QImage pic = pictureOf(12, 7, cells);
    TConversionSettings s = conversionDefaults(f.st());
    s.fixedFormat = false;
    s.cells = 12;
    s.gridTenths = 25;
    const TConversion c = runConversion(pic, s, f.st());
    const QString picturePath = f.path(QStringLiteral("photos/holiday.jpeg"));
    // The returned count is 0 here, as every used colour gets a symbol from the test symbol set.
    const int missing = createPatternFromConversion(*f.ws, c, s.gridTenths, s.symbols, picturePath);
    EXPECT_EQ(missing, 0);

    TStitch& st = f.st();
    TPattern& p = f.pattern();
    ASSERT_EQ(p.width(), 12);
    ASSERT_EQ(p.height(), 7);
    EXPECT_EQ(p.FinalBitmap.values(), std::vector<TCellValue>(cells.begin(), cells.end()));
    // The chart picture is two pixels per cell, 24 wide for 12 cells; its last pixel (23, 13)
    // shows an empty cell on the background colour.
    EXPECT_EQ(p.QBitmap.width(), 24);
    EXPECT_EQ(p.QBitmap.pixel(23, 13), emptyCellOf(st.BackGroundColor));
    EXPECT_EQ(st.colorsname(), QStringLiteral("Test v1"));
    // The chart takes the whole palette, while usedColors counts only the 5 colours that occur.
    EXPECT_EQ(st.Colors.size(), palette.size()); // every palette colour, used or not
    EXPECT_EQ(st.chars->CharsName(), QStringLiteral("Test Symbols"));
    EXPECT_EQ(st.usedColors(), 5);
    EXPECT_EQ(st.drawcolor(), cells[0]);
    EXPECT_EQ(st.fileMode, fmConvert);
    EXPECT_FALSE(st.fileSaved());
    EXPECT_FALSE(st.FileNameAssigned);
    // The file name takes the picture's folder and base name with the .tsdp extension, while
    // FileNameAssigned stays false.
    EXPECT_EQ(st.filename(), f.path(QStringLiteral("photos/holiday.tsdp")));
    EXPECT_DOUBLE_EQ(st.designGrid, 2.5);
    EXPECT_EQ(p.GhostBitmap(), c.ImageAdjustment);
    std::set<TColorKey> counted;
    for (const auto& [key, info] : st.Colors)
        if (info.colorCount > 0)
            counted.insert(key);
    EXPECT_EQ(counted, std::set<TColorKey>(cells.begin(), cells.end()));
    expectUsageMatchesRecount(*f.ws);

    // Saving writes the ghost picture beside the chart; opening brings it back.
    const QString chart = f.path(QStringLiteral("holiday.tsdp"));
    SaveTSD(st, p, chart);
    // The ghost picture is saved as a PNG with the chart's base name beside it.
    EXPECT_EQ(QImage(f.path(QStringLiteral("holiday.png"))).convertToFormat(QImage::Format_RGB32), c.ImageAdjustment);
    OpenFile(*f.ws, chart);
    EXPECT_EQ(f.pattern().GhostBitmap(), c.ImageAdjustment);
    EXPECT_EQ(f.pattern().FinalBitmap.values(), std::vector<TCellValue>(cells.begin(), cells.end()));

    // A new empty chart drops the ghost picture.
    f.newChart();
    EXPECT_TRUE(f.pattern().GhostBitmap().isNull());
}

TEST(ConvFinish, ShippedPaletteAndSymbolSetsCountCellsWithoutSymbol)
{
    // The shipped DMC palette with its 505 colours, symbols by palette position:
    // the small symbol set has too few symbols for colours far down the palette.
    TInstalledWorkspace w;
    TStitch& st = *w.ws->Stitch;
    const QString dmc = QStringLiteral("DMC Mouliné Stranded Cotton v6.2");
    ASSERT_TRUE(st.ColorPalettes.contains(dmc));
    const std::vector<TColorKey> keys = st.ColorPalettes.at(dmc).keys();
    // Index 480 lies far down the palette, index 3 near its start.
    const TColorKey early = keys[3], late = keys[480];
    const QImage pic = runsOf({{early, 6}, {late, 4}});
    TConversionSettings s = conversionDefaults(st);
    s.fixedFormat = false;
    s.cells = 10;
    s.palette = dmc;
    s.symbols = QStringLiteral("Standard Symbole");
    const TConversion small = runConversion(pic, s, st);
    EXPECT_EQ(small.ImageFinal.values(),
              (std::vector<TCellValue>{early, early, early, early, early, early, late, late, late, late}));
    // A positive count means some cells, those of the late colour, get no symbol from the small
    // set.
    EXPECT_GT(createPatternFromConversion(*w.ws, small, s.gridTenths, s.symbols, QString()), 0);
    EXPECT_EQ(w.ws->Stitch->chars->CharsName(), QStringLiteral("Standard Symbole"));

    s.symbols = QStringLiteral("Standard Art Symbole");
    const TConversion art = runConversion(pic, s, *w.ws->Stitch);
    EXPECT_EQ(createPatternFromConversion(*w.ws, art, s.gridTenths, s.symbols, QString()), 0);
    EXPECT_EQ(w.ws->Stitch->usedColors(), 2);
    // The symbol id equals the palette position, 480 for the late colour.
    EXPECT_EQ(w.ws->Stitch->Colors.at(late).charID, 480);
}

TEST(ConvPipeline, ACropInsideOnePixelUsesThatPixel)
{
    // A crop inside one pixel uses that pixel: 5.1 to 5.9 gives column 5, one wide.
    EXPECT_EQ(toRect(TFloatRect{5.1, 2, 5.9, 9.5}), QRect(5, 2, 1, 7));
    EXPECT_EQ(toRect(TFloatRect{5.1, 2.2, 5.9, 2.7}), QRect(5, 2, 1, 1));
    // A crop of zero width gives an empty rectangle.
    EXPECT_TRUE(toRect(TFloatRect{5, 2, 5, 9}).isEmpty());

    TWorkspaceFixture f;
    // Column 5 red, the rest blue.
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 255));
    QPainter(&pic).fillRect(5, 0, 1, 20, QColor(255, 0, 0));
    TConversionSettings s = conversionDefaults(f.st());
    s.fixedFormat = false;
    // An expected size with zero width marks a crop that runConversion must refuse.
    const struct {
        TFloatRect crop;
        QSize size;
    } cases[] = {
        {{5.1, 5, 5.9, 9}, {1, 4}},     // rounds to one pixel: the one it lies in
        {{5.25, 0, 5.75, 20}, {0, 20}}, // half a pixel rounds to none: refused
    };
    for (const auto& c : cases) {
        s.selection = c.crop;
        // Empty expected sizes are checked for the throw only, as there is no picture whose pixels
        // could be compared.
        if (c.size.isEmpty()) {
            EXPECT_THROW(runConversion(pic, s, f.st()), ETessaroError);
            continue;
        }
        // Every row of the single-column result must be red, proving the crop took column 5 and
        // not a neighbour.
        const TConversion conv = runConversion(pic, s, f.st());
        ASSERT_EQ(conv.preAdjustmentsBitmap.size(), c.size);
        for (int y = 0; y < c.size.height(); ++y)
            EXPECT_EQ(conv.preAdjustmentsBitmap.pixel(0, y), qRgb(255, 0, 0)) << y;
    }
}
