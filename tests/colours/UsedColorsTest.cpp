/*
 * Checks the used-colours list built from a chart: TUsedColors::Fill turns cell counts and
 * backstitch and Rhodes thread lengths into rows, csvLines and writeCsv turn those rows into
 * legend text, and ToCsv and the command-line "legend" command put that text into a file or onto
 * output. Each fixture test starts from a fresh 10 by 8 chart and changes it only through TEditor,
 * so the usage figures the list reads are the ones the editor keeps. The last test pushes thread
 * lengths past 32 bits through the editor, a save, a reopen and the CSV.
 */
#include "core/ColorUsage.h"
#include "core/Stitch.h"
#include "session/Workspace.h"
#include "edit/Editor.h"
#include "session/FileCommands.h"
#include "files/TsdFile.h"
#include "support/CliUser.h"
#include "support/TestSupport.h"
#include "colours/UsedColors.h"
#include "session/ExportLegend.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct UsedColorsTest : ::testing::Test {
    TWorkspaceFixture f;
    TEditor ed{*f.ws};
    UsedColorsTest() { f.newChart(10, 8); }
    // Colours are addressed by palette order, so color(0) is the first palette colour whatever its
    // key is.
    TColorKey color(int order) { return colorByOrder(f.st(), order); }
    void backStitch(int order, TPoint from, TPoint to)
    {
        ed.backStitchesAdd(TBackStitch{from, to, color(order), 0}, true);
    }
};

} // namespace

// Cross rows for colours with stitches, then the thread of backstitches and
// Rhodes stitches per colour, lengths in half cells, rounded down.
TEST_F(UsedColorsTest, CrossRowsThenThreadRows)
{
    for (int x = 0; x < 3; ++x)
        ed.updatePixel(x, 0, color(0), true);
    for (int x = 0; x < 2; ++x)
        ed.updatePixel(x, 1, color(1), true);
    // A 3 by 4 run is a 3-4-5 triangle, so its length is exactly 5 half cells with nothing to
    // round.
    backStitch(1, {0, 0}, {3, 4}); // 5
    backStitch(2, {0, 0}, {2, 2}); // 2.83 -> 2: a colour with backstitches only
    TRhode r;
    r.width = r.height = 2;
    r.color = color(2);
    r.stitches = {TBackStitch{{0, 0}, {0, 4}, r.color, 0}};
    // The Rhodes stitch's one inner stitch runs 4 half cells and counts as thread of its colour,
    // so colour 2's thread row adds 2 from the backstitch and 4 from here.
    ed.RhodeAdd(r, true);

    TUsedColors list;
    list.Fill(f.st(), f.pattern());
    ASSERT_EQ(list.rows.size(), 4u);
    const struct {
        TColorKey color;
        int count;
        TColorType type;
    } expected[] = {{color(0), 3, ctCross}, {color(1), 2, ctCross}, {color(1), 5, ctBack}, {color(2), 2 + 4, ctBack}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.rows[i].Color, expected[i].color) << i;
        EXPECT_EQ(list.rows[i].Count, expected[i].count) << i;
        EXPECT_EQ(list.rows[i].ColorType, expected[i].type) << i;
    }
    EXPECT_EQ(list.rows[0].Name, QStringLiteral("Colour 1"));
    EXPECT_FALSE(list.rows[0].Symbol.isEmpty());
}

TEST_F(UsedColorsTest, SkeinsAndSortingAndTheFile)
{
    TStitch& st = f.st();
    st.baseLen = 0.5;
    st.len = 0.2;
    st.BagSize = 800;
    TMyColor thousand;
    thousand.Count = 1000;
    EXPECT_EQ(bagsFor(st, thousand), 26); // ceil(20050 / 800)
    st.BagSize = 0;
    EXPECT_EQ(bagsFor(st, thousand), 0); // no skein size: no division by zero
    // BagSize is set back so the CSV below has a skein size to divide by.
    st.BagSize = 800;

    TUsedColors names;
    for (const char* n : {"Blanc", "1000", "310", "Ecru"}) {
        TMyColor r;
        r.Name = QString::fromLatin1(n);
        names.rows.push_back(r);
    }
    // Names that are numbers come first in numeric order, so "310" precedes "1000" although it
    // sorts after it as text; the other names follow alphabetically.
    names.SortByIdOrName();
    QStringList order;
    for (const TMyColor& r : names.rows)
        order << r.Name;
    EXPECT_EQ(order, (QStringList{"310", "1000", "Blanc", "Ecru"}));

    // A name with a comma stays one column.
    st.Colors.at(color(0)).colorName = QStringLiteral("Red, dark");
    for (int x = 0; x < 4; ++x)
        ed.updatePixel(x, 0, color(0), true);
    // Only colour 0 fills cells on this fresh chart, so the list has one colour row between the
    // header and the sum.
    const QStringList lines = TUsedColors::csvLines(st, f.pattern());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Palette: ") + st.colorsname() + QLatin1Char(','));
    EXPECT_EQ(lines[1], QStringLiteral("Order number,Color Name,Count,Bags,"));
    // The name with a comma is quoted so it stays one column, and like every line the row ends
    // with a comma.
    EXPECT_EQ(lines[2], QStringLiteral("1,\"Red, dark\",4,1 Bag(s),")); // ceil(130 / 800)
    EXPECT_EQ(lines[3], QStringLiteral("Summ: 1 Bag(s),"));

    const QString file = f.path(QStringLiteral("legend.csv"));
    TUsedColors::writeCsv(st, f.pattern(), file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // The written file begins with a UTF-8 byte order mark, and its lines end in a bare line feed.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Palette: "));
    EXPECT_TRUE(bytes.contains("1,\"Red, dark\",4,1 Bag(s),\n"));
}

// "Export Legend...": the file the user names, ".csv" added when missing.
TEST_F(UsedColorsTest, ExportAsksForTheFile)
{
    ed.updatePixel(0, 0, color(3), true);
    f.prompts.saveNames = {QString()};
    // An empty name from the save prompt counts as cancelled: nothing is written and ToCsv reports
    // false.
    EXPECT_FALSE(ToCsv(*f.ws));
    f.prompts.saveNames = {f.path(QStringLiteral("threads"))};
    EXPECT_TRUE(ToCsv(*f.ws));
    EXPECT_TRUE(QFile::exists(f.path(QStringLiteral("threads.csv"))));
}

struct LegendCli : CliUser { };

TEST_F(LegendCli, PrintsOrWritesTheListOfAChart)
{
    ASSERT_EQ(setup().code, 0);
    // The picture's left half is red and its right half blue, so at 40 cells the chart is 40 by 20
    // and each colour fills 20 by 20 = 400 cells, the figure looked for in the first colour row.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            picture.setPixelColor(x, y, QColor(20, 40, 200));
    const QString png = dir.filePath(QStringLiteral("flag.png"));
    ASSERT_TRUE(picture.save(png));
    const QString chart = dir.filePath(QStringLiteral("flag.tsdp"));
    ASSERT_EQ(run({QStringLiteral("convert"), png, QStringLiteral("-o"), chart, QStringLiteral("--cells"),
                   QStringLiteral("40")})
                  .code,
              0);
    const Run r = run({QStringLiteral("legend"), chart});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5); // palette, header, two colours, sum
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Order number,")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",400,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("Summ: ")));

    // A chart that cannot be opened ends the command with exit code 1.
    EXPECT_EQ(run({QStringLiteral("legend"), dir.filePath(QStringLiteral("missing.tsdp"))}).code, 1);
}

// Long stitches far apart add up past 2^31 half cells of thread: the usage
// figures, a recount after opening and the shopping list carry the whole sum.
TEST_F(UsedColorsTest, ThreadLengthsAddUpPast32Bits)
{
    constexpr int kStitches = 20000;
    const TBackStitch corners{{-kTsdMaxPoint, -kTsdMaxPoint}, {kTsdMaxPoint, kTsdMaxPoint}, color(1), 0};
    const int64_t each = backStitchLength(corners);
    ASSERT_EQ(each, 370716); // floor(2 * 131068 * sqrt(2))
    for (int i = 0; i < kStitches; ++i)
        ed.backStitchesAdd(corners, false);
    // 20000 stitches of 370716 half cells come to 7414320000, more than both 2^31 and 2^32, so a
    // 32-bit sum anywhere along the way would give a wrong total.
    const int64_t total = each * kStitches;
    EXPECT_EQ(f.st().Colors.at(color(1)).backStitchesCount, total);

    const QString file = f.path(QStringLiteral("long.tsdp"));
    // The chart is reopened in a second workspace so the figures come from reading and recounting
    // the file, not from the editor's running totals.
    SaveTSD(f.st(), f.pattern(), file);
    TWorkspaceFixture g;
    g.newChart(3, 3);
    OpenFile(*g.ws, file);
    const TColorInfo& info = g.st().Colors.at(color(1));
    EXPECT_EQ(info.backStitchesCount, total);
    // The colour fills no cells, so its usage count equals its thread length.
    EXPECT_EQ(info.colorCount, total);
    TUsedColors list;
    list.Fill(g.st(), g.pattern());
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].Count, total);
    const QStringList lines = TUsedColors::csvLines(g.st(), g.pattern());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].contains(QLatin1Char(',') + QString::number(total) + QLatin1Char(',')))
        << lines[2].toStdString();
}
