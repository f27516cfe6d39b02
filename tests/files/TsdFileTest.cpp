/*
 * Tests the chart file format from both ends. buildTSD turns a workspace chart into bytes,
 * ReadTSDFromBytes and ReadTSD parse bytes into a TTsdFile, and SaveTSD and OpenFile do the same
 * through files and the workspace. fillChart gives the writer one of every kind of content.
 * LegacyFile writes older header versions field by field, so each version branch of the reader is
 * exercised. The tests cover block layout, full round trips, area saves that shift stitches or
 * drop them, the limits on colour indices, older layouts, duplicate colours, symbol-set lookup,
 * failed opens that must leave the workspace as it was, and the message for colours without a
 * symbol.
 */
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "edit/Actions.h"
#include "files/ByteStream.h"
#include "session/FileCommands.h"
#include "files/TsdFile.h"
#include "session/LoadChart.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A chart with something of every kind: cells, quarters, backstitches, knots,
// Rhodes stitches, title and comment.
void fillChart(TWorkspaceFixture& f)
{
    f.newChart(10, 8);
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            if ((x + y) % 3)
                p.FinalBitmap.setPixel(x, y, colorByOrder(st, (x * y) % 5));
    p.QBitmap.setPixel(0, 0, colorByOrder(st, 7));
    p.QBitmap.setPixel(1, 1, colorByOrder(st, 7));
    // (19, 15) is the far corner of the quarter layer, which has twice as many cells per side as
    // the 10 x 8 chart; the area test below reads 24 quarter cells for a 3 x 2 cut-out.
    p.QBitmap.setPixel(19, 15, colorByOrder(st, 8));
    // Each back stitch is given as from point, to point, colour key and a trailing 0.
    p.BackStitches.push_back({{0, 0}, {3, 4}, colorByOrder(st, 9), 0});
    p.BackStitches.push_back({{5, 5}, {6, 6}, colorByOrder(st, 1), 0});
    p.frenchKnotes.push_back({{3, 3}, colorByOrder(st, 10), 0});
    TRhode r;
    r.width = 2;
    r.height = 2;
    r.color = colorByOrder(st, 11);
    r.stitches = {{{4, 4}, {6, 6}, r.color, 0}, {{6, 4}, {4, 6}, r.color, 0}};
    p.Rhodes.push_back(r);
    st.Title = QStringLiteral("Rose garden – été");
    st.comment = QStringList{QStringLiteral("first line"), QString(), QStringLiteral("€ third")};
    st.designGrid = 2.5;
    st.len = 0.5;
    // Usage counts are filled in before saving because the round-trip test compares colorCount on
    // both sides.
    CalcColorUsage(st, p);
}

} // namespace

TEST(ChartFile, BlocksFollowInOrderWithConsistentSizes)
{
    TWorkspaceFixture f;
    fillChart(f);
    const QByteArray bytes = buildTSD(f.st(), f.pattern());
    // The file opens with the 4-byte "HDSF", followed by a 16-byte "TSDT" header at offsets 4 to
    // 19.
    ASSERT_EQ(bytes.left(4), QByteArray("HDSF"));
    TByteReader in(bytes.constData(), bytes.size());
    // Offsets 12 and 16 hold the two equal i32 lengths of the TSDT header (4 id bytes, 4 version
    // and padding bytes, then the lengths). Both lengths cover everything after the 4-byte magic.
    EXPECT_EQ(in.rawI32(12), bytes.size() - 4);
    EXPECT_EQ(in.rawI32(16), bytes.size() - 4);
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("TSDT"));

    // The blocks come in this fixed order, and BACK appears twice; only HEAD and COLO carry a
    // version other than 0.
    const char* expectedIds[] = {"HEAD", "CHAR", "COLO", "PIXD", "BACK", "QUAR", "TITL", "FRKN", "BACK"};
    const int expectedVersions[] = {7, 0, 1, 0, 0, 0, 0, 0, 0};
    qsizetype pos = 20;
    for (int i = 0; i < 9; ++i) {
        // The 16-byte block header must lie wholly inside the buffer before its fields are read.
        ASSERT_LT(pos + 16, bytes.size());
        EXPECT_EQ(bytes.mid(pos, 4), QByteArray(expectedIds[i])) << i;
        EXPECT_EQ(int(uint8_t(bytes[pos + 4])), expectedVersions[i]) << i;
        EXPECT_EQ(bytes.mid(pos + 5, 3), QByteArray(3, '\0'));
        // Each block header repeats its i32 length, and the length counts the header too: pos
        // moves by len alone and must land exactly on the end of the file.
        const int32_t len = in.rawI32(pos + 8);
        EXPECT_EQ(in.rawI32(pos + 12), len);
        pos += len;
    }
    EXPECT_EQ(pos, bytes.size());
    // Colour indices follow the palette order, whether or not a colour is used.
    for (const auto& [key, info] : f.st().Colors) {
        EXPECT_EQ(info.Ord, info.orderID);
        EXPECT_EQ(info.matchColor, key);
    }
}

TEST(ChartFile, SaveAndOpenRestoreTheWholeChart)
{
    TWorkspaceFixture f;
    fillChart(f);
    const QString file = f.path(QStringLiteral("garden.tsdp"));
    SaveTSD(f.st(), f.pattern(), file);

    // The expected content is copied out before the second fixture opens the file.
    const TLayer cells = f.pattern().FinalBitmap, quarters = f.pattern().QBitmap;
    const auto back = f.pattern().BackStitches;
    const auto knots = f.pattern().frenchKnotes;
    const auto rhodes = f.pattern().Rhodes;
    const TColorTable colours = f.st().Colors;

    TWorkspaceFixture g;
    g.newChart(3, 3); // palettes and symbol sets loaded in the second program
    // OpenFile replaces g's 3 x 3 chart with the saved one, so every layer and the colour table
    // must match f's.
    OpenFile(*g.ws, file);
    TStitch& st = g.st();
    TPattern& p = g.pattern();
    EXPECT_EQ(p.FinalBitmap, cells);
    EXPECT_EQ(p.QBitmap, quarters);
    EXPECT_EQ(p.BackStitches, back);
    EXPECT_EQ(p.frenchKnotes, knots);
    EXPECT_EQ(p.Rhodes, rhodes);
    EXPECT_EQ(st.Colors.size(), colours.size());
    for (const auto& [key, info] : colours) {
        const TColorInfo* back = st.Colors.find(key);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->charID, info.charID);
        EXPECT_EQ(back->colorID, info.colorID);
        EXPECT_EQ(back->colorName, info.colorName);
        EXPECT_EQ(back->colorCount, info.colorCount); // usage recomputed from the same content
    }
    // Besides the table, the palette name, symbol set name, font name and charset are restored by
    // name from the file.
    EXPECT_EQ(st.usedColors(), f.st().usedColors());
    EXPECT_EQ(st.colorsname(), QStringLiteral("Test v1"));
    EXPECT_EQ(st.chars->CharsName(), QStringLiteral("Test Symbols"));
    EXPECT_EQ(st.chars->FontSettings().FontName, QStringLiteral("BrenlowArtSymbols200"));
    EXPECT_EQ(st.chars->fontcharset(), 2);
    EXPECT_EQ(st.BackGroundColor, kDefaultBackground);
    EXPECT_DOUBLE_EQ(st.designGrid, 2.5);
    EXPECT_EQ(st.Title, QStringLiteral("Rose garden – été"));
    EXPECT_EQ(st.comment, (QStringList{QStringLiteral("first line"), QString(), QStringLiteral("€ third")}));
    EXPECT_EQ(st.len, 0.01); // thread lengths are not taken over
    EXPECT_EQ(st.backlen, 0.01);
    EXPECT_EQ(st.baseLen, 0.0);
    // After an open the chart counts as saved and named, in fmOpen mode, and under the opened
    // path.
    EXPECT_TRUE(st.fileSaved());
    EXPECT_TRUE(st.FileNameAssigned);
    EXPECT_EQ(st.fileMode, fmOpen);
    EXPECT_EQ(st.filename(), file);
}

TEST(ChartFile, AreaSaveWritesTheCutOutAndShiftsStitches)
{
    TWorkspaceFixture f;
    fillChart(f);
    // QRect(4, 5, 3, 2) is the area with corner column 4, row 5, 3 cells wide and 2 high.
    const QByteArray bytes = buildTSD(f.st(), f.pattern(), QRect(4, 5, 3, 2));
    TTsdFile t;
    ReadTSDFromBytes(t, bytes);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    // A 3 x 2 area has 6 cells and 24 quarter cells, because the quarter layer is 6 x 4.
    ASSERT_EQ(t.Pixels.size(), 6u);
    ASSERT_EQ(t.QuarterStitchesPixels.size(), 24u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const TCellValue v = f.pattern().FinalBitmap.pixel(4 + x, 5 + y);
            // An empty cell is written as -1; any other cell as the Ord of its colour.
            const int expected = v.isEmpty(kDefaultBackground) ? -1 : f.st().Colors.at(v.key()).Ord;
            EXPECT_EQ(t.Pixels[size_t(y * 3 + x)], expected);
        }
    // Every stitch is written, moved by (-8, -10).
    ASSERT_EQ(t.BackStitches.size(), 2u);
    EXPECT_EQ(t.BackStitches[0].FromPoint, (TPoint{-8, -10}));
    EXPECT_EQ(t.BackStitches[0].ToPoint, (TPoint{-5, -6}));
    EXPECT_EQ(t.frenchKnots[0].Center, (TPoint{-5, -7}));
    EXPECT_EQ(t.Rhodes[0].stitches[1].FromPoint, (TPoint{-2, -6}));
}

// An area save moves every stitch by the area's corner; one that would land
// beyond what a chart file can carry (or overflow on the way) is left out, a
// Rhodes stitch as a whole, so the file still reads back.
TEST(ChartFile, AreaSaveLeavesOutStitchesNoFileCanCarry)
{
    // Worked cases with the shift (-8, -10): x = -kTsdMaxPoint + 8 lands on -kTsdMaxPoint and is
    // kept, so the bound is inclusive; +7 lands one past it and is dropped. y = -kTsdMaxPoint + 9
    // lands on -kTsdMaxPoint - 1. int32_t min cannot be moved without overflow, and int32_t max
    // stays far beyond the bound.
    const struct {
        TPoint point; // moved by (-8, -10)
        bool kept;
    } cases[] = {
        {{-kTsdMaxPoint + 8, 0}, true}, // lands on the bound
        {{-kTsdMaxPoint + 7, 0}, false},
        {{kTsdMaxPoint + 8, 3}, true},
        {{kTsdMaxPoint + 9, 3}, false},
        {{0, -kTsdMaxPoint + 9}, false},
        {{std::numeric_limits<int32_t>::min(), 0}, false},
        {{0, std::numeric_limits<int32_t>::max()}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        TWorkspaceFixture f;
        fillChart(f);
        TPattern& p = f.pattern();
        const TColorKey color = p.BackStitches[0].Color;
        // The same point goes into a back stitch, a knot and an extra stitch of a Rhodes copy, so
        // each of the three lists gains exactly one entry or none. The Rhodes copy is dropped
        // whole when any one of its stitches is out of range.
        p.BackStitches.push_back({{2, 2}, c.point, color, 0});
        p.frenchKnotes.push_back({c.point, color, 0});
        TRhode far = p.Rhodes[0];
        far.stitches.push_back({c.point, {4, 4}, far.color, 0});
        p.Rhodes.push_back(far);

        TTsdFile t;
        // Dropping the stitches must leave a file that reads back without an exception.
        ASSERT_NO_THROW(ReadTSDFromBytes(t, buildTSD(f.st(), p, QRect(4, 5, 3, 2))));
        const size_t more = c.kept ? 1 : 0;
        ASSERT_EQ(t.BackStitches.size(), 2 + more);
        ASSERT_EQ(t.frenchKnots.size(), 1 + more);
        ASSERT_EQ(t.Rhodes.size(), 1 + more);
        EXPECT_EQ(t.BackStitches[0].FromPoint, (TPoint{-8, -10})); // the others stay as they were
        EXPECT_EQ(t.Rhodes[0].stitches[1].FromPoint, (TPoint{-2, -6}));
        if (c.kept) {
            // A kept point appears shifted by exactly (-8, -10) in all three lists.
            const TPoint moved{c.point.x - 8, c.point.y - 10};
            EXPECT_EQ(t.BackStitches[2].ToPoint, moved);
            EXPECT_EQ(t.frenchKnots[1].Center, moved);
            EXPECT_EQ(t.Rhodes[1].stitches.back().FromPoint, moved);
        }
    }
}

namespace {

// `count` more colours after the test palette, keys 0x100000 + i, in palette order.
void addColours(TStitch& st, int count)
{
    // Each extra colour gets colorID "1000 + i", the name "Extra i" and orderID 100 + i.
    for (int i = 0; i < count; ++i) {
        TColorInfo info;
        info.colorID = QString::number(1000 + i);
        info.colorName = QStringLiteral("Extra %1").arg(i);
        info.orderID = 100 + i;
        info.matchColor = TColorKey(0x100000 + i);
        st.Colors.add(TColorKey(0x100000 + i), info);
    }
}

} // namespace

// Cells store colour indices of which only 16 bits read back: a colour table
// longer than they can name keeps the colours the chart uses, so every cell
// reopens in its colour.
TEST(ChartFile, LongColourTableKeepsTheColoursTheChartUses)
{
    TWorkspaceFixture f;
    f.newChart(4, 2);
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    // 40000 extra colours join the 20 of the test palette, far more than an int16_t cell index can
    // name.
    addColours(st, 40000);
    p.FinalBitmap.setPixel(0, 0, colorByOrder(st, 0));
    p.FinalBitmap.setPixel(1, 0, TColorKey(0x100000 + 32747)); // the last colour indices can name
    // This colour comes right after the last nameable one. It and the colours at 235 to 237 lie
    // beyond the index range, yet must still reopen in their colour.
    p.FinalBitmap.setPixel(2, 0, TColorKey(0x100000 + 32748));
    p.FinalBitmap.setPixel(3, 1, TColorKey(0x100000 + 39999));
    // (5, 2) is a quarter cell; a 4 x 2 chart has an 8 x 4 quarter layer.
    p.QBitmap.setPixel(5, 2, TColorKey(0x100000 + 35000));
    p.BackStitches.push_back({{0, 0}, {2, 2}, TColorKey(0x100000 + 36000), 0});
    const QString file = f.path(QStringLiteral("many.tsdp"));
    SaveTSD(st, p, file);

    TTsdFile t;
    ReadTSD(t, file);
    // The table is cut to exactly kTsdMaxColors entries, and the kept ones include every colour
    // the chart uses.
    EXPECT_EQ(t.Colors.size(), size_t(kTsdMaxColors));
    // Each index must be -1 for an empty cell, or else name a table entry whose matchColor equals
    // the cell's key; an index with no entry fails the check.
    auto sameColours = [&](const TLayer& layer, const std::vector<int16_t>& indices) {
        ASSERT_EQ(indices.size(), layer.values().size());
        for (size_t i = 0; i < indices.size(); ++i) {
            const TCellValue v = layer.values()[i];
            if (v.isEmpty(st.BackGroundColor))
                EXPECT_EQ(indices[i], -1) << i;
            else if (const TColorInfo* c = t.Colors.find(indices[i]))
                EXPECT_EQ(c->matchColor, v.key()) << i;
            else
                ADD_FAILURE() << "cell " << i << " has index " << indices[i] << ", which names no colour";
        }
    };
    sameColours(p.FinalBitmap, t.Pixels);
    sameColours(p.QBitmap, t.QuarterStitchesPixels);
    bool threadColour = false;
    // t.Colors is keyed by index, so the stitch colour is looked for by its matchColor.
    for (const auto& [index, info] : t.Colors)
        threadColour = threadColour || info.matchColor == TColorKey(0x100000u + 36000);
    EXPECT_TRUE(threadColour);

    TWorkspaceFixture g;
    g.newChart(3, 3);
    OpenFile(*g.ws, file);
    // After reopening, every cell carries its original key, including those beyond index 32767.
    EXPECT_EQ(g.pattern().FinalBitmap, p.FinalBitmap);
    EXPECT_EQ(g.pattern().QBitmap, p.QBitmap);
    EXPECT_TRUE(g.st().Colors.contains(TColorKey(0x100000 + 36000)));
}

// A chart whose cells use more colours than indices can name is refused, and
// the file it would have replaced stays as it was.
TEST(ChartFile, ChartUsingMoreColoursThanAFileCanNameIsNotSaved)
{
    TWorkspaceFixture f;
    // 200 x 200 = 40000 cells, each given its own extra colour, so the chart uses 40000 colours,
    // more than kTsdMaxColors.
    f.newChart(200, 200);
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    addColours(st, 40000);
    for (int i = 0; i < 40000; ++i)
        p.FinalBitmap.setPixel(i % 200, i / 200, TColorKey(0x100000 + i));
    const QString file = f.path(QStringLiteral("rainbow.tsdp"));
    // The file gets known content first, so the test can show that the refused save left it
    // untouched.
    writeFileAtomically(file, "old");
    try {
        SaveTSD(st, p, file);
        // ADD_FAILURE rather than FAIL, so the check of the old file still runs.
        ADD_FAILURE() << "saved";
    } catch (const EFileError& e) {
        // The message must state both the number of colours the chart uses and the limit.
        EXPECT_TRUE(e.message().contains(QStringLiteral("40000"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::number(kTsdMaxColors))) << e.message().toStdString();
    }
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST(ChartFile, ChartWithoutUsedColoursStillListsThePalette)
{
    TWorkspaceFixture f;
    f.newChart(4, 4);
    TTsdFile t;
    // A fresh chart with nothing drawn still writes all 20 palette colours, with usedColors 0, no
    // comment, and every cell -1.
    ReadTSDFromBytes(t, buildTSD(f.st(), f.pattern()));
    EXPECT_EQ(t.Colors.size(), 20u);
    EXPECT_EQ(t.usedColors, 0);
    EXPECT_TRUE(t.comment.isEmpty());
    for (int16_t v : t.Pixels)
        EXPECT_EQ(v, -1);
}

// ---------------------------------------------------------------- older files

namespace {

// Writes a chart file of an older layout, field by field as that version had it.
struct LegacyFile {
    // The defaults give a version 7 HEAD, a version 1 COLO and a 2 x 1 chart.
    int headVersion = 7;
    int coloVersion = 1;
    int width = 2, height = 1;
    QString symbolSet = QStringLiteral("Test Symbols");
    std::vector<std::tuple<QString, QString, int32_t, int32_t>> colours; // name, id, key, charID
    std::vector<int32_t> cells, quarters;
    // Five int32 per back stitch, written in order; twoCellFile fills them with two points and a
    // colour key.
    std::vector<std::array<int32_t, 5>> back;

    // A text is an i32 byte count followed by the raw bytes, with no terminator.
    static void text(TByteWriter& w, const QByteArray& s)
    {
        w.i32(int32_t(s.size()));
        w.bytes(s.constData(), s.size());
    }
    static void header(TByteWriter& w, const char* id, int version)
    {
        // Block header: 4-byte id, one version byte, three zero bytes, then two i32 lengths, both
        // written here as 0.
        w.bytes(id, 4);
        w.u8(uint8_t(version));
        w.u8(0);
        w.u8(0);
        w.u8(0);
        w.i32(0);
        w.i32(0);
    }

    QByteArray bytes() const
    {
        TByteWriter w;
        w.bytes("HDSF", 4);
        // The TSDT header is written with version 0, like any other block header.
        header(w, "TSDT", 0);
        header(w, "HEAD", headVersion);
        text(w, "Test v1");
        text(w, symbolSet.toLatin1());
        text(w, "BrenlowArtSymbols");
        w.u16(10); // bold
        w.u16(2);
        w.i32(0);
        w.i32(0);
        w.i32(0);
        // Width and height fix how many i32 the PIXD block holds, since that block has no count of
        // its own.
        w.i32(width);
        w.i32(height);
        text(w, "");
        text(w, "");
        text(w, "Arial");
        w.i32(16);
        w.u16(0);
        w.u16(1);
        text(w, "Arial");
        w.i32(12);
        w.u16(0);
        w.u16(1);
        // The fields below appear only from the header version that introduced them: two doubles
        // from 1, the background from 2, another double from 3, and the grid size from 7.
        if (headVersion > 0) {
            w.f64(0.02);
            w.f64(0.1);
        }
        if (headVersion > 1)
            w.i32(0x00F0F0F0);
        if (headVersion > 2)
            w.f64(0.03);
        if (headVersion > 6)
            w.f64(4.5);
        header(w, "CHAR", 0);
        text(w, "ABC");
        header(w, "COLO", coloVersion);
        w.i32(int32_t(colours.size()));
        for (const auto& [name, id, key, charID] : colours) {
            text(w, name.toLatin1());
            // COLO version 0 stores the colour identifier as a number; from version 1 it is a
            // text.
            if (coloVersion == 0)
                w.i32(id.toInt());
            else
                text(w, id.toLatin1());
            w.i32(key);
            w.i32(charID);
        }
        // PIXD holds one i32 per cell with no count.
        header(w, "PIXD", 0);
        for (int32_t c : cells)
            w.i32(c);
        // From version 3 there is a BACK block with a count; from 4 a QUAR block of one i32 per
        // quarter cell, also without a count.
        if (headVersion >= 3) {
            header(w, "BACK", 0);
            w.i32(int32_t(back.size()));
            for (const auto& b : back)
                for (int32_t v : b)
                    w.i32(v);
        }
        if (headVersion >= 4) {
            header(w, "QUAR", 0);
            for (int32_t q : quarters)
                w.i32(q);
        }
        // TITL holds the title, then the number of comment lines, then each line as a text.
        if (headVersion >= 5) {
            header(w, "TITL", 0);
            text(w, "Old title");
            w.i32(1);
            text(w, "old comment");
        }
        if (headVersion >= 6) {
            // FRKN holds a count of 1 and then one knot, followed by a second, empty BACK block,
            // the same closing pair as the current layout checked in the first test.
            header(w, "FRKN", 0);
            w.i32(1);
            w.i32(1);
            w.i32(1);
            w.i32(0x0000FF);
            header(w, "BACK", 0);
            w.i32(0);
        }
        return w.buffer();
    }
};

LegacyFile twoCellFile(int version)
{
    LegacyFile l;
    l.headVersion = version;
    // Red has index 0 and symbol 3; Green has index 1 and charID -1.
    l.colours = {{QStringLiteral("Red"), QStringLiteral("321"), 0x0000FF, 3},
                 {QStringLiteral("Green"), QStringLiteral("700"), 0x00FF00, -1}};
    l.cells = {0, 1};
    // Eight quarter cells make the 4 x 2 quarter layer of a 2 x 1 chart. Entry 3 is (3,0) in red
    // and entry 6 is (2,1) in green.
    l.quarters = {-1, -1, -1, 0, -1, -1, 1, -1};
    // One red back stitch from (0,0) to (1,1); readers of versions below 6 double its points.
    l.back = {{{0, 0, 1, 1, 0x0000FF}}};
    return l;
}

} // namespace

TEST(ChartFile, ReadsEveryOlderHeadVersion)
{
    const struct {
        int version;
        size_t backStitches; // BACK from version 3
        int firstToX;        // doubled below version 6
        bool quarters;       // QUAR from 4
        bool title;          // TITL from 5
        size_t knots;        // FRKN from 6
        int32_t background;  // from 2
        double grid;         // from 7
    } cases[] = {
        {2, 0, 0, false, false, 0, 0x00F0F0F0, 0}, {3, 1, 2, false, false, 0, 0x00F0F0F0, 0},
        {4, 1, 2, true, false, 0, 0x00F0F0F0, 0},  {5, 1, 2, true, true, 0, 0x00F0F0F0, 0},
        {6, 1, 1, true, true, 1, 0x00F0F0F0, 0},   {7, 1, 1, true, true, 1, 0x00F0F0F0, 4.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TTsdFile t;
        ReadTSDFromBytes(t, twoCellFile(c.version).bytes());
        EXPECT_EQ(t.headVersion(), c.version);
        EXPECT_EQ(t.width, 2);
        EXPECT_EQ(t.Pixels, (std::vector<int16_t>{0, 1}));
        EXPECT_EQ(t.BackStitches.size(), c.backStitches);
        if (c.backStitches) {
            EXPECT_EQ(t.BackStitches[0].ToPoint.x, c.firstToX);
        }
        EXPECT_EQ(t.QuarterStitchesPixels.empty(), !c.quarters);
        EXPECT_EQ(t.hasTitleBlock, c.title);
        EXPECT_EQ(t.frenchKnots.size(), c.knots);
        EXPECT_EQ(t.bg, c.background);
        EXPECT_EQ(t.designGrid, c.grid);
        // The bold style is written at every version, so it must read back each time.
        EXPECT_TRUE(t.FontSettings.bold());
    }
}

TEST(ChartFile, OldColourBlockHasNumericIdentifiers)
{
    LegacyFile l = twoCellFile(7);
    l.coloVersion = 0;
    TTsdFile t;
    // The numeric identifier 321 of a COLO version 0 block reads back as the text "321"; the table
    // is keyed by file index.
    ReadTSDFromBytes(t, l.bytes());
    ASSERT_EQ(t.Colors.size(), 2u);
    EXPECT_EQ(t.Colors.at(0).colorID, QStringLiteral("321"));
    EXPECT_EQ(t.Colors.at(1).colorName, QStringLiteral("Green"));
    EXPECT_EQ(t.Colors.at(1).matchColor, TColorKey(0x00FF00u));
}

TEST(ChartFile, LoadingAnOldFileBuildsTheCurrentChart)
{
    TWorkspaceFixture f;
    f.newChart(3, 3);
    // Version 5 has a background and a title but no grid size and no knots.
    LegacyFile l = twoCellFile(5);
    // Index 7 is not in the table; the same red twice, only the second with a symbol.
    l.colours.push_back({QStringLiteral("Red again"), QStringLiteral("321"), 0x0000FF, 5});
    // Index 7 names nothing in the three-entry table, so its cell gets key 0, not the empty
    // marker.
    l.cells = {7, 1};
    const QString file = f.path(QStringLiteral("old.tsd"));
    writeFileAtomically(file, l.bytes());

    OpenFile(*f.ws, file);
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    EXPECT_EQ(p.FinalBitmap.pixel(0, 0), TColorKey(0u)); // unknown index leaves 0
    EXPECT_EQ(p.FinalBitmap.pixel(1, 0), TColorKey(0x00FF00u));
    // Quarter entry 3 of the file is cell (3, 0) of the quarter layer, in red.
    EXPECT_EQ(p.QBitmap.pixel(3, 0), TColorKey(0x0000FFu));
    EXPECT_EQ(p.QBitmap.pixel(0, 0), emptyCellOf(0xFFF0F0F0u)); // the file's background is the empty marker
    // The file's background 0x00F0F0F0 comes back with the top byte set to FF.
    EXPECT_EQ(st.BackGroundColor, TColor32(0xFFF0F0F0u));
    // Two entries share key 0x0000FF; the first already has a symbol, so its symbol and name win
    // over the later entry's symbol 5.
    EXPECT_EQ(st.Colors.at(TColorKey(0x0000FF)).charID, 3); // first entry had a symbol: kept
    EXPECT_EQ(st.Colors.at(TColorKey(0x0000FF)).colorName, QStringLiteral("Red"));
    ASSERT_EQ(p.BackStitches.size(), 1u);
    EXPECT_EQ(p.BackStitches[0].ToPoint, (TPoint{2, 2})); // doubled
    EXPECT_EQ(st.Title, QStringLiteral("Old title"));
    EXPECT_EQ(st.comment, QStringList{QStringLiteral("old comment")});
    EXPECT_DOUBLE_EQ(st.designGrid, st.GridSizeDefault); // no grid size before version 7
    EXPECT_EQ(st.chars->FontSettings().FontName, QStringLiteral("BrenlowArtSymbols200")); // old font name mapped
    EXPECT_TRUE(st.chars->FontSettings().bold());
    // A palette that is loaded tops up the chart's table with its other colours.
    EXPECT_EQ(st.colorsname(), QStringLiteral("Test v1"));
    // Red and Green, after the duplicate is merged, plus the 20 colours of the loaded palette.
    EXPECT_EQ(st.Colors.size(), 2u + 20u);
    // Saved again under the program's own extension.
    EXPECT_EQ(st.filename(), f.path(QStringLiteral("old.tsdp")));
}

TEST(ChartFile, DuplicateColourTakesTheEntryWithASymbol)
{
    TWorkspaceFixture f;
    f.newChart(3, 3);
    LegacyFile l = twoCellFile(7);
    // Here the first entry has no symbol, so the second, which has one, supplies both the name and
    // the symbol.
    l.colours = {{QStringLiteral("First"), QStringLiteral("1"), 0x0000FF, -1},
                 {QStringLiteral("Second"), QStringLiteral("2"), 0x0000FF, 4}};
    l.cells = {0, 1};
    const QString file = f.path(QStringLiteral("dup.tsdp"));
    writeFileAtomically(file, l.bytes());
    OpenFile(*f.ws, file);
    EXPECT_EQ(f.st().Colors.at(TColorKey(0x0000FF)).colorName, QStringLiteral("Second"));
    EXPECT_EQ(f.st().Colors.at(TColorKey(0x0000FF)).charID, 4);
}

TEST(ChartFile, SymbolSetsByName)
{
    TWorkspaceFixture f;
    f.newChart(3, 3);
    f.st().defaultCharacters = QStringLiteral("Test Symbols");

    // The two standard names stand for the installed default set.
    LegacyFile l = twoCellFile(7);
    // This name is one of the two that resolve to the workspace's defaultCharacters, which is the
    // 40-symbol test set.
    l.symbolSet = QStringLiteral("standard art symbole");
    const QString std = f.path(QStringLiteral("std.tsdp"));
    writeFileAtomically(std, l.bytes());
    OpenFile(*f.ws, std);
    EXPECT_EQ(f.st().chars->characters(), makeSymbolSet(QStringLiteral("x"), 40).characters);

    // Any other set must be installed.
    l.symbolSet = QStringLiteral("Nowhere");
    const QString other = f.path(QStringLiteral("other.tsdp"));
    writeFileAtomically(other, l.bytes());
    // A fresh chart before the second load, so the failure is judged against a clean state.
    f.newChart(3, 3);
    try {
        // LoadTSD is called directly, and an uninstalled set must throw an EFileError naming it.
        LoadTSD(*f.ws, other);
        FAIL() << "expected an error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nowhere")));
    }
}

// A file that cannot be opened is reported and leaves the open chart, its
// name, its colours and its undo history as they were.
TEST(ChartFile, FailedOpenChangesNothing)
{
    TWorkspaceFixture f;
    f.newChart(4, 3);
    // Drawing a line gives the workspace undo history, and canUndo must still be true after each
    // failed open.
    f.ws->Actions->actionLine({{1, 1}, {2, 1}}, colorByOrder(f.st(), 2));
    const QString current = f.path(QStringLiteral("current.tsdp"));
    f.st().SetFileName(current);

    LegacyFile unknownSet = twoCellFile(7);
    unknownSet.symbolSet = QStringLiteral("Nowhere");
    // Cutting a valid file in half leaves a header that reads but content that ends too early.
    QByteArray damaged = twoCellFile(7).bytes();
    damaged.truncate(damaged.size() / 2);
    const struct {
        const char* name;
        QByteArray bytes; // empty: no file
        const char* says;
    } cases[] = {
        {"missing.tsdp", {}, "missing.tsdp"},
        {"damaged.tsdp", damaged, "damaged"},
        {"unknown-set.tsdp", unknownSet.bytes(), "Nowhere"},
        {"legacy.vrn", QByteArray("VRN legacy chart"), "Varnod 1/2"},
        {"picture.png", QByteArray("\x89PNG"), "is not a design file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = f.path(QString::fromLatin1(c.name));
        // An empty byte array means no file is written, so the "missing" case really has no file.
        if (!c.bytes.isEmpty())
            writeFileAtomically(file, c.bytes);
        const TChartSnapshot before = chartSnapshot(*f.ws);
        // The pointer is kept so the test can tell whether the state object was replaced, not just
        // changed back.
        const TStitch* state = f.ws->Stitch.get();
        try {
            OpenFile(*f.ws, file);
            ADD_FAILURE() << "expected an error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
        EXPECT_EQ(f.ws->Stitch.get(), state) << "the application state was re-made";
        EXPECT_TRUE(chartSnapshot(*f.ws) == before);
        EXPECT_EQ(f.st().filename(), current);
        EXPECT_TRUE(f.ws->Actions->canUndo());
    }
}

// A colour the symbol set has no symbol for is named with its first cell, not
// shown as a bare mark.
TEST(ChartFile, ColourWithoutASymbolIsNamedWithItsFirstCell)
{
    const struct {
        std::vector<int32_t> cells;
        const char* where; // part of the message
    } cases[] = {
        {{0, 1}, "\"700 Green\" at column 2, row 1."},
        {{0, 0}, "\"700 Green\"."}, // in quarter stitches only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TWorkspaceFixture f;
        f.newChart(3, 3);
        LegacyFile l = twoCellFile(7);
        // Symbol 45 lies past the 40 symbols of the test set, so Green has none.
        std::get<3>(l.colours[1]) = 45; // the test set has 40 symbols
        // With cells {0, 1} Green fills cell index 1, column 2 row 1 counted from 1. With {0, 0}
        // it appears only in quarter entry 6, and the message gives no position.
        l.cells = c.cells;
        const QString file = f.path(QStringLiteral("green.tsdp"));
        writeFileAtomically(file, l.bytes());
        OpenFile(*f.ws, file);
        // Exactly one prompt must be shown for the whole chart, not one per cell.
        ASSERT_EQ(f.prompts.messages.size(), 1);
        const QString m = f.prompts.messages[0];
        EXPECT_TRUE(m.startsWith(QStringLiteral("1 colour(s) of the chart have no symbol"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QLatin1String(c.where))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(f.st().chars->notEnoughSymbolsMessage())) << m.toStdString();
    }
}
