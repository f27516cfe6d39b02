/*
 * Tests the CMYK adjustment table of a `TStitch`. `cmykRows` turns the chart's colours into
 * display rows, and `applyNewCMYK` parses typed text into an adjustment in `st.CMYK` or removes
 * it. `saveCMYK` and `loadCMYK` write and read that table in the palettes folder. The fixture
 * gives every test the same three colours, whose order values sort the rows as grey (3), brown
 * (5), red (7). The tests therefore use `rows[0]` for grey, `rows[1]` for brown and `rows[2]` for
 * red.
 */
#include "colours/CMYKColors.h"
#include "core/Characters.h"
#include "core/ColorMath.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "files/IniFile.h"
#include "files/PaletteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// Three colours entered in another order than their order values, with
// symbols 'C', (none) and 'A'.
struct CMYKColors : ::testing::Test {
    QTemporaryDir dir;
    TStitch st;
    const TColorKey red = makeColorKey(255, 0, 0);
    const TColorKey grey = makeColorKey(51, 51, 51);
    const TColorKey brown = makeColorKey(128, 64, 0);

    CMYKColors()
    {
        // The trailing slash lets file names be appended directly, so `cmykFileName` yields the
        // same paths as `dir.filePath`.
        st.PalettesPath = dir.path() + QLatin1Char('/');
        // The expected rows show `charID` 0 giving 'A', 2 giving 'C', and -1 giving no symbol (0).
        st.chars = std::make_unique<TCharacters>(QStringLiteral("ABC"));
        add(red, QStringLiteral("Red"), 7, 2);
        add(grey, QStringLiteral("Grey"), 3, -1);
        add(brown, QStringLiteral("Brown"), 5, 0);
    }
    void add(TColorKey color, const QString& name, int order, int charID)
    {
        TColorInfo info;
        info.colorName = name;
        info.orderID = order;
        info.charID = charID;
        st.Colors.add(color, info);
    }
    // A missing file reads as empty, so an absent table fails the comparison instead of the
    // helper.
    QByteArray read(const QString& name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

} // namespace

// One row per colour by order value, with its screen value, its inks and, for
// a colour with an adjustment, that adjustment and the colour it prints in.
TEST_F(CMYKColors, RowsByOrderWithTheirAdjustments)
{
    // Only red gets an adjustment, to pure black.
    st.CMYK.add(Color32(red), makeCMYK(0, 0, 0, 100));
    const std::vector<TCMYKColor> rows = cmykRows(st);
    ASSERT_EQ(rows.size(), 3u);
    // The screen values agree with the usual RGB-to-CMYK formula. For brown, K = 1 - 128/255,
    // about 50; M = (128 - 64)/128 = 50; Y = 100. Grey's 51/255 gives K 80. Rows without an
    // adjustment leave both new fields empty.
    const struct {
        TColorKey color;
        char16_t symbol;
        const char* name;
        int id;
        const char* rgb;
        const char* cmyk;
        const char* newRgb;
        const char* newCmyk;
    } expected[] = {
        {grey, 0, "Grey", 3, "#333333", "0,0,0,80", "", ""},
        {brown, u'A', "Brown", 5, "#804000", "0,50,100,50", "", ""},
        {red, u'C', "Red", 7, "#FF0000", "0,100,100,0", "#000000", "0,0,0,100"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Color, expected[i].color);
        EXPECT_EQ(int(rows[i].Symbol), int(expected[i].symbol));
        EXPECT_EQ(rows[i].Name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(rows[i].ID, expected[i].id);
        EXPECT_EQ(rows[i].RGBColor, QString::fromLatin1(expected[i].rgb));
        EXPECT_EQ(rows[i].CMYKColor, QString::fromLatin1(expected[i].cmyk));
        EXPECT_EQ(rows[i].NewRGBColor, QString::fromLatin1(expected[i].newRgb));
        EXPECT_EQ(rows[i].NewCMYKColor, QString::fromLatin1(expected[i].newCmyk));
    }
}

// Four whole numbers 0..100 store the adjustment; anything else removes it.
// Another colour's adjustment is never touched.
TEST_F(CMYKColors, TypedValueStoresOrRemovesTheAdjustment)
{
    // Spaces around values are accepted and dropped from the shown text. Pure cyan, 100,0,0,0,
    // prints as #00FFFF because red becomes 255 * (1 - 1) = 0. Refused are three or five fields,
    // 101, -1, letters, decimals, an empty field and empty text.
    const struct {
        const char* text;
        bool stored;
        uint8_t c, m, y, k;
        const char* shown;
        const char* printed;
    } cases[] = {
        {"0,0,0,100", true, 0, 0, 0, 100, "0,0,0,100", "#000000"},
        {" 10, 20 ,30,40 ", true, 10, 20, 30, 40, "10,20,30,40", "#8A7A6B"},
        {"100,0,0,0", true, 100, 0, 0, 0, "100,0,0,0", "#00FFFF"},
        {"0,0,0", false, 0, 0, 0, 0, "", ""},
        {"0,0,0,101", false, 0, 0, 0, 0, "", ""},
        {"0,0,-1,0", false, 0, 0, 0, 0, "", ""},
        {"0,0,0,0,0", false, 0, 0, 0, 0, "", ""},
        {"a,0,0,0", false, 0, 0, 0, 0, "", ""},
        {"1.5,0,0,0", false, 0, 0, 0, 0, "", ""},
        {"0,,0,0", false, 0, 0, 0, 0, "", ""},
        {"", false, 0, 0, 0, 0, "", ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        // Each case starts with red already adjusted, so a refused text is seen removing that
        // stored entry, not just failing to add one.
        st.CMYK.clear();
        st.CMYK.add(Color32(grey), makeCMYK(1, 2, 3, 4));
        st.CMYK.add(Color32(red), makeCMYK(5, 6, 7, 8));
        std::vector<TCMYKColor> rows = cmykRows(st);
        TCMYKColor& redRow = rows[2];
        ASSERT_EQ(redRow.Color, red);

        EXPECT_EQ(applyNewCMYK(st, redRow, QString::fromLatin1(t.text)), t.stored);
        EXPECT_EQ(redRow.NewCMYKColor, QString::fromLatin1(t.shown));
        EXPECT_EQ(redRow.NewRGBColor, QString::fromLatin1(t.printed));
        const TCMYK* stored = st.CMYK.find(Color32(red));
        ASSERT_EQ(stored != nullptr, t.stored);
        if (stored) {
            EXPECT_EQ(std::vector<int>({stored->C, stored->M, stored->Y, stored->K}),
                      std::vector<int>({t.c, t.m, t.y, t.k}));
            // The stored print colour must equal what `makeCMYK` computes for the same inks.
            EXPECT_EQ(stored->RGBColor, makeCMYK(t.c, t.m, t.y, t.k).RGBColor);
        }
        // Grey's 1,2,3,4 adjustment must survive every case.
        ASSERT_NE(st.CMYK.find(Color32(grey)), nullptr);
        EXPECT_EQ(st.CMYK.find(Color32(grey))->K, 4);
    }
    // The black of the first case prints as black.
    TCMYKColor row = cmykRows(st)[1];
    ASSERT_TRUE(applyNewCMYK(st, row, QStringLiteral("0,0,0,100")));
    EXPECT_EQ(st.CMYK.at(Color32(brown)).RGBColor, TColorKey(0));
}

// Two adjustments: [main] count=2, [color1] and [color2] in table order, and
// nothing of the old file beyond them; reading gives the table back.
TEST_F(CMYKColors, FileHoldsExactlyTheTableAndReadsBack)
{
    // A stale file with a higher count, a section `color3` and an unknown section; the save must
    // replace it whole.
    put(QStringLiteral("cmyk.ini"), "[main]\r\ncount=3\r\n[color3]\r\nrgb=$010203\r\nKValue=5\r\n[other]\r\nx=1\r\n");
    std::vector<TCMYKColor> rows = cmykRows(st);
    ASSERT_TRUE(applyNewCMYK(st, rows[2], QStringLiteral("0,0,0,100")));   // red
    ASSERT_TRUE(applyNewCMYK(st, rows[0], QStringLiteral("10,20,30,40"))); // grey
    saveCMYK(st);

    // Red comes before grey in the file: the order the adjustments were added, not the row order.
    // Lines end in CRLF, each section is followed by a blank line, and colours are written as
    // "$RRGGBB".
    EXPECT_EQ(read(QStringLiteral("cmyk.ini")),
              QByteArray("[main]\r\ncount=2\r\n\r\n"
                         "[color1]\r\nrgb=$FF0000\r\nCValue=0\r\nMValue=0\r\nYValue=0\r\nKValue=100\r\n\r\n"
                         "[color2]\r\nrgb=$333333\r\nCValue=10\r\nMValue=20\r\nYValue=30\r\nKValue=40\r\n\r\n"));

    TStitch again;
    again.PalettesPath = st.PalettesPath;
    loadCMYK(again);
    // Keys must come back in the same order as well as the same set.
    ASSERT_EQ(again.CMYK.keys(), st.CMYK.keys());
    for (const auto& [key, c] : st.CMYK) {
        const TCMYK& back = again.CMYK.at(key);
        EXPECT_EQ(std::vector<int>({back.C, back.M, back.Y, back.K, int(back.RGBColor.value())}),
                  std::vector<int>({c.C, c.M, c.Y, c.K, int(c.RGBColor.value())}));
    }

    // Removing every adjustment leaves a table of none.
    for (TCMYKColor& r : rows)
        applyNewCMYK(st, r, QString());
    saveCMYK(st);
    loadCMYK(again);
    EXPECT_TRUE(again.CMYK.empty());
    EXPECT_EQ(read(QStringLiteral("cmyk.ini")), QByteArray("[main]\r\ncount=0\r\n\r\n"));
}

// The table is written as "cmyk.ini"; a table an older installation keeps as
// "CMYK.ini" is still read, and once "cmyk.ini" is written, that one counts.
TEST_F(CMYKColors, FileNameInEitherCase)
{
    // This file holds only `rgb` and `KValue`. The row below shows "0,0,0,100", so missing C, M
    // and Y values read as 0.
    put(QStringLiteral("CMYK.ini"), "[main]\r\ncount=1\r\n[color1]\r\nrgb=$FF0000\r\nKValue=100\r\n");
    EXPECT_EQ(cmykFileName(st.PalettesPath), dir.filePath(QStringLiteral("CMYK.ini")));
    loadCMYK(st);
    ASSERT_EQ(st.CMYK.size(), 1u);
    EXPECT_EQ(st.CMYK.at(Color32(red)).K, 100);

    std::vector<TCMYKColor> rows = cmykRows(st);
    EXPECT_EQ(rows[2].NewCMYKColor, QStringLiteral("0,0,0,100"));
    applyNewCMYK(st, rows[1], QStringLiteral("1,2,3,4")); // brown
    // After saving, the lower-case name is the one `cmykFileName` returns, and reading it gives
    // red and brown in that order.
    saveCMYK(st);
    EXPECT_EQ(cmykFileName(st.PalettesPath), dir.filePath(QStringLiteral("cmyk.ini")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("cmyk.ini"))));
    TStitch again;
    again.PalettesPath = st.PalettesPath;
    loadCMYK(again);
    EXPECT_EQ(again.CMYK.keys(), (std::vector<TColor32>{Color32(red), Color32(brown)}));
}
