/*
 * Checks that text is rendered as a picture holding only the text colour and white, and that
 * textCells turns the same text into a layer of equal size holding only the thread colour and the
 * empty value. The font helper takes the family of the platform's general system font, so the
 * tests need no particular typeface installed. Empty text gives a null picture and an empty layer.
 */
#include "core/SymbolDrawing.h"
#include "extras/TextRendering.h"

#include <QFontDatabase>
#include <QSet>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

TTextFont sans(int points = 10)
{
    TTextFont f;
    f.family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    f.points = points;
    return f;
}

int64_t cellsOf(const TLayer& layer, TCellValue v)
{
    return std::count(layer.values().begin(), layer.values().end(), v);
}

} // namespace

// Without smoothing the rendering holds the text colour and white only, and as
// cells the letters in the thread colour with everything else empty.
TEST(TextRendering, TwoColoursAndLettersAsCells)
{
    const TColorKey red = makeColorKey(200, 20, 20);
    // Each point size is run in both weights; SCOPED_TRACE names the size of a failing pass.
    for (int points : {8, 10, 24})
        for (bool bold : {false, true}) {
            SCOPED_TRACE(points);
            TTextFont font = sans(points);
            font.bold = bold;
            const QImage picture = renderText(QStringLiteral("Tessaro 42"), font, red);
            ASSERT_FALSE(picture.isNull());
            QSet<QRgb> colours;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    colours.insert(picture.pixel(x, y));
            EXPECT_EQ(colours, (QSet<QRgb>{qRgb(200, 20, 20), qRgb(255, 255, 255)}));

            const TColor32 empty(0x00FFFFFFu);
            const TLayer cells = textCells(QStringLiteral("Tessaro 42"), font, red, empty);
            EXPECT_EQ(cells.width(), picture.width());
            EXPECT_EQ(cells.height(), picture.height());
            const int64_t ink = cellsOf(cells, red);
            EXPECT_GT(ink, 0);
            // Ink cells plus empty cells must equal the whole cell count, so no third value
            // appears anywhere in the layer.
            EXPECT_EQ(ink + cellsOf(cells, TCellValue::emptyCell(empty)), int64_t(cells.values().size()));
        }
    // Larger type, larger picture.
    EXPECT_GT(renderText(QStringLiteral("A"), sans(36), TColorKey(0)).height(),
              renderText(QStringLiteral("A"), sans(10), TColorKey(0)).height());
}

TEST(TextRendering, EmptyTextAndWhiteThread)
{
    EXPECT_TRUE(renderText(QString(), sans(), TColorKey(0)).isNull());
    EXPECT_TRUE(textCells(QString(), sans(), TColorKey(0), TColor32(0xFFFFFFFFu)).isEmpty());
    // A white thread still gets its letters.
    const TColorKey white = makeColorKey(255, 255, 255);
    // A white thread must still give ink cells, so white letters are not lost against the white
    // background of the rendering.
    const TLayer cells = textCells(QStringLiteral("Hi"), sans(), white, TColor32(0xFF000000u));
    EXPECT_GT(cellsOf(cells, white), 0);
}
