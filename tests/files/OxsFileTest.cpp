/*
 * Tests the OXS chart exchange format in both directions. A drawn chart goes out through ExportOXS
 * and back through ImportOXS and is compared by a sorted snapshot. readOXSFromBytes parses a
 * hand-written file into threads, cells, quarters, backstitches and knots without a workspace.
 * Damaged or oversized input must raise EFileError naming the file and line. buildOXS must warn
 * about anything the format cannot hold. The menu commands must neither overwrite a file without
 * asking nor disturb the open chart. The helpers in the anonymous namespace prepare each fixture
 * before the tests use it.
 */
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/Stitch.h"
#include "files/OxsFile.h"
#include "files/TsdFile.h"
#include "session/FileCommands.h"
#include "session/OxsCommands.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Returns void because gtest's ASSERT_TRUE can only be used in void functions; if the open fails,
// the function returns early without writing.
void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The test palette counts as installed, as a palette file would make it.
void installTestPalette(TWorkspaceFixture& fx)
{
    // The current loader is captured first, so the replacement still performs the normal load and
    // only adds the palette-file entry afterwards.
    auto load = fx.ws->loadData;
    fx.ws->loadData = [load](TStitch& s) {
        load(s);
        s.paletteFiles.set(QStringLiteral("Test v1"), QStringLiteral("test.ctb"));
    };
    // Reinitialising runs the wrapped loader, so "Test v1" counts as installed; without it the
    // replaced loadData would never be called.
    fx.ws->reinitialise();
}

// Sorting the usage list makes two snapshots equal regardless of the order in which an import
// lists the colours.
TChartSnapshot sortedSnapshot(TWorkspace& ws)
{
    TChartSnapshot s = chartSnapshot(ws);
    std::sort(s.usage.begin(), s.usage.end());
    return s;
}

// A cell of every kind: full stitches, a cell of quarters in two colours, a full
// stitch under quarters, backstitches between corners and half cells, knots.
void drawFixtureChart(TWorkspaceFixture& fx)
{
    // A chart 6 cells wide and 5 high, so the quarter grid is 12 by 10.
    fx.newChart(6, 5);
    TPattern& p = fx.pattern();
    TStitch& st = fx.st();
    const TColorKey a = colorByOrder(st, 0), b = colorByOrder(st, 3), c = colorByOrder(st, 7);
    p.FinalBitmap.setPixel(0, 0, a);
    p.FinalBitmap.setPixel(5, 0, b);
    p.FinalBitmap.setPixel(2, 4, c);
    p.FinalBitmap.setPixel(3, 2, a);
    // The quarter grid has two entries per cell in each direction, so cell (3, 2) covers quarters
    // 6..7 by 4..5, and (7, 5) is its bottom right.
    p.QBitmap.setPixel(2 * 3 + 1, 2 * 2 + 1, b); // over the full stitch at 3, 2
    p.QBitmap.setPixel(2, 2, c);                 // cell 1, 1: top left c, top right b, bottom left c
    p.QBitmap.setPixel(3, 2, b);
    p.QBitmap.setPixel(2, 3, c);
    // Quarter (11, 9) lies in cell (5, 4), the bottom-right cell of the 6 x 5 chart.
    p.QBitmap.setPixel(11, 9, a); // bottom right quarter of the last cell
    // Backstitch points count half cells, so {12, 10} is the chart's bottom-right corner and {3,
    // 4} is the point 1.5 cells across and 2 cells down.
    p.BackStitches = {TBackStitch{{0, 0}, {3, 4}, b, 0}, TBackStitch{{12, 10}, {11, 0}, c, 1}};
    // Knot points also count half cells: {3, 5} is at 1.5, 2.5 and {12, 0} is the top-right
    // corner.
    p.frenchKnotes = {TFrenchKnot{{3, 5}, a, 0}, TFrenchKnot{{12, 0}, c, 1}};
    // The title holds <, & and double quotes, which XML must escape, so the round trip checks that
    // they come back unchanged.
    st.Title = QStringLiteral("Round <trip> & \"more\"");
    st.comment = QStringList{QStringLiteral("first line"), QStringLiteral("second line")};
    st.designGrid = 2.5;
    // Recomputes the colour counts from the drawn cells, so colorCount reflects what is stitched
    // when the round-trip test checks symbols.
    CalcColorUsage(st, p);
}

} // namespace

TEST(OxsFile, ExportThenImportKeepsTheChart)
{
    TWorkspaceFixture fx;
    installTestPalette(fx);
    drawFixtureChart(fx);
    const TChartSnapshot before = sortedSnapshot(*fx.ws);
    // A copy is taken before the import rebuilds the chart's colour table, so each entry can be
    // compared afterwards.
    const TColorTable colours = fx.st().Colors;

    const QString oxs = fx.path(QStringLiteral("chart.oxs"));
    // An empty list means the export produced no warnings.
    EXPECT_EQ(ExportOXS(*fx.ws, oxs), QStringList());
    const QStringList warnings = ImportOXS(*fx.ws, oxs);
    EXPECT_EQ(warnings, QStringList());

    EXPECT_EQ(sortedSnapshot(*fx.ws), before);
    TStitch& st = fx.st();
    // The palette name survives because installTestPalette registered "Test v1" as installed;
    // compare the import of a foreign file, which gets a list of its own.
    EXPECT_EQ(st.colorsname(), QStringLiteral("Test v1"));
    for (const auto& [key, info] : colours) {
        const TColorInfo* now = st.Colors.find(key);
        ASSERT_TRUE(now) << info.colorID.toStdString();
        EXPECT_EQ(now->colorID, info.colorID);
        EXPECT_EQ(now->colorName, info.colorName);
        EXPECT_EQ(now->orderID, info.orderID);
        // Unused colours are not required to keep their symbol.
        if (info.colorCount > 0) { // a used colour keeps its symbol
            EXPECT_EQ(now->charID, info.charID);
        }
    }
    EXPECT_EQ(st.Title, QStringLiteral("Round <trip> & \"more\""));
    EXPECT_EQ(st.comment, (QStringList{QStringLiteral("first line"), QStringLiteral("second line")}));
    EXPECT_EQ(st.designGrid, 2.5);
    EXPECT_EQ(st.BackGroundColor, kDefaultBackground);
    // A new chart to be saved: Save asks for a name and proposes the file's.
    EXPECT_FALSE(st.fileSaved());
    EXPECT_FALSE(st.FileNameAssigned);
    // The proposed name is the OXS file's base name with the program's own chart extension, not
    // .oxs.
    EXPECT_EQ(QFileInfo(st.filename()).fileName(), QStringLiteral("chart") + fx.ws->g.Extension);
}

TEST(OxsFile, ReadsAFileOfAnotherProgram)
{
    // Written from the public description of the format, as another program writes it.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<chart>
<format comments01="Designed to allow interchange of basic pattern data"/>
<properties oxsversion="1.0" software="Other" chartheight="3" chartwidth="4" charttitle="Piggies"
  author="Someone" stitchesperinch="14" palettecount="3"/>
<palette>
<palette_item index="0" number="cloth" name="cloth" color="F0E0D0"/>
<palette_item index="1" number="DMC    310" name="Black" color="2C3225" symbol="100"/>
<palette_item index="5" number="Anchor 403" name="Black too" color="101010"/>
<palette_item index="2" number="DMC    666" name="Red" color="#E31D42" printcolor="nil"/>
</palette>
<fullstitches>
<stitch x="0" y="0" palindex="1"/>
<stitch x="3" y="2" palindex="5" marked="true"/>
<stitch x="1" y="1" palindex="0"/>
</fullstitches>
<partstitches>
<partstitch x="1" y="0" palindex1="2" palindex2="0" direction="1"/>
<partstitch x="1" y="0" palindex1="5" palindex2="1" direction="2"/>
<partstitch x="2" y="2" palindex1="2" direction="3"/>
</partstitches>
<backstitches>
<backstitch x1="0" x2="1.5" y1="0" y2="2" palindex="2" objecttype="backstitch" sequence="0"/>
<backstitch x1="1" x2="2" y1="1" y2="1" palindex="1" objecttype="daisy" sequence="1"/>
</backstitches>
<ornaments_inc_knots_and_beads>
<object x1="2" y1="1.5" palindex="5" objecttype="knot"/>
<object x1="3" y1="1" palindex="1" objecttype="bead"/>
</ornaments_inc_knots_and_beads>
<commentboxes><commentbox boxheight="2" boxwidth="3" boxleft="0" boxtop="0" boxwords="hi"/></commentboxes>
</chart>
)";
    // The name passed in is used only in messages; nothing is read from disk.
    const TOxsChart c = readOXSFromBytes(xml, QStringLiteral("other.oxs"));
    ASSERT_EQ(c.width, 4);
    ASSERT_EQ(c.height, 3);
    // The cloth entry (index 0) is not a thread, and the order follows the file, not the index:
    // 310, 403, 666 although 403 has index 5.
    ASSERT_EQ(c.threads.size(), 3u); // in file order: 310, 403, 666
    EXPECT_EQ(c.threads[0].symbol, QStringLiteral("d"));
    // A leading '#' in a colour is accepted.
    EXPECT_EQ(c.threads[2].color, makeColorKey(0xE3, 0x1D, 0x42));
    EXPECT_EQ(c.cloth, makeColorKey(0xF0, 0xE0, 0xD0));
    // Row-major over the 4 x 3 chart, holding thread positions with -1 for empty: (0, 0) palindex
    // 1 becomes thread 0, (3, 2) palindex 5 becomes thread 1 at 2 * 4 + 3 = 11, and the cloth
    // stitch at (1, 1) stays -1.
    const std::vector<int16_t> cells = {0, -1, -1, -1, /**/ -1, -1, -1, -1, /**/ -1, -1, -1, 1};
    EXPECT_EQ(c.cells, cells);
    // Quarters are row-major over an 8-wide grid, twice the chart width, so quarter (x, y) sits at
    // y * 8 + x.
    auto q = [&](int x, int y) { return c.quarters[size_t(y) * 8 + size_t(x)]; };
    // At cell (1, 0), direction 1 puts palindex1 (666) bottom left and palindex2 (cloth) top
    // right, while direction 2 puts palindex1 (403) top left and palindex2 (310) bottom right.
    EXPECT_EQ(q(2, 1), 2);  // cell 1, 0: bottom left 666
    EXPECT_EQ(q(3, 0), -1); // top right: cloth
    EXPECT_EQ(q(2, 0), 1);  // top left 403
    EXPECT_EQ(q(3, 1), 0);  // bottom right 310
    // A direction-3 part stitch with only palindex1 fills the bottom-left quarter (4, 5) and the
    // top-right quarter (5, 4) of cell (2, 2), leaving the other two empty.
    EXPECT_EQ(q(4, 5), 2);  // the half stitch "/" at 2, 2: bottom left and top right
    EXPECT_EQ(q(5, 4), 2);
    EXPECT_EQ(q(4, 4), -1);
    // The "daisy" object is not kept as a backstitch; it is reported among the warnings instead.
    ASSERT_EQ(c.backStitches.size(), 1u);
    // File coordinates are doubled into half-cell points: x2 1.5 and y2 2 become (3, 4).
    EXPECT_EQ(c.backStitches[0].FromPoint, (TPoint{0, 0}));
    EXPECT_EQ(c.backStitches[0].ToPoint, (TPoint{3, 4}));
    ASSERT_EQ(c.knots.size(), 1u);
    // The knot at 2, 1.5 becomes half-cell point (4, 3); the bead is dropped and reported.
    EXPECT_EQ(c.knots[0].Center, (TPoint{4, 3}));
    EXPECT_EQ(c.knots[0].Color, makeColorKey(0x10, 0x10, 0x10));
    const QString w = c.warnings.join(QLatin1Char('\n'));
    // Each skipped kind is named in the warnings together with its count.
    for (const char* said : {"1 half stitches", "\"daisy\" (1)", "\"bead\" (1)", "comment boxes (1)"})
        EXPECT_TRUE(w.contains(QLatin1String(said))) << said << "\n" << w.toStdString();

    // In the program: two brands, so the threads are a colour list of the chart's own.
    TWorkspaceFixture fx;
    fx.newChart();
    const QString file = fx.path(QStringLiteral("other.oxs"));
    writeBytes(file, xml);
    // The file is written to disk first, because ImportOXS reads by path.
    const QStringList warnings = ImportOXS(*fx.ws, file);
    TStitch& st = fx.st();
    // The threads come from two brands, DMC and Anchor, so the colours become a list named after
    // the file with " (OXS)".
    EXPECT_EQ(st.colorsname(), QStringLiteral("other (OXS)"));
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("\"other (OXS)\"")));
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("14 stitches per inch")));
    const TColorInfo* black = st.Colors.find(makeColorKey(0x2C, 0x32, 0x25));
    ASSERT_TRUE(black);
    // The run of blanks between brand and number collapses to a single space.
    EXPECT_EQ(black->colorID, QStringLiteral("DMC 310"));
    EXPECT_EQ(black->colorName, QStringLiteral("Black"));
    // charID is the symbol's position in the character list.
    EXPECT_EQ(st.chars->characters().indexOf(QLatin1Char('d')), black->charID);
    // Only the three threads become colours; the cloth does not.
    EXPECT_EQ(st.Colors.size(), 3u);
    // The cloth colour becomes the chart background.
    EXPECT_EQ(st.BackGroundColor, Color32(makeColorKey(0xF0, 0xE0, 0xD0)));
    EXPECT_EQ(st.Title, QStringLiteral("Piggies"));
    // The author has no field of its own and is added to the comment lines.
    EXPECT_TRUE(st.comment.contains(QStringLiteral("Author: Someone")));
    EXPECT_EQ(st.designGrid, 2.0);
    EXPECT_EQ(fx.pattern().FinalBitmap.pixel(3, 2), TCellValue(makeColorKey(0x10, 0x10, 0x10)));
    // The cell stitched in cloth colour reads back as empty against the new background.
    EXPECT_TRUE(fx.pattern().FinalBitmap.isEmptyCell(1, 1, st.BackGroundColor));
    EXPECT_EQ(st.usedColors(), 3);
}

TEST(OxsFile, RefusesDamagedFilesClearly)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n<chart>\n<properties chartwidth=\"3\" chartheight=\"2\"/>\n"
                            "<palette><palette_item index=\"0\" color=\"FFFFFF\"/>"
                            "<palette_item index=\"1\" number=\"DMC 1\" color=\"000000\"/></palette>\n";
    // This string is 67 bytes long; each side is within 1 to 32767, yet 30000 x 30000 cells is
    // more than such a file can describe.
    const QByteArray bigArea = "<chart><properties chartwidth=\"30000\" chartheight=\"30000\"/></chart>";
    // what names the case in failure output, says is a substring the message must contain, and
    // line is the line the message must cite.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
        int line;
    };
    const Case cases[] = {
        {"internal entities",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE chart [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>\n"
         "<chart><properties charttitle=\"&b;\"/></chart>",
         "document type", 2},
        {"an external entity", "<!DOCTYPE chart [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><chart>&x;</chart>",
         "document type", 1},
        {"an undeclared entity", "<chart>\n<properties charttitle=\"&x;\"/></chart>", "not well-formed", 2},
        {"a width over the largest chart", "<chart><properties chartwidth=\"40000\" chartheight=\"2\"/></chart>",
         "outside 1 to 32767", 1},
        {"a zero height", "<chart><properties chartwidth=\"4\" chartheight=\"0\"/></chart>", "outside 1 to", 1},
        {"an area larger than the file", bigArea, "more than a file of 67 bytes can describe", 1},
        {"a palette count larger than the file", "<chart>\n<properties palettecount=\"100000\"/></chart>",
         "claims 100000 colours", 2},
        {"an unknown palette index",
         head + "<fullstitches>\n<stitch x=\"1\" y=\"1\" palindex=\"7\"/>\n</fullstitches></chart>",
         "no colour of index 7", 6},
        {"an unknown index in a part stitch",
         head
             + "<partstitches><partstitch x=\"0\" y=\"0\" palindex1=\"1\" palindex2=\"3\" direction=\"1\"/></partstitches></chart>",
         "no colour of index 3", 5},
        {"an unknown index of a knot",
         head
             + "<ornaments_inc_knots_and_beads><object x1=\"1\" y1=\"1\" palindex=\"9\" objecttype=\"knot\"/></ornaments_inc_knots_and_beads></chart>",
         "no colour of index 9", 5},
        {"a missing attribute", head + "<fullstitches><stitch x=\"1\" palindex=\"1\"/></fullstitches></chart>",
         "\"y\" is missing", 5},
        {"a missing backstitch end",
         head + "<backstitches><backstitch x1=\"1\" y1=\"1\" x2=\"2\" palindex=\"1\"/></backstitches></chart>",
         "\"y2\" is missing", 5},
        {"a word for a number",
         head + "<fullstitches><stitch x=\"one\" y=\"1\" palindex=\"1\"/></fullstitches></chart>",
         "\"one\" of \"x\" is not a whole number", 5},
        {"a stitch outside the chart",
         head + "<fullstitches><stitch x=\"3\" y=\"0\" palindex=\"1\"/></fullstitches></chart>",
         "outside the 3 x 2 chart", 5},
        {"a backstitch outside the chart",
         head
             + "<backstitches><backstitch x1=\"0\" y1=\"0\" x2=\"3.5\" y2=\"1\" palindex=\"1\"/></backstitches></chart>",
         "outside the 3 x 2 chart", 5},
        {"a bad colour", "<chart><palette><palette_item index=\"1\" color=\"red\"/></palette></chart>", "not a colour",
         1},
        {"an index given twice",
         "<chart><palette>\n<palette_item index=\"1\"/>\n<palette_item index=\"1\"/></palette></chart>",
         "index 1 is given twice", 3},
        {"an unknown part stitch direction",
         head + "<partstitches><partstitch x=\"0\" y=\"0\" palindex1=\"1\" direction=\"7\"/></partstitches></chart>",
         "direction 7", 5},
        {"not XML", "GIF89a\x01\x00\x01\x00", "not well-formed", 1},
        {"another XML file", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "starts with \"svg\"", 1},
        {"an empty file", "", "empty", 1},
        {"a cut file", head + "<fullstitches><stitch x=\"1\" y=\"1\" palindex=\"1\"/>", "not well-formed", 5},
    };
    // Every case must throw EFileError; a normal return is recorded as a failure for that case.
    for (const Case& c : cases) {
        try {
            (void)readOXSFromBytes(c.bytes, QStringLiteral("bad.oxs"));
            ADD_FAILURE() << c.what << " was read";
        } catch (const EFileError& e) {
            const QString m = e.message();
            EXPECT_TRUE(m.contains(QLatin1String(c.says))) << c.what << ": " << m.toStdString();
            // Each message starts with the file name and the line where reading stopped.
            EXPECT_TRUE(m.startsWith(QStringLiteral("OXS file \"bad.oxs\", line %1:").arg(c.line)))
                << c.what << ": " << m.toStdString();
        }
    }
}

// A file larger than any chart is refused before it is read, by its name as it is.
TEST(OxsFile, RefusesAHugeFileByItsName)
{
    QTemporaryDir dir;
    // The "%2C" and the space must appear verbatim in the message, with no decoding of the name.
    const QString name = dir.filePath(QStringLiteral("photo%2C big.oxs"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file reaches one byte over the limit without any data being written, so a refusal proves
    // the size is checked before reading.
    ASSERT_TRUE(f.resize(kMaxOxsBytes + 1)); // sparse: no bytes written
    f.close();
    try {
        (void)readOXS(name);
        ADD_FAILURE() << "read";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1Char('"') + name + QLatin1Char('"'))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("256 MiB"))) << e.message().toStdString();
    }
}

TEST(OxsFile, NamesWhatItCannotHold)
{
    TWorkspaceFixture fx;
    fx.newChart(4, 4);
    TPattern& p = fx.pattern();
    TStitch& st = fx.st();
    const TColorKey a = colorByOrder(st, 1), outside = makeColorKey(1, 2, 3);
    p.FinalBitmap.setPixel(1, 1, a);
    // A Rhodes stitch made of two crossing backstitches; OXS has no such object.
    TRhode r;
    r.color = a;
    r.stitches = {TBackStitch{{0, 0}, {2, 2}, a, 0}, TBackStitch{{2, 0}, {0, 2}, a, 1}};
    p.Rhodes.push_back(r);
    p.frenchKnotes.push_back(TFrenchKnot{{4, 4}, outside, 0});
    // x 9 counts half cells, i.e. 4.5 cells, beyond the right edge of the 4-wide chart.
    p.frenchKnotes.push_back(TFrenchKnot{{9, 4}, a, 1}); // past the edge
    // A ghost picture has no place in OXS and must be named in the warnings.
    p.setGhostBitmap(QImage(4, 4, QImage::Format_RGB32));
    CalcColorUsage(st, p);

    // buildOXS returns the bytes and warnings without writing a file.
    const TOxsExport e = buildOXS(st, p);
    const QString w = e.warnings.join(QLatin1Char('\n'));
    EXPECT_TRUE(w.contains(QStringLiteral("1 Rhodes stitches were written as their 2 backstitches")))
        << w.toStdString();
    EXPECT_TRUE(w.contains(QStringLiteral("1 stitch colours are not in the chart's colour list"))) << w.toStdString();
    EXPECT_TRUE(w.contains(QStringLiteral("ghost picture"))) << w.toStdString();
    EXPECT_TRUE(w.contains(QStringLiteral("1 backstitches or knots lie past the chart's edge"))) << w.toStdString();
    // "Test v1" is no installed palette here: its unused colours are named too.
    EXPECT_TRUE(w.contains(QStringLiteral("19 unused colours"))) << w.toStdString();

    // What was written reads back: the Rhodes threads as backstitches, the knot in its colour.
    const TOxsChart back = readOXSFromBytes(e.bytes, QStringLiteral("out.oxs"));
    ASSERT_EQ(back.backStitches.size(), 2u);
    EXPECT_EQ(back.backStitches[1].FromPoint, (TPoint{2, 0}));
    // Only the knot with the outside colour survives; the one past the edge is not written.
    ASSERT_EQ(back.knots.size(), 1u);
    EXPECT_EQ(back.knots[0].Color, outside);
    EXPECT_EQ(back.threads.size(), 2u);
}

TEST(OxsFile, MenuCommandsNeitherOverwriteNorLoseTheChart)
{
    TWorkspaceFixture fx;
    drawFixtureChart(fx);
    // Marking the chart saved lets the test show that export leaves this state alone.
    fx.st().SetFileSaved(true);
    const QString taken = fx.path(QStringLiteral("taken.oxs"));
    writeBytes(taken, "keep me");

    // Export onto an existing file asks; No leaves it alone and the chart as it was.
    fx.prompts.saveNames << taken;
    // No to the overwrite question must make the export return false and leave the file's bytes
    // intact.
    fx.prompts.answers.push_back(TUserPrompts::mrNo);
    EXPECT_FALSE(MenuExportOxsClick(*fx.ws));
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    f.close();

    // Export under a new name adds the extension; the chart keeps its own name and state.
    const QString chartName = fx.st().filename();
    // The name is given without an extension; the export adds ".oxs".
    fx.prompts.saveNames << fx.path(QStringLiteral("out"));
    EXPECT_TRUE(MenuExportOxsClick(*fx.ws));
    EXPECT_TRUE(QFileInfo::exists(fx.path(QStringLiteral("out.oxs"))));
    EXPECT_EQ(fx.st().filename(), chartName);
    EXPECT_TRUE(fx.st().fileSaved());

    // A file that cannot be read leaves the open chart as it is.
    const TChartSnapshot before = chartSnapshot(*fx.ws);
    // "keep me" is not XML, so the import throws; the snapshot shows the chart untouched.
    fx.prompts.openNames << taken;
    EXPECT_THROW(MenuImportOxsClick(*fx.ws), EFileError);
    EXPECT_EQ(chartSnapshot(*fx.ws), before);

    // The import is a new chart: Save asks for a name, proposing a chart file.
    fx.prompts.openNames << fx.path(QStringLiteral("out.oxs"));
    EXPECT_TRUE(MenuImportOxsClick(*fx.ws));
    EXPECT_FALSE(fx.st().fileSaved());
    // An empty name stands for cancelling the save dialog, but the proposal is still recorded.
    fx.prompts.saveNames << QString(); // cancel
    EXPECT_FALSE(MenuSaveClick(*fx.ws));
    ASSERT_FALSE(fx.prompts.saveProposals.isEmpty());
    EXPECT_EQ(fx.prompts.saveProposals.last(), QStringLiteral("out") + fx.ws->g.Extension);
}
