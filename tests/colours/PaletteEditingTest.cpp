#include "colours/PaletteEditing.h"
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "files/PaletteFile.h"
#include "setup/UserInstall.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

TPaletteColor colour(const char* name, const char* number, uint8_t r, uint8_t g, uint8_t b, int symbol = 0)
{
    return {QString::fromUtf8(name), QString::fromLatin1(number), makeColorKey(r, g, b), symbol, 0};
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

// Name, then number, then RGB value are refused when another colour has them;
// the colour being edited is not compared with itself; a shared symbol is allowed.
TEST(PaletteClashes, NameNumberAndRgbInThatOrder)
{
    const std::vector<TPaletteColor> palette
        = {colour("Red", "1", 255, 0, 0, 0), colour("Green", "2", 0, 255, 0, 1), colour("Blue", "3", 0, 0, 255, 2)};
    const struct {
        TPaletteColor c;
        int skip;
        TPaletteClash expected;
    } cases[] = {
        {colour("Pink", "4", 255, 128, 128), -1, TPaletteClash::none},
        {colour("Green", "4", 1, 1, 1), -1, TPaletteClash::name},
        {colour("green", "4", 1, 1, 1), -1, TPaletteClash::none}, // names compare exactly
        {colour("Pink", "3", 1, 1, 1), -1, TPaletteClash::number},
        {colour("Pink", "4", 0, 255, 0), -1, TPaletteClash::rgb},
        {colour("Blue", "2", 0, 255, 0), -1, TPaletteClash::number}, // colour by colour: Green's number first
        {colour("Red", "1", 255, 0, 0), 0, TPaletteClash::none},     // editing: itself is skipped
        {colour("Red", "1", 0, 0, 255), 0, TPaletteClash::rgb},      // ... but not the others
        {colour("Pink", "4", 1, 1, 1, 2), -1, TPaletteClash::none},  // symbols may repeat
    };
    for (const auto& t : cases)
        EXPECT_EQ(findClash(palette, t.c, t.skip), t.expected) << t.c.name.toStdString() << " " << t.skip;
    EXPECT_EQ(clashMessage(TPaletteClash::name), QStringLiteral("A color with this name already exists"));
    EXPECT_EQ(clashMessage(TPaletteClash::number), QStringLiteral("A color with same number already exists"));
    EXPECT_EQ(clashMessage(TPaletteClash::rgb), QStringLiteral("A color with same RGB values already exists"));
    EXPECT_TRUE(symbolInUse(palette, 1));
    EXPECT_FALSE(symbolInUse(palette, 1, 1));
    EXPECT_FALSE(symbolInUse(palette, 7));
}

TEST(PaletteRgbText, DollarAndSixHexDigits)
{
    EXPECT_EQ(parseRGBText(QStringLiteral("$FF0000")), makeColorKey(255, 0, 0));
    EXPECT_EQ(parseRGBText(QStringLiteral("$00a0Ff")), makeColorKey(0, 0xA0, 0xFF));
    for (const char* bad : {"FF0000", "$FF000", "$FF00001", "$GG0000", "", "$"})
        EXPECT_FALSE(parseRGBText(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(rgbText(makeColorKey(0x12, 0xAB, 0x0F)), QStringLiteral("$12AB0F"));
}

// A block of size 30 averages 31 x 31 pixels (integer division); the circle
// only the pixels within its radius; the picture's edge clips the block.
TEST(PaletteColorPick, AveragesTheBlockUnderTheCursor)
{
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 0));
    // White left of x = 50: a block centred on x = 65 (columns 50..80) holds
    // none, one centred on x = 50 (columns 35..65) holds 15 white columns of 31.
    QPainter(&picture).fillRect(QRect(0, 0, 50, 100), Qt::white);
    const auto square = averageColor(picture, {65, 50}, 30, TPickShape::rectangle);
    ASSERT_TRUE(square);
    EXPECT_EQ(*square, makeColorKey(0, 0, 0));
    const auto half = averageColor(picture, {50, 50}, 30, TPickShape::rectangle);
    ASSERT_TRUE(half);
    EXPECT_EQ(*half, makeColorKey(255 * 15 / 31, 255 * 15 / 31, 255 * 15 / 31));

    // A single red pixel: 1 of 31 * 31 in the square; 1 of the circle's pixels.
    QImage dot(200, 200, QImage::Format_RGB32);
    dot.fill(Qt::black);
    dot.setPixel(100, 100, qRgb(255, 0, 0));
    const auto sq = averageColor(dot, {100, 100}, 30, TPickShape::rectangle);
    EXPECT_EQ(*sq, makeColorKey(255 / (31 * 31), 0, 0));
    // A corner pixel of the square lies outside the circle.
    dot.fill(Qt::black);
    dot.setPixel(115, 115, qRgb(255, 0, 0));
    EXPECT_EQ(*averageColor(dot, {100, 100}, 4, TPickShape::rectangle), makeColorKey(0, 0, 0));
    dot.setPixel(102, 102, qRgb(250, 0, 0));
    EXPECT_EQ(*averageColor(dot, {100, 100}, 4, TPickShape::rectangle), makeColorKey(250 / 25, 0, 0));
    EXPECT_EQ(*averageColor(dot, {100, 100}, 4, TPickShape::circle), makeColorKey(0, 0, 0));
    // 13 pixels within radius 2: the edge pixel (102, 100) counts.
    dot.setPixel(102, 100, qRgb(130, 0, 0));
    EXPECT_EQ(*averageColor(dot, {100, 100}, 4, TPickShape::circle), makeColorKey(130 / 13, 0, 0));

    // At the corner only the pixels inside the picture count.
    QImage corner(10, 10, QImage::Format_RGB32);
    corner.fill(QColor(40, 80, 120));
    EXPECT_EQ(*averageColor(corner, {0, 0}, 30, TPickShape::rectangle), makeColorKey(40, 80, 120));
    EXPECT_FALSE(averageColor(corner, {-50, -50}, 4, TPickShape::rectangle));
    EXPECT_FALSE(averageColor(QImage(), {0, 0}, 4, TPickShape::circle));
}

// What the editor saves, the program's palette reader loads: names with
// spaces, quotes and accents, a colour named by its number (a 5-field line),
// the symbols; and the editor reads it back unchanged.
TEST(PaletteEditorFile, SavedPaletteLoadsInTheProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Mine.ctb"));
    std::vector<TPaletteColor> colors = {colour("Light Blue", "3747", 200, 210, 230, 12),
                                         colour("310", "310", 0, 0, 0, 3),
                                         colour("Say \"Cheese\", é", "B5200", 255, 255, 254, 0)};
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i].orderID = int(i);
    savePaletteFile(path, QStringLiteral("Mine"), QStringLiteral("1.0"), colors);
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith(";$NMine\r\n;$V1.0\r\n\"Light Blue\", 3747, 200, 210, 230, 12\r\n310, 0, 0, 0, 3\r\n"))
        << bytes.toStdString();

    TStitch st;
    st.SetCharMapping(cmByPalette);
    const QString name = loadPalette(st, path, TWarn());
    EXPECT_EQ(name, QStringLiteral("Mine v1.0"));
    const TPalette& palette = st.ColorPalettes.at(name);
    ASSERT_EQ(palette.size(), 3u);
    const TColorInfo& blue = palette.at(makeColorKey(200, 210, 230));
    EXPECT_EQ(blue.colorName, QStringLiteral("Light Blue"));
    EXPECT_EQ(blue.colorID, QStringLiteral("3747"));
    EXPECT_EQ(blue.charID, 12);
    EXPECT_EQ(palette.at(makeColorKey(0, 0, 0)).colorName, QStringLiteral("310"));
    EXPECT_EQ(palette.at(makeColorKey(255, 255, 254)).colorName, QString::fromUtf8("Say \"Cheese\", é"));
    EXPECT_EQ(palette.at(makeColorKey(255, 255, 254)).orderID, 2);

    const TPaletteFileContents back = readPaletteForEditing(path);
    EXPECT_EQ(back.title, QStringLiteral("Mine"));
    EXPECT_EQ(back.version, QStringLiteral("1.0"));
    EXPECT_EQ(back.colors, colors);
}

// The editor reads values above 255 modulo 256 and leaves out lines that are
// no colour; a field that is no number names the file and line.
TEST(PaletteEditorFile, ReadsForEditing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ctb"));
    writeAll(path, ";$NOld\r\n;$V6.2\r\n1, 256, 2, 3, 0\r\nnot a colour\r\n\"A b\", 2, 4, 5, 6, 7\r\n");
    const TPaletteFileContents c = readPaletteForEditing(path);
    ASSERT_EQ(c.colors.size(), 2u);
    EXPECT_EQ(c.colors[0].color, makeColorKey(0, 2, 3));
    EXPECT_EQ(c.colors[1].name, QStringLiteral("A b"));
    EXPECT_EQ(c.colors[1].orderID, 1);
    writeAll(path, ";$NOld\r\n;$V6.2\r\n1, x, 2, 3, 0\r\n");
    try {
        readPaletteForEditing(path);
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 3"))) << e.message().toStdString();
    }
}

// The palette list: title and version of each file, a file without a version
// line shows its second line; the extension becomes ".ctb"; a title and
// version another file has cannot be saved under a new file name.
TEST(PaletteChooserChecks, FileNameTitleAndVersion)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    writeAll(folder + "a.ctb", ";$NSeries A\r\n;$V6.2\r\n1, 1, 2, 3, 0\r\n");
    writeAll(folder + "b.ctb", ";$NSeries B\r\n310, 0, 0, 0, 1\r\n");
    writeAll(folder + "notes.txt", "x");
    const std::vector<TPaletteFileEntry> files = listPaletteFiles(folder);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].title, QStringLiteral("Series A"));
    EXPECT_EQ(files[0].version, QStringLiteral("6.2"));
    EXPECT_EQ(files[1].version, QStringLiteral("310, 0, 0, 0, 1"));

    EXPECT_EQ(withPaletteExtension(QStringLiteral("mine.txt")), QStringLiteral("mine.ctb"));
    EXPECT_EQ(withPaletteExtension(QStringLiteral("mine")), QStringLiteral("mine.ctb"));
    EXPECT_EQ(withPaletteExtension(QStringLiteral("Mine.CTB")), QStringLiteral("Mine.CTB"));

    EXPECT_TRUE(nameAndVersionExist(files, QStringLiteral("new.ctb"), QStringLiteral("Series A"), "6.2"));
    EXPECT_FALSE(nameAndVersionExist(files, QStringLiteral("A.CTB"), QStringLiteral("Series A"), "6.2"));
    EXPECT_FALSE(nameAndVersionExist(files, QStringLiteral("new.ctb"), QStringLiteral("Series A"), "6.3"));

    const struct {
        const char *file, *title, *version;
        const char* problem; // start of the message, "" when it can be saved
    } cases[] = {
        {"new.ctb", "Series A", "6.3", ""},
        {"a.ctb", "Series A", "6.2", ""}, // the same file again
        {"new.ctb", "Series A", "6.2", "Palette with same version already exists. Can not save."},
        {"new.ctb", " ", "1", "The palette needs a title."},
        {"a/b.ctb", "T", "1", "The file name"},
        {".ctb", "T", "1", "The file name"},
        {"x?.ctb", "T", "1", "The file name"},
    };
    for (const auto& t : cases) {
        const QString p = paletteSaveProblem(folder, QString::fromLatin1(t.file), QString::fromLatin1(t.title),
                                             QString::fromLatin1(t.version));
        EXPECT_TRUE(QString::fromLatin1(t.problem).isEmpty() ? p.isEmpty() : p.startsWith(QLatin1String(t.problem)))
            << t.file << ": " << p.toStdString();
    }
}

// After a save the program's list holds the saved palette at once, under its
// new name, and no longer the one the file held before.
TEST(PaletteEditorFile, SavedPaletteReplacesTheLoadedOne)
{
    QTemporaryDir dir;
    TStitch st;
    st.PalettesPath = dir.path() + QLatin1Char('/');
    const QString path = st.PalettesPath + "a.ctb";
    savePaletteFile(path, QStringLiteral("A"), QStringLiteral("6.2"), {colour("1", "1", 1, 2, 3)});
    LoadColorPalettes(st, TWarn());
    ASSERT_TRUE(st.ColorPalettes.contains(QStringLiteral("A v6.2")));
    savePaletteFile(path, QStringLiteral("A"), QStringLiteral("6.3"),
                    {colour("1", "1", 1, 2, 3), colour("2", "2", 4, 5, 6)});
    EXPECT_EQ(reloadSavedPalette(st, path), QStringLiteral("A v6.3"));
    EXPECT_FALSE(st.ColorPalettes.contains(QStringLiteral("A v6.2")));
    EXPECT_EQ(st.ColorPalettes.at(QStringLiteral("A v6.3")).size(), 2u);
    EXPECT_EQ(*st.paletteFiles.find(QStringLiteral("A v6.3")), path);
    // The same file saved again with the same name: replaced, not skipped.
    savePaletteFile(path, QStringLiteral("A"), QStringLiteral("6.3"), {colour("9", "9", 9, 9, 9)});
    reloadSavedPalette(st, path);
    EXPECT_EQ(st.ColorPalettes.at(QStringLiteral("A v6.3")).size(), 1u);
}

// A shipped palette the user edited and saved stays as the user saved it when
// the set-up runs again.
TEST(PaletteEditorFile, EditedShippedPaletteSurvivesSetup)
{
    QTemporaryDir dir;
    TSettingsStore store(dir.filePath(QStringLiteral("settings.ini")));
    TUserInstallOptions o;
    o.sourceFolder = dir.filePath(QStringLiteral("shipped"));
    o.dataFolder = dir.filePath(QStringLiteral("user")) + QLatin1Char('/');
    o.installFolder = QStringLiteral("/opt/tessaro/bin/");
    writeAll(o.sourceFolder + "/Palettes/Series.ctb", ";$NSeries\r\n;$V6.2\r\n1, 1, 2, 3, 0\r\n");
    writeAll(o.sourceFolder + "/Languages/english.lang", "Yes\r\n");
    installUserData(store, o);
    const QString mine = o.dataFolder + "Palettes/Series.ctb";
    TPaletteFileContents c = readPaletteForEditing(mine);
    c.colors.push_back(colour("New", "2", 9, 9, 9, 1));
    savePaletteFile(mine, c.title, c.version, c.colors);
    const QByteArray saved = readAll(mine);
    const TUserInstallReport r = installUserData(store, o);
    EXPECT_TRUE(r.kept.contains(QStringLiteral("Palettes/Series.ctb")));
    EXPECT_EQ(readAll(mine), saved);
}

// A CSV of number, name, red, green, blue (a header line allowed) gives the
// palette colours with symbols in order; a bad line or a duplicate is refused
// naming the line, with the editor's messages.
TEST(PaletteCsv, GoodAndBadFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.csv"));
    const struct {
        const char* text;
        int colours;         // -1: refused
        const char* message; // part of the refusal
    } cases[] = {
        {"number,name,red,green,blue\n310,Black,0,0,0\n3747,\"Light Blue, pale\",200,210,230\n", 2, ""},
        {"310,Black,0,0,0\r\nB5200,,255,255,255\r\n\r\n", 2, ""},
        {"\xEF\xBB\xBF" "1,Rot,255,0,0\n2,Gr\xC3\xBCn,0,255,0\n", 2, ""},
        {"number,name,red,green,blue\n", -1, "holds no colors"},
        {"310,Black,0,0,0\n311,Black,1,1,1\n", -1, "line 2: A color with this name already exists"},
        {"310,Black,0,0,0\n310,Grey,1,1,1\n", -1, "line 2: A color with same number already exists"},
        {"310,Black,0,0,0\n311,Grey,0,0,0\n", -1, "line 2: A color with same RGB values already exists"},
        {"310,Black,0,0,256\n", -1, "line 1"},
        {"310,Black,0,0,0\n311,Grey,1,1\n", -1, "line 2"},
        {"310,Black,0,0,0\n311,Grey,1,1,x\n", -1, "line 2"},
        {",Black,0,0,0\n", -1, "no number"},
        {"1,\xE2\x98\x83,0,0,0\n", -1, "cannot hold"},
    };
    for (const auto& t : cases) {
        writeAll(path, QByteArray(t.text));
        try {
            const std::vector<TPaletteColor> c = readPaletteCsv(path);
            EXPECT_EQ(int(c.size()), t.colours) << t.text;
            for (size_t i = 0; i < c.size(); ++i)
                EXPECT_EQ(c[i].symbol, int(i));
        } catch (const ETessaroError& e) {
            EXPECT_EQ(t.colours, -1) << t.text << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(t.message))) << e.message().toStdString();
        }
    }
    writeAll(path, "3747,\"Light Blue, pale\",200,210,230\nB5200,,255,255,255\n");
    const std::vector<TPaletteColor> c = readPaletteCsv(path);
    EXPECT_EQ(c[0].name, QStringLiteral("Light Blue, pale"));
    EXPECT_EQ(c[1].name, QStringLiteral("B5200"));
    EXPECT_EQ(c[0].color, makeColorKey(200, 210, 230));
}
