/*
 * Drives palette-create from CSV files written into the test folder and checks the palette file it
 * writes into the installed Palettes folder. Bad CSV input is refused with the failing line, and
 * nothing is written. For a good file the command must write the same bytes as savePaletteFile
 * with readPaletteCsv of the same CSV. The new palette is then used by convert and shown by info.
 */
#include "colours/PaletteEditing.h"
#include "support/CliUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct PaletteCreate : CliUser {
    QString palettes() const { return dir.filePath(QStringLiteral("xdg/Tessaro/Palettes/")); }
    // Every call writes the same colours.csv, replacing its previous content, and returns that
    // path.
    QString csv(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("colours.csv"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

} // namespace

// Good files make a palette in the palette folder that `convert` uses at once;
// bad ones are refused with the line and the editor's message, writing nothing.
TEST_F(PaletteCreate, WritesThePaletteOrRefusesTheFile)
{
    ASSERT_EQ(setup().code, 0);
    const struct {
        const char* text;
        const char* error; // "" for a good file
    } cases[] = {
        {"310,Black,0,0,0\n311,Black,1,1,1\n", "line 2: A color with this name already exists"},
        {"310,Black,0,0,0\n310,Grey,1,1,1\n", "line 2: A color with same number already exists"},
        {"310,Black,0,0,0\n311,Grey,0,0,0\n", "line 2: A color with same RGB values already exists"},
        {"number,name,red,green,blue\n310,Black,0,0,300\n", "line 2"},
        {"", "holds no colors"},
    };
    for (const auto& t : cases) {
        const Run r = run({QStringLiteral("palette-create"), QStringLiteral("Mine"), QStringLiteral("--from"),
                           csv(QByteArray(t.text))});
        EXPECT_NE(r.code, 0) << t.text;
        EXPECT_TRUE(r.err.contains(t.error)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(palettes() + "Mine.ctb")) << t.text;
    }
    // Without --from there is nothing to read, which is an argument error with code 2.
    EXPECT_EQ(run({QStringLiteral("palette-create"), QStringLiteral("Mine")}).code, 2);

    const QString good = csv("number,name,red,green,blue\n"
                             "310,Black,0,0,0\n"
                             "3747,\"Light Blue, pale\",200,210,230\n"
                             "B5200,,255,255,255\n");
    const Run made = run({QStringLiteral("palette-create"), QStringLiteral("Mine"), QStringLiteral("--from"), good});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    // Each colour is written as quoted name, number, red, green, blue and a running index 0, 1, 2.
    // The quoted name keeps its comma, and the colour with no name is written with one field
    // fewer.
    EXPECT_EQ(read(palettes() + "Mine.ctb"), QByteArray(";$NMine\r\n;$V6.2\r\n\"Black\", 310, 0, 0, 0, 0\r\n"
                                                        "\"Light Blue, pale\", 3747, 200, 210, 230, 1\r\n"
                                                        "B5200, 255, 255, 255, 2\r\n"));
    // Exactly what the editor saves.
    const QByteArray cli = read(palettes() + "Mine.ctb");
    savePaletteFile(dir.filePath(QStringLiteral("editor.ctb")), QStringLiteral("Mine"), QStringLiteral("6.2"),
                    readPaletteCsv(good));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("editor.ctb"))), cli);

    // Once there, the file is not replaced without --overwrite; the same title
    // and version under another file name are refused.
    const Run again = run({QStringLiteral("palette-create"), QStringLiteral("Mine"), QStringLiteral("--from"), good});
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.contains("--overwrite")) << again.err.toStdString();
    // A title and version that match an installed palette are refused even under a different file
    // name.
    const Run starter = run({QStringLiteral("palette-create"), QStringLiteral("Diamond-Painting Starter 96"),
                             QStringLiteral("--version"), QStringLiteral("6.2"), QStringLiteral("--from"), good});
    EXPECT_NE(starter.code, 0);
    EXPECT_TRUE(starter.err.contains("Palette with same version already exists")) << starter.err.toStdString();
    EXPECT_FALSE(QFile::exists(palettes() + "Diamond-Painting Starter 96.ctb"));

    // convert finds it by the start of its name.
    QImage picture(20, 10, QImage::Format_RGB32);
    // 190, 200, 220 is nearer in every channel to 3747 (200, 210, 230) than to 0, 0, 0 or 255,
    // 255, 255, so the chart should use 3747.
    picture.fill(QColor(190, 200, 220));
    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(png));
    const QString chart = dir.filePath(QStringLiteral("c.tsdp"));
    // --palette Mine alone is enough to select "Mine v6.2".
    const Run convert = run({QStringLiteral("convert"), png, QStringLiteral("-o"), chart, QStringLiteral("--palette"),
                             QStringLiteral("Mine"), QStringLiteral("--cells"), QStringLiteral("20")});
    ASSERT_EQ(convert.code, 0) << convert.err.toStdString();
    const Run info = run({QStringLiteral("info"), chart});
    EXPECT_TRUE(info.out.contains("Mine v6.2")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("3747")) << info.out.toStdString();
}
