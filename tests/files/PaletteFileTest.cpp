/*
 * Tests reading palette (.ctb) files: splitting lines into fields, turning lines into colours with
 * order and symbol numbers, collecting warnings, and reporting errors by line. It also covers
 * in-place upgrades of older files by ConvertPalette, loading a whole folder with
 * LoadColorPalettes, round trips through writePalette, and reading the CMYK table from CMYK.ini.
 * The PaletteFiles fixture provides a temporary folder, a TStitch to load into, and a warn
 * callback that collects every warning in order.
 */
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "files/IniFile.h"
#include "files/PaletteFile.h"
#include "files/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// The warn callback appends each warning to the warnings list, so tests can count and compare
// them.
struct PaletteFiles : ::testing::Test {
    QTemporaryDir dir;
    TStitch st;
    QStringList warnings;
    TWarn warn = [this](const QString& w) { warnings << w; };

    // Writes the bytes to the temporary folder and returns the full path, which the loaders then
    // take.
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

TEST(FieldSplitting, QuotesCommasAndBlanks)
{
    const struct {
        const char* line;
        QStringList fields;
    } cases[] = {
        {"\"Light Blue\", 3747, 200, 210, 230, 12", {"Light Blue", "3747", "200", "210", "230", "12"}},
        {"Light Blue, 3747, 200, 210, 230, 12", {"Light", "Blue", "3747", "200", "210", "230", "12"}},
        {"  a ,b,\tc  ", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"unterminated, still", {"unterminated, still"}},
        {"", {}},
    };
    // Unquoted text splits at blanks as well as commas, quotes keep both, a doubled quote inside
    // quotes gives one, an unterminated quote runs to the end, empty fields between commas are
    // kept, and an empty line gives no fields.
    for (const auto& c : cases)
        EXPECT_EQ(splitFields(QString::fromUtf8(c.line)), c.fields) << c.line;
}

TEST_F(PaletteFiles, LinesBecomeColoursByTheRules)
{
    // ";$N" carries the series name and ";$V" the version; together they form the palette key
    // "Series A v6.2".
    const QString path = write(QStringLiteral("a.ctb"),
                               ";$NSeries A\r\n"
                               ";$V6.2\r\n"
                               "\"Light Blue\", 3747, 200, 210, 230, 12\r\n" // six fields
                               "3750, 10, 20, 30, 7\r\n"                     // five: id is the name
                               "Light Blue, 3747, 200, 210, 230, 12\r\n"     // seven: repeats the previous
                               "\"Other\", 9, 200, 210, 230, 3\r\n"          // same colour as the first: skipped
                               "\"Bad\", 1, 300, 0, 0, 1\r\n"                // out of range
                               "\"Bad2\", 2, 0, 256, 0, 1\r\n"               // out of range, no second warning
                               "\"Last\", 4, 1, 2, 3, 40\r\n");
    EXPECT_EQ(loadPalette(st, path, warn), QStringLiteral("Series A v6.2"));
    const TPalette& p = st.ColorPalettes.at(QStringLiteral("Series A v6.2"));
    ASSERT_EQ(p.size(), 3u);
    // The key stores red in the low byte: 200, 210, 230 give 0xC8, 0xD2, 0xE6, read as 0x00E6D2C8.
    const TColorInfo& blue = p.at(TColorKey(0x00E6D2C8));
    EXPECT_EQ(blue.colorName, QStringLiteral("Light Blue"));
    EXPECT_EQ(blue.colorID, QStringLiteral("3747"));
    EXPECT_EQ(blue.orderID, 0);
    EXPECT_EQ(blue.charID, 0); // by list position
    const TColorInfo& five = p.at(makeColorKey(10, 20, 30));
    // With five fields there is no separate name, so the id serves as the name.
    EXPECT_EQ(five.colorName, QStringLiteral("3750"));
    EXPECT_EQ(five.orderID, 1);
    // The repeat and the duplicate used up positions 2 and 3; the bad lines none.
    EXPECT_EQ(p.at(makeColorKey(1, 2, 3)).orderID, 4);
    EXPECT_EQ(p.at(makeColorKey(1, 2, 3)).charID, 4);
    // All bad lines together produce one warning naming the file.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0],
              QStringLiteral("Palette ") + path + QStringLiteral(" has incorrect entries. Please fix or delete it!"));
    // The palette name is mapped to the file it came from.
    EXPECT_EQ(st.paletteFiles.at(QStringLiteral("Series A v6.2")), path);
}

TEST_F(PaletteFiles, SymbolNumbersFollowTheMappingMode)
{
    // The second line does not start with ";$V", so the key is just "S" with no version.
    const QByteArray content = ";$NS\r\nno version line\r\n\"A\", 1, 1, 1, 1, 9\r\n\"B\", 2, 2, 2, 2, 5\r\n";
    const struct {
        TCharMapping mode;
        int a, b;
    } cases[] = {{cmByCharList, 0, 1}, {cmDynamic, -1, -1}, {cmByPalette, 9, 5}};
    for (const auto& c : cases) {
        TStitch s;
        TSettingsStore store(dir.filePath(QStringLiteral("m%1.ini").arg(c.mode)));
        {
            // The settings are written in an inner scope, so the registry object is gone before
            // ReadGeneralSettings reads the store.
            TRegistry r(store);
            r.OpenKey(TAppGlobals().RegGeneral, true);
            r.WriteInteger(QStringLiteral("maxColors"), 10);
            r.WriteInteger(QStringLiteral("CharMapping"), c.mode);
        }
        TAppGlobals g;
        ASSERT_TRUE(s.ReadGeneralSettings(store, g));
        loadPalette(s, write(QStringLiteral("m.ctb"), content), warn);
        const TPalette& p = s.ColorPalettes.at(QStringLiteral("S")); // line 2 without ";$V" is ignored
        EXPECT_EQ(p.at(makeColorKey(1, 1, 1)).charID, c.a);
        EXPECT_EQ(p.at(makeColorKey(2, 2, 2)).charID, c.b);
    }
}

TEST_F(PaletteFiles, FirstFileOfANameWinsAndBadNumbersNameTheLine)
{
    loadPalette(st, write(QStringLiteral("1.ctb"), ";$NSame\r\n;$V6.2\r\n\"A\", 1, 1, 1, 1, 0\r\n"), warn);
    loadPalette(st,
                write(QStringLiteral("2.ctb"), ";$NSame\r\n;$V6.2\r\n\"B\", 2, 2, 2, 2, 0\r\n\"C\", 3, 3, 3, 3, 0\r\n"),
                warn);
    // "Same v6.2" keeps the one colour of the first file; the second file of that name is ignored.
    EXPECT_EQ(st.ColorPalettes.at(QStringLiteral("Same v6.2")).size(), 1u);

    const QString bad
        = write(QStringLiteral("bad.ctb"), ";$NBad\r\n;$V6.2\r\n\"A\", 1, 1, 1, 1, 0\r\n\"B\", 2, x2, 2, 2, 0\r\n");
    try {
        loadPalette(st, bad, warn);
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 4"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(bad));
    }
}

TEST_F(PaletteFiles, OldFilesAreUpgradedInPlace)
{
    const QString old = write(QStringLiteral("old.ctb"),
                              ";$NOld\r\n;$V6.1\r\n"
                              "\"First\", 10, 1, 2, 3, 3\r\n"
                              "11, 4, 5, 6\r\n"
                              "12 , 7, 8, 9\r\n"
                              "13,10,11,12\r\n"
                              "14, 13, 14, 15\r\n"
                              "\"Quoted\", 15, 1, 1, 1\r\n"
                              "Plain, 16, 2, 2, 2\r\n");
    // Returns true when it rewrites the file as version 6.2.
    ASSERT_TRUE(ConvertPalette(old));
    const QStringList lines = readWin1252Lines(old);
    EXPECT_EQ(lines[1], QStringLiteral(";$V6.2"));
    EXPECT_EQ(lines[2], QStringLiteral("\"First\", 10, 1, 2, 3, 3"));
    // A four-field line gains its id in quotes as the name, keeps its own text, and receives the
    // lowest symbol number not yet in use.
    EXPECT_EQ(lines[3], QStringLiteral("\"11\", 11, 4, 5, 6, 0"));
    EXPECT_EQ(lines[4], QStringLiteral("\"12\", 12 , 7, 8, 9, 1"));
    EXPECT_EQ(lines[5], QStringLiteral("\"13\", 13,10,11,12, 2"));
    EXPECT_EQ(lines[6], QStringLiteral("\"14\", 14, 13, 14, 15, 4")); // 3 is taken
    EXPECT_EQ(lines[7], QStringLiteral("\"Quoted\", 15, 1, 1, 1, 5"));
    EXPECT_EQ(lines[8], QStringLiteral("Plain, 16, 2, 2, 2")); // unquoted five parts stay
    // A file that is already at 6.2 is left alone and reported as not converted.
    EXPECT_FALSE(ConvertPalette(old));                         // already current

    const struct {
        const char* content;
    } untouched[] = {{";$NA\r\n;$V6.2\r\n11, 4, 5, 6\r\n"},
                     {";$NA\r\n;$v6.1\r\n11, 4, 5, 6\r\n"},
                     {";$NA\r\n;$Vbeta\r\n11, 4, 5, 6\r\n"},
                     {";$NA\r\n;$V6.0\r\n11, 4, 5\r\n"},
                     {";$NA\r\n;$V6.0\r\n1,2,3,4,5,6,7\r\n"}};
    // Files that are already current, have a lowercase "v" or a non-numeric version, or have too
    // few or too many fields stay byte for byte as they were.
    for (const auto& u : untouched) {
        const QString p = write(QStringLiteral("u.ctb"), u.content);
        EXPECT_FALSE(ConvertPalette(p)) << u.content;
        EXPECT_EQ(read(p), QByteArray(u.content));
    }
}

TEST_F(PaletteFiles, FolderLoadUpgradesThenLoadsAndWriterRoundTrips)
{
    st.PalettesPath = dir.path() + QLatin1Char('/');
    std::vector<TSimpleColorInfo> colours
        = {{makeColorKey(252, 251, 248), QStringLiteral("White"), QStringLiteral("BLANC"), 0, 0},
           {makeColorKey(1, 2, 3), QStringLiteral("310"), QStringLiteral("310"), 1, 1},
           {makeColorKey(9, 9, 9), QStringLiteral("Say \"grey\""), QStringLiteral("x"), 2, 2}};
    // The name contains a non-ASCII letter and a colour name contains quotes, so reading back
    // checks encoding and quoting.
    writePalette(dir.filePath(QStringLiteral("w.ctb")), QStringLiteral("Written é"), QStringLiteral("6.21"), colours);
    write(QStringLiteral("o.ctb"), ";$NOld\r\n;$V5\r\n11, 4, 5, 6\r\n");
    // The old version-5 file is upgraded first and then loaded, which is why it appears under "Old
    // v6.2".
    LoadColorPalettes(st, warn);
    ASSERT_EQ(st.ColorPalettes.size(), 2u);
    EXPECT_EQ(st.ColorPalettes.at(QStringLiteral("Old v6.2")).at(makeColorKey(4, 5, 6)).colorName,
              QStringLiteral("11"));
    const TPalette& w = st.ColorPalettes.at(QStringLiteral("Written é v6.21"));
    ASSERT_EQ(w.size(), 3u);
    for (const auto& c : colours) {
        EXPECT_EQ(w.at(c.color).colorName, c.colorName);
        EXPECT_EQ(w.at(c.color).colorID, c.colorID);
        EXPECT_EQ(w.at(c.color).orderID, c.orderID);
    }
}

TEST_F(PaletteFiles, CmykTable)
{
    st.PalettesPath = dir.path() + QLatin1Char('/');
    // Without a CMYK.ini the table simply stays empty; no error is raised.
    loadCMYK(st); // missing file: empty
    EXPECT_TRUE(st.CMYK.empty());
    // Section and key names differ in case (COLOR2, RGB) and are still read; colours are written
    // in hex after "$".
    write(QStringLiteral("CMYK.ini"),
          "[main]\r\ncount=2\r\n[color1]\r\nrgb=$FF8000\r\nCValue=0\r\nMValue=50\r\n"
          "YValue=100\r\nKValue=0\r\n[COLOR2]\r\nRGB=$000010\r\nKValue=100\r\n");
    loadCMYK(st);
    ASSERT_EQ(st.CMYK.size(), 2u);
    const TCMYK& orange = st.CMYK.at(TColor32(0xFFFF8000));
    EXPECT_EQ(orange.M, 50);
    EXPECT_EQ(orange.Y, 100);
    EXPECT_EQ(TColorKey(orange.RGBColor), makeColorKey(255, 128, 0));
    EXPECT_EQ(st.CMYK.at(TColor32(0xFF000010)).RGBColor, TColorKey(0));

    // Two sections giving the same RGB colour make the file fail with EFileError.
    write(QStringLiteral("CMYK.ini"), "[main]\r\ncount=2\r\n[color1]\r\nrgb=$FF8000\r\n[color2]\r\nrgb=$FF8000\r\n");
    EXPECT_THROW(loadCMYK(st), EFileError);
}
