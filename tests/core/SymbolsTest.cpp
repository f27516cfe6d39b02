/*
 * Checks how colours get chart symbols and how the colour list is built, sorted and drawn. Symbols
 * are taken from and returned to the TCharacters held by TStitch, which keeps a taken mark per
 * symbol index and a used mark per colour; colours store the index in charID, with -1 for none.
 * CalcColorUsage and CreateColorSymbols build arrColorSymbol rows from painted cells or from the
 * whole table, and arrColorsSort orders them by the method set on the pattern. Further tests cover
 * running out of symbols, switching symbol sets, font registration, symbol drawing and cached
 * symbol images.
 */
#include "core/ColorList.h"
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/SymbolDrawing.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A fixture whose symbol mapping is set before start-up.
struct Mapped {
    // Built before the constructor body runs, so the workspace has already started once with the
    // default mapping.
    TWorkspaceFixture f;
    explicit Mapped(TCharMapping mode)
    {
        TRegistry r(*f.store);
        // Opened without creating: the key exists because the fixture's start-up wrote it.
        r.OpenKey(f.ws->g.RegGeneral, false);
        r.WriteInteger(QStringLiteral("CharMapping"), mode);
        // Closed before startUp reads the same key again, now with the chosen mapping.
        r.CloseKey();
        f.ws->startUp(false);
    }
};

// Smallest rectangle covering every pixel that has alpha and is not the pure blue background
// colour; empty if there is none.
QRect inkBounds(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) && (img.pixel(x, y) & 0xFFFFFF) != 0x0000FF)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// In dynamic mode takes hand out indices in turn: a, b, c get 0, 1, 2; releasing b frees 1, and d
// then receives 1.
TEST(Symbols, DynamicSymbolsAreTakenAndFreedStepByStep)
{
    Mapped m(cmDynamic);
    TStitch& st = m.f.st();
    TPattern& p = m.f.pattern();
    const TColorKey a = colorByOrder(st, 0), b = colorByOrder(st, 1), c = colorByOrder(st, 2), d = colorByOrder(st, 3);
    for (TColorKey k : {a, b, c})
        takeSymbol(st, p, k);
    EXPECT_EQ(st.Colors.at(a).charID, 0);
    EXPECT_EQ(st.Colors.at(b).charID, 1);
    EXPECT_EQ(st.Colors.at(c).charID, 2);
    EXPECT_EQ(st.usedColors(), 3);
    releaseSymbol(st, p, b);
    EXPECT_EQ(st.Colors.at(b).charID, -1);
    EXPECT_FALSE(st.chars->isTaken(1));
    takeSymbol(st, p, d);
    EXPECT_EQ(st.Colors.at(d).charID, 1); // the freed symbol is handed out again
    EXPECT_EQ(st.usedColors(), 3);
    EXPECT_TRUE(st.chars->isUsed(d));
    EXPECT_FALSE(st.chars->isUsed(b));
}

TEST(Symbols, RunningOutOfSymbols)
{
    {
        // By list position: the 25th colour needs the 25th symbol of a 20-symbol set.
        TWorkspaceFixture f;
        TStitch& st = f.st();
        // A 20-symbol set; presetting charID 24 asks for a symbol past its end.
        st.chars = std::make_unique<TCharacters>(QString(20, QChar('x')));
        st.Colors.at(colorByOrder(st, 19)).charID = 24;
        try {
            takeSymbol(st, f.pattern(), colorByOrder(st, 19));
            FAIL();
        } catch (const ESymbolsNotEnought& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Application can not keep working")));
            // The message spans three lines.
            EXPECT_EQ(e.message().count(QLatin1Char('\n')), 2);
        }
    }
    // Dynamic: the 21st distinct colour finds no symbol left.
    Mapped m(cmDynamic);
    TStitch& st = m.f.st();
    // Only three symbols, so the fourth distinct colour has none left.
    st.chars = std::make_unique<TCharacters>(QString(3, QChar('x')));
    for (int i = 0; i < 3; ++i)
        takeSymbol(st, m.f.pattern(), colorByOrder(st, i));
    try {
        takeSymbol(st, m.f.pattern(), colorByOrder(st, 3));
        FAIL();
    } catch (const ESymbolsNotEnought& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("More colors can not be added to the design!")));
        EXPECT_TRUE(
            e.message().endsWith(QStringLiteral("You can change symbols/palette in the \"Tools->Design Settings...")));
    }
}

TEST(Symbols, ColourListChoiceAndSortMethods)
{
    TWorkspaceFixture f;
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    // Identifiers chosen so that the four orders differ.
    const struct {
        int order;
        const char* id;
        const char* name;
        int cells;
    } colours[] = {{0, "310", "black", 1}, {1, "B5200", "White", 3}, {2, "2", "Apple", 3}, {3, "10", "apple", 2}};
    for (const auto& c : colours) {
        TColorInfo& info = st.Colors.at(colorByOrder(st, c.order));
        info.colorID = QString::fromLatin1(c.id);
        info.colorName = QString::fromLatin1(c.name);
        for (int i = 0; i < c.cells; ++i)
            p.FinalBitmap.setPixel(i, c.order, colorByOrder(st, c.order));
    }
    p.showAllColors = false;
    CalcColorUsage(st, p);
    // With showAllColors off, one row per painted colour.
    ASSERT_EQ(p.arrColorSymbol.size(), 4u);

    // Lists the colour identifiers of the rows in their current order.
    auto order = [&] {
        QStringList ids;
        for (const TColorSymbols& r : p.arrColorSymbol)
            ids << st.Colors.at(r.Color).colorID;
        return ids;
    };
    const struct {
        TSortMethod method;
        QStringList ids;
    } cases[] = {
        {smPalette, {"310", "B5200", "2", "10"}},
        {smName, {"2", "B5200", "10", "310"}},  // "Apple" < "White" < "apple" < "black"
        {smCount, {"B5200", "2", "10", "310"}}, // 3, 3 (palette order), 2, 1
    };
    for (const auto& c : cases) {
        p.arrColorsSortMethod = c.method;
        arrColorsSort(st, p);
        EXPECT_EQ(order(), c.ids) << c.method;
    }
    // By number: numbers numerically, text by text for that pair.
    EXPECT_TRUE(
        colorGoesBefore(smNumber, st.Colors.at(colorByOrder(st, 2)), st.Colors.at(colorByOrder(st, 3)))); // 2 < 10
    EXPECT_TRUE(
        colorGoesBefore(smNumber, st.Colors.at(colorByOrder(st, 3)), st.Colors.at(colorByOrder(st, 0)))); // 10 < 310
    EXPECT_TRUE(colorGoesBefore(smNumber, st.Colors.at(colorByOrder(st, 0)),
                                st.Colors.at(colorByOrder(st, 1)))); // "310" < "B5200"

    // All colours: every colour of the table has a row, used or not.
    p.showAllColors = true;
    // Builds a row for every colour of the table, painted or not.
    CreateColorSymbols(st, p);
    EXPECT_EQ(p.arrColorSymbol.size(), st.Colors.size());
    // Starting over goes back to palette order.
    p.arrColorsSortMethod = smName;
    // Resetting the GUI also resets the sort method to palette order.
    f.ws->ResetGUI();
    EXPECT_EQ(p.arrColorsSortMethod, smPalette);
}

TEST(Symbols, ChangingTheSymbolSetKeepsNumbersAndTakenMarks)
{
    TWorkspaceFixture f;
    TStitch& st = f.st();
    st.Characters().add(QStringLiteral("Other"), makeSymbolSet(QStringLiteral("Other"), 50));
    st.Characters().at(QStringLiteral("Other")).characters = QString(50, QChar('#'));
    f.pattern().FinalBitmap.setPixel(0, 0, colorByOrder(st, 4));
    CalcColorUsage(st, f.pattern());
    // Switching sets keeps each colour's charID and moves the taken marks to the new set; the row
    // symbol comes from the new set.
    changeCharacters(st, f.pattern(), QStringLiteral("Other"));
    EXPECT_EQ(st.chars->count(), 50);
    EXPECT_EQ(st.chars->CharsName(), QStringLiteral("Other"));
    EXPECT_EQ(st.Colors.at(colorByOrder(st, 4)).charID, 4);
    EXPECT_TRUE(st.chars->isTaken(4));
    EXPECT_FALSE(st.chars->isTaken(45));
    for (const TColorSymbols& r : f.pattern().arrColorSymbol) {
        if (r.Color == colorByOrder(st, 4)) {
            EXPECT_EQ(r.Symbol, u'#');
        }
    }
    // An unknown set name is a file error.
    EXPECT_THROW(changeCharacters(st, f.pattern(), QStringLiteral("Missing")), EFileError);
}

TEST(Symbols, FontsRegisterAndSymbolsAreDrawnCentred)
{
    // Registers the symbol font so the family can be found by name.
    ASSERT_TRUE(InstallFont());
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("BrenlowArtSymbols200")));

    TFontSettings fs;
    fs.FontName = QStringLiteral("BrenlowArtSymbols200");
    // A 6-pixel cell still gets an 8-pixel font; bigger cells h - 2.
    QImage img(60, 60, QImage::Format_ARGB32);
    img.fill(0xFF0000FF);
    QPainter p(&img);
    DrawSymbol(p, 1, 1, 20, 20, makeColorKey(250, 250, 250), QStringLiteral("A"), fs);
    // A 20-pixel cell gets 20 - 2 = 18; a 6-pixel cell would get 4, raised to the 8-pixel minimum.
    EXPECT_EQ(p.font().pixelSize(), 18);
    DrawSymbol(p, 0, 0, 6, 6, makeColorKey(250, 250, 250), QStringLiteral("A"), fs);
    EXPECT_EQ(p.font().pixelSize(), 8);
    p.end();

    // The symbol lies within its cell, roughly centred, and is never anti-aliased.
    QImage cell = img.copy(20, 20, 20, 20);
    const QRect ink = inkBounds(cell);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 10, 3);
    EXPECT_NEAR(ink.center().y(), 10, 4);
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb c = cell.pixel(x, y);
            // Each pixel is either the untouched background or one single ink colour, so no edge
            // is blended.
            EXPECT_TRUE(c == 0xFF0000FF || (c & 0xFFFFFF) == 0x020000) << std::hex << c;
        }

    // The largest size at which a text fits.
    QImage canvas(10, 10, QImage::Format_ARGB32);
    QPainter q(&canvas);
    // Shrinks the painter font from 16 until the text's width fits within 60 pixels, leaving that
    // font set on the painter.
    const int size = FindFontHeight(q, QStringLiteral("A long colour name"), 60, 20, 16);
    EXPECT_LT(size, 16);
    EXPECT_LE(QFontMetrics(q.font()).horizontalAdvance(QStringLiteral("A long colour name")), 60);
}

TEST(Symbols, CachedImagesOnlyForUsedColours)
{
    ASSERT_TRUE(InstallFont());
    TWorkspaceFixture f;
    TStitch& st = f.st();
    const TColorKey used = colorByOrder(st, 0), unused = colorByOrder(st, 1);
    f.pattern().FinalBitmap.setPixel(0, 0, used);
    CalcColorUsage(st, f.pattern());
    // Images exist only for colours in use and for sizes 4 to 11; size 9 gives a 17-pixel-high
    // image.
    const QImage img = st.chars->CharToBitmap(used, 9, st.Colors);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.height(), 17);
    EXPECT_TRUE(st.chars->CharToBitmap(unused, 9, st.Colors).isNull());
    EXPECT_TRUE(st.chars->CharToBitmap(used, 12, st.Colors).isNull()); // sizes 4 to 11 only
}
