// The reader of Varnod 1/2 charts (".vrn"), on files the fixture writes item
// by item: every keyword and section, the ways the data may end, and damaged
// or foreign files, which must end in EFileError and never in a crash or a
// runaway allocation.
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "core/Types.h"
#include "edit/Actions.h"
#include "files/TsdFile.h"
#include "files/VrnFile.h"
#include "session/FileCommands.h"
#include "support/ColorTestSupport.h"
#include "support/TestSupport.h"
#include "support/VrnFixture.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

TVRNFile read(const QByteArray& bytes)
{
    TVRNFile f;
    ReadVRNFromBytes(f, bytes);
    return f;
}

// The message of the EFileError the bytes give; empty when they are read.
QString refusal(const QByteArray& bytes)
{
    // A refusal with an empty message becomes "(no message)", so an empty result always means the
    // bytes were read.
    try {
        read(bytes);
    } catch (const EFileError& e) {
        return e.message().isEmpty() ? QStringLiteral("(no message)") : e.message();
    }
    return QString();
}

// Cell bytes of the 3 x 2 sample, row by row; index 5 has no thread colour.
const std::vector<uint8_t> kSampleCells = {0, 1, 2, 2, 5, 0};

} // namespace

TEST(VrnFile, ReadsEveryItemOfTheLayout)
{
    const TVRNFile f = read(sampleVrn().bytes());
    EXPECT_EQ(f.filetype, QStringLiteral("VRN"));
    EXPECT_EQ(f.version, 2);
    EXPECT_EQ(f.imagewidth, 3);
    EXPECT_EQ(f.imageheight, 2);
    EXPECT_EQ(f.colorscount, 3);
    EXPECT_EQ(f.backcolor, 0x0102); // stored as the bytes 01 02
    EXPECT_EQ(f.FontSettings.FontName, QStringLiteral("Stitch Font"));
    EXPECT_TRUE(f.FontSettings.bold());
    EXPECT_EQ(f.colortablename, QStringLiteral("Varnod Colours"));
    EXPECT_EQ(f.characters, QStringLiteral("ABC"));
    // Screen colour bytes 10 20 30: blue 0x10, green 0x20, red 0x30.
    ASSERT_EQ(f.Palette.size(), 3u);
    // Each screen colour takes 4 bytes; the "PALETTE needs 262140 bytes" case below is 65535 x 4.
    EXPECT_EQ(f.Palette.at(0), makeColorKey(0x30, 0x20, 0x10));
    EXPECT_EQ(f.Palette.at(1), makeColorKey(1, 2, 3));
    // Thread colour bytes C0 10 20: red 0xC0, green 0x10, blue 0x20; the number little-endian.
    ASSERT_EQ(f.Colors.size(), 3u);
    // Each thread entry takes 9 bytes (589815 = 65535 x 9 below). The first has symbol 'A', grey
    // 90, number 321, and its colour keeps red in the lowest byte.
    const TPixelInfo& red = f.Colors.at(0);
    EXPECT_FALSE(red.isWhite);
    EXPECT_EQ(red.aChar, 'A');
    EXPECT_EQ(red.aGrayCol, 90);
    EXPECT_EQ(red.aRgbColor, 0x2010C0);
    EXPECT_EQ(red.aColNumber, 321);
    EXPECT_TRUE(f.Colors.at(2).isWhite);
    // The third thread is white and carries 0x0102 as its number.
    EXPECT_EQ(f.Colors.at(2).aColNumber, 0x0102);
    EXPECT_EQ(f.Pixels, kSampleCells);
}

// What the reader makes of the optional and unknown items and the ways the
// data may end.
TEST(VrnFile, Variants)
{
    using T = VrnFixture;
    const struct {
        const char* name;
        std::function<void(VrnFixture&)> change;
        std::function<void(const TVRNFile&)> check;
    } cases[] = {
        {"an unknown header keyword takes no value",
         [](T& f) { f.insertBefore("WIDTH", "x", T::text("GRID")); },
         [](const TVRNFile& r) { EXPECT_EQ(r.imagewidth, 3); }},
        {"an empty header keyword is one more unknown one",
         [](T& f) { f.insertBefore("HEIGHT", "x", T::text("")); },
         [](const TVRNFile& r) { EXPECT_EQ(r.imageheight, 2); }},
        {"font style 0 is regular", [](T& f) { f.set("FONT=", T::text("Plain") + T::word(0)); },
         [](const TVRNFile& r) {
             EXPECT_EQ(r.FontSettings.FontName, QStringLiteral("Plain"));
             EXPECT_FALSE(r.FontSettings.bold());
         }},
        {"another font style leaves it regular", [](T& f) { f.set("FONT=", T::text("Odd") + T::word(7)); },
         [](const TVRNFile& r) { EXPECT_FALSE(r.FontSettings.bold()); }},
        {"no font, no colour table, no characters",
         [](T& f) {
             // The fixture names the keyword and its value as separate items, so each pair must be
             // removed together.
             for (const char* item : {"FONT", "FONT=", "COLORTABEL", "COLORTABEL=", "CHARACTERS", "CHARACTERS="})
                 f.remove(item);
         },
         [](const TVRNFile& r) {
             EXPECT_TRUE(r.FontSettings.FontName.isEmpty());
             EXPECT_TRUE(r.colortablename.isEmpty());
             EXPECT_TRUE(r.characters.isEmpty());
             // Without these optional items the cells are read the same.
             EXPECT_EQ(r.Pixels, kSampleCells);
         }},
        {"texts are Windows-1252", [](T& f) { f.set("COLORTABEL=", T::text("Farben \x80\xE4")); },
         [](const TVRNFile& r) { EXPECT_EQ(r.colortablename, QStringLiteral("Farben \u20AC\u00E4")); }},
        {"the type text is not checked", [](T& f) { f.set("type", T::text("SOMETHING ELSE")); },
         [](const TVRNFile& r) { EXPECT_EQ(r.filetype, QStringLiteral("SOMETHING ELSE")); }},
        {"an unknown section has no content",
         [](T& f) { f.insertBefore("DATA", "x", T::text("THUMB")); },
         [](const TVRNFile& r) { EXPECT_EQ(r.Pixels, kSampleCells); }},
        {"a later section replaces an earlier one",
         [](T& f) { f.insertBefore("ENDDATA", "x", T::text("DATA") + QByteArray(6, '\x01')); },
         [](const TVRNFile& r) { EXPECT_EQ(r.Pixels, std::vector<uint8_t>(6, 1)); }},
        {"\"END\" ends the sections", [](T& f) { f.insertBefore("CHARACTERS", "x", T::text("END")); },
         [](const TVRNFile& r) { EXPECT_TRUE(r.characters.isEmpty()); }},
        {"\"ENDDATA\" ends the sections", [](T& f) { f.insertBefore("CHARACTERS", "x", T::text("ENDDATA")); },
         [](const TVRNFile& r) { EXPECT_TRUE(r.characters.isEmpty()); }},
        {"an empty text ends the sections", [](T& f) { f.insertBefore("CHARACTERS", "x", T::text("")); },
         [](const TVRNFile& r) { EXPECT_TRUE(r.characters.isEmpty()); }},
        {"the end of the file ends the sections and a text",
         [](T& f) {
             f.remove("ENDDATA");
             // Raw bytes instead of T::text, so with ENDDATA gone the file ends inside the
             // characters text, and whatever is there is kept.
             f.set("CHARACTERS=", "AB");
         },
         [](const TVRNFile& r) { EXPECT_EQ(r.characters, QStringLiteral("AB")); }},
        {"no colours: empty tables",
         [](T& f) {
             // Zero colours with empty palette and thread items give empty tables, while the cells
             // are still read.
             f.set("COLORS=", T::word(0));
             f.set("PALETTE=", {});
             f.set("STICKCOL=", {});
         },
         [](const TVRNFile& r) {
             EXPECT_TRUE(r.Palette.empty());
             EXPECT_TRUE(r.Colors.empty());
             EXPECT_EQ(r.Pixels, kSampleCells);
         }},
        {"the largest chart side", [](T& f) {
             // 32767 is the widest side accepted; 32768 is refused in the damaged-file test.
             f.set("WIDTH=", T::word(32767));
             f.set("HEIGHT=", T::word(1));
             f.set("DATA=", QByteArray(32767, '\x02'));
         },
         [](const TVRNFile& r) { EXPECT_EQ(r.Pixels.size(), 32767u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VrnFixture f = sampleVrn();
        c.change(f);
        TVRNFile r;
        try {
            ReadVRNFromBytes(r, f.bytes());
        } catch (const EFileError& e) {
            ADD_FAILURE() << e.message().toStdString();
            // A thrown case skips its check, which would otherwise run on a partly filled result.
            continue;
        }
        c.check(r);
    }
}

// A file cut anywhere before its cells are complete is refused; cut after
// them it is a file that ends early and reads the same cells.
TEST(VrnFile, CutAtEveryByte)
{
    const VrnFixture sample = sampleVrn();
    const QByteArray whole = sample.bytes();
    // endOf gives the offset just past the cell bytes; every shorter prefix lacks some cells.
    const qsizetype cellsEnd = sample.endOf("DATA=");
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        const QString why = refusal(whole.left(n));
        if (n < cellsEnd)
            EXPECT_FALSE(why.isEmpty());
        else if (why.isEmpty())
            EXPECT_EQ(read(whole.left(n)).Pixels, kSampleCells);
        else
            ADD_FAILURE() << why.toStdString();
    }
}

TEST(VrnFile, DamagedAndForeignFilesAreRefused)
{
    using T = VrnFixture;
    const struct {
        const char* name;
        std::function<QByteArray()> bytes;
        const char* says;
    } cases[] = {
        {"empty file", [] { return QByteArray(); }, "the version"},
        {"a picture", [] { return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20); }, "end of its header"},
        {"text without the header end", [] { return QByteArray("VRN\0x\0\0\2\0WIDTH\0\0\3", 17); },
         "end of its header"},
        {"a value cut short",
         [] {
             T f = sampleVrn();
             // Cut one byte into the WIDTH value, so the value is incomplete and the message names
             // the keyword.
             return f.bytes().left(f.endOf("WIDTH") + 1);
         },
         "\"WIDTH\""},
        {"more screen colours than bytes",
         [] {
             T f = sampleVrn();
             // 0xFFFF colours need 65535 x 4 = 262140 palette bytes, more than the file holds.
             f.set("COLORS=", T::word(0xFFFF));
             return f.bytes();
         },
         "\"PALETTE\" needs 262140 bytes"},
        {"more thread colours than bytes",
         [] {
             T f = sampleVrn();
             f.set("COLORS=", T::word(0xFFFF));
             // With the palette gone, the thread table is the first one too short: 65535 x 9 =
             // 589815 bytes.
             f.remove("PALETTE");
             f.remove("PALETTE=");
             return f.bytes();
         },
         "\"STICKCOL\" needs 589815 bytes"},
        {"more cells than bytes",
         [] {
             T f = sampleVrn();
             f.set("WIDTH=", T::word(32767));
             // 32767 x 32767 = 1073676289 cell bytes are asked for, and the count is checked
             // against the file before anything is allocated.
             f.set("HEIGHT=", T::word(32767));
             return f.bytes();
         },
         "\"DATA\" needs 1073676289 bytes"},
        {"wider than any chart",
         [] {
             T f = sampleVrn();
             f.set("WIDTH=", T::word(32768));
             return f.bytes();
         },
         "32768 x 2 is impossible"},
        {"taller than any chart",
         [] {
             T f = sampleVrn();
             // A side of 65535 is refused outright, and so is 0 in either direction, even when
             // enough bytes follow.
             f.set("HEIGHT=", T::word(0xFFFF));
             return f.bytes();
         },
         "3 x 65535 is impossible"},
        {"no width",
         [] {
             T f = sampleVrn();
             f.remove("WIDTH");
             f.remove("WIDTH=");
             return f.bytes();
         },
         "0 x 2 is impossible"},
        {"no height",
         [] {
             T f = sampleVrn();
             f.set("HEIGHT=", T::word(0));
             return f.bytes();
         },
         "3 x 0 is impossible"},
        {"no cells",
         [] {
             T f = sampleVrn();
             f.remove("DATA");
             f.remove("DATA=");
             return f.bytes();
         },
         "no \"DATA\" section"},
        {"cells after the end",
         [] {
             T f = sampleVrn();
             // END before DATA ends the sections, so the cells are never reached.
             f.insertBefore("DATA", "x", T::text("END"));
             return f.bytes();
         },
         "no \"DATA\" section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString why = refusal(c.bytes());
        EXPECT_TRUE(why.contains(QLatin1String(c.says))) << why.toStdString();
    }
}

// A refused file names itself and the kind of chart it was taken for.
TEST(VrnFile, MessagesNameTheFile)
{
    TWorkspaceFixture f;
    // The message for a missing file contains the whole path.
    const QString missing = f.path(QStringLiteral("none.vrn"));
    try {
        TVRNFile r;
        ReadVRN(r, missing);
        FAIL() << "expected an error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    // "%2C" in a name stays as it is.
    const QString damaged = f.path(QStringLiteral("rose%2C.vrn"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first 30 bytes stop inside the header, so the file is damaged rather than missing.
    out.write(sampleVrn().bytes().left(30));
    out.close();
    try {
        TVRNFile r;
        ReadVRN(r, damaged);
        FAIL() << "expected an error";
    } catch (const EFileError& e) {
        // The message opens with the bare file name in quotes, with "%2C" kept as written, and the
        // kind of chart.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("\"rose%2C.vrn\" cannot be opened as a Varnod 1/2 chart. "
                                                          "The file is damaged")))
            << e.message().toStdString();
    }
}

namespace {

// A workspace whose default symbol set is the test set, with the sample chart
// (changed by `change`) written as tulip.vrn.
struct LegacyOpen {
    TWorkspaceFixture f;
    QString file;

    explicit LegacyOpen(const std::function<void(VrnFixture&)>& change = {})
    {
        f.newChart(4, 4);
        // The default symbol set is the test set, so a file that names no installed set can still
        // open.
        f.st().defaultCharacters = QStringLiteral("Test Symbols");
        VrnFixture v = sampleVrn();
        if (change)
            change(v);
        file = f.path(QStringLiteral("tulip.vrn"));
        writeFileAtomically(file, v.bytes());
    }
};

// kRed is the first thread's colour 0x2010C0 read above; the cells' indices 0, 1 and 2 map to
// these three keys.
constexpr TColorKey kRed{0x2010C0}, kGreen{0x30A010}, kWhite{0xFFFFFF};

} // namespace

TEST(LegacyChart, OpensAsTheCurrentChart)
{
    LegacyOpen o;
    OpenFile(*o.f.ws, o.file);
    TStitch& st = o.f.st();
    TPattern& p = o.f.pattern();
    ASSERT_EQ(p.width(), 3);
    ASSERT_EQ(p.height(), 2);
    EXPECT_EQ(p.FinalBitmap.pixel(0, 0), kRed);
    EXPECT_EQ(p.FinalBitmap.pixel(1, 0), kGreen);
    EXPECT_EQ(p.FinalBitmap.pixel(2, 0), kWhite);
    // Cell bytes {0,1,2,2,5,0}: (2,0) is index 2, white, and (1,1) is index 5.
    EXPECT_EQ(p.FinalBitmap.pixel(1, 1), TColorKey(0u)); // index 5 has no thread: 0, not empty
    EXPECT_FALSE(p.FinalBitmap.pixel(1, 1).isEmpty(st.BackGroundColor));
    // The file's background 0x0102 becomes the chart's background through Color32.
    EXPECT_EQ(st.BackGroundColor, Color32(TColorKey(0x0102u)));
    // Full stitches only.
    ASSERT_EQ(p.QBitmap.width(), 6);
    ASSERT_EQ(p.QBitmap.height(), 4);
    for (TCellValue q : p.QBitmap.values())
        EXPECT_EQ(q, emptyCellOf(st.BackGroundColor));
    EXPECT_TRUE(p.BackStitches.empty());
    EXPECT_TRUE(p.frenchKnotes.empty());
    EXPECT_TRUE(p.Rhodes.empty());

    // The thread colours without names, each with its symbol's place in the file's symbols.
    ASSERT_EQ(st.Colors.size(), 3u);
    const TColorKey keys[] = {kRed, kGreen, kWhite};
    for (int i = 0; i < 3; ++i) {
        const TColorInfo& c = st.Colors.at(keys[i]);
        EXPECT_TRUE(c.colorName.isEmpty());
        EXPECT_TRUE(c.colorID.isEmpty());
        // charID i means red, green and white get symbols 0, 1 and 2 of the file's "ABC".
        EXPECT_EQ(c.charID, i);
    }
    // Index 0 appears twice in the cells and index 1 once; index 5 counts for no colour, so three
    // colours are in use.
    EXPECT_EQ(st.Colors.at(kRed).colorCount, 2);
    EXPECT_EQ(st.Colors.at(kGreen).colorCount, 1);
    EXPECT_EQ(st.usedColors(), 3);
    // The drawing colour becomes red, the colour of the first thread.
    EXPECT_EQ(st.drawcolor(), kRed);
    // The file's colour table becomes a palette of that name.
    EXPECT_EQ(st.colorsname(), QStringLiteral("Varnod Colours"));
    // A palette under the file's table name is created with its three colours.
    ASSERT_NE(st.ColorPalettes.find(QStringLiteral("Varnod Colours")), nullptr);
    EXPECT_EQ(st.ColorPalettes.find(QStringLiteral("Varnod Colours"))->size(), 3u);
    // The default symbol set in the file's font.
    EXPECT_EQ(st.chars->CharsName(), QStringLiteral("Test Symbols"));
    EXPECT_EQ(st.chars->characters(), makeSymbolSet(QStringLiteral("x"), 40).characters);
    EXPECT_EQ(st.chars->FontSettings().FontName, QStringLiteral("Stitch Font"));
    EXPECT_TRUE(st.chars->FontSettings().bold());
    // expectUsageMatchesRecount compares the stored counts with a fresh count over the chart.
    expectUsageMatchesRecount(*o.f.ws);

    // Saved under the program's own extension, never over the older file.
    EXPECT_EQ(st.filename(), o.f.path(QStringLiteral("tulip.tsdp")));
    EXPECT_TRUE(st.fileSaved());
    EXPECT_TRUE(st.FileNameAssigned);
}

TEST(LegacyChart, Variants)
{
    using T = VrnFixture;
    const struct {
        const char* name;
        std::function<void(VrnFixture&)> change;
        std::function<void(TWorkspaceFixture&)> check;
        // Cases that leave some colour without a symbol set this to false and skip the usage
        // recount.
        bool everyColourHasASymbol = true;
    } cases[] = {
        {"two threads of one colour give one chart colour",
         [](T& f) {
             VrnThread again = sampleThreads()[0];
             again.symbol = 'C';
             // The third thread repeats red with symbol 'C', so index 2's two cells become red: 2
             // + 2 = 4.
             f.set("STICKCOL=", T::thread(sampleThreads()[0]) + T::thread(sampleThreads()[1]) + T::thread(again));
         },
         [](TWorkspaceFixture& w) {
             EXPECT_EQ(w.st().Colors.size(), 2u);
             EXPECT_EQ(w.st().Colors.at(kRed).charID, 0); // the first thread's symbol
             EXPECT_EQ(w.pattern().FinalBitmap.pixel(2, 0), kRed);
             EXPECT_EQ(w.st().Colors.at(kRed).colorCount, 4);
         }},
        {"a symbol the file does not list: the first free one",
         [](T& f) { f.set("CHARACTERS=", T::text("xAC")); },
         [](TWorkspaceFixture& w) {
             // "xAC" lists 'A' at position 1 and 'C' at 2, while green's 'B' is missing and takes
             // the first free position, 0.
             EXPECT_EQ(w.st().Colors.at(kRed).charID, 1);
             EXPECT_EQ(w.st().Colors.at(kWhite).charID, 2);
             EXPECT_EQ(w.st().Colors.at(kGreen).charID, 0);
         }},
        {"one symbol for two colours: the later one takes a free one",
         [](T& f) {
             // Red and green both claim 'A' in "BAC": red, read first, takes position 1, and green
             // takes the free 0.
             VrnThread green = sampleThreads()[1];
             green.symbol = 'A';
             f.set("STICKCOL=", T::thread(sampleThreads()[0]) + T::thread(green) + T::thread(sampleThreads()[2]));
             f.set("CHARACTERS=", T::text("BAC"));
         },
         [](TWorkspaceFixture& w) {
             EXPECT_EQ(w.st().Colors.at(kRed).charID, 1);
             EXPECT_EQ(w.st().Colors.at(kGreen).charID, 0);
             EXPECT_EQ(w.st().Colors.at(kWhite).charID, 2);
         }},
        {"a symbol past the end of the set: a free one",
         [](T& f) {
             QByteArray many(45, 'a');
             // 'A' at position 44 lies past the 40-symbol set, so red gets the first free symbol,
             // 0, and no prompt is shown.
             many[44] = 'A';
             f.set("CHARACTERS=", T::text(many));
         },
         [](TWorkspaceFixture& w) {
             EXPECT_EQ(w.st().Colors.at(kRed).charID, 0);
             EXPECT_TRUE(w.prompts.messages.isEmpty()) << w.prompts.messages.join(QLatin1Char('\n')).toStdString();
         }},
        {"no font: the symbol set's own",
         [](T& f) {
             f.remove("FONT");
             f.remove("FONT=");
         },
         [](TWorkspaceFixture& w) {
             // Without a FONT item the symbol set keeps its own font name.
             EXPECT_EQ(w.st().chars->FontSettings().FontName, QStringLiteral("BrenlowArtSymbols200"));
         }},
        {"a loaded palette of the name stays as it is",
         [](T& f) { f.set("COLORTABEL=", T::text("Test v1")); },
         [](TWorkspaceFixture& w) {
             EXPECT_EQ(w.st().colorsname(), QStringLiteral("Test v1"));
             // A palette already loaded under that name keeps its 20 colours, and the chart still
             // holds only its 3.
             EXPECT_EQ(w.st().ColorPalettes.find(QStringLiteral("Test v1"))->size(), 20u);
             EXPECT_EQ(w.st().Colors.size(), 3u);
         }},
        {"more colours than symbols: the last ones go without",
         [](T& f) {
             QByteArray threads;
             for (int i = 0; i < 45; ++i)
                 threads += T::thread({false, 0, 0, uint8_t(i), 0, 0, uint16_t(i)});
             f.set("COLORS=", T::word(45));
             f.set("PALETTE=", QByteArray(45 * 4, '\0'));
             f.set("STICKCOL=", threads);
             // Cell bytes 0, 39, 40, 41, 42 and 44: threads 0 to 39 receive symbols 0 to 39, so
             // 40, 41, 42 and 44 get -1.
             f.set("DATA=", QByteArray("\x00\x27\x28\x29\x2A\x2C", 6));
         },
         [](TWorkspaceFixture& w) {
             EXPECT_EQ(w.st().Colors.at(makeColorKey(39, 0, 0)).charID, 39);
             for (uint8_t red : {40, 41, 42, 44})
                 EXPECT_EQ(w.st().Colors.at(makeColorKey(red, 0, 0)).charID, -1);
             EXPECT_EQ(w.st().usedColors(), 6);
         },
         false},
        {"a thread past index 255 names no cell",
         [](T& f) {
             QByteArray threads;
             for (int i = 0; i < 257; ++i)
                 threads += T::thread({false, 0, 0, uint8_t(i), uint8_t(i >> 8), 1, 0});
             f.set("COLORS=", T::word(257));
             f.set("PALETTE=", QByteArray(257 * 4, '\0'));
             f.set("STICKCOL=", threads);
         },
         [](TWorkspaceFixture& w) {
             EXPECT_EQ(w.st().Colors.size(), 257u);
             EXPECT_EQ(w.st().Colors.at(makeColorKey(0, 1, 1)).colorCount, 0);
             // Cell (1,1) holds index 5, which now has a thread, makeColorKey(5, 0, 1).
             EXPECT_EQ(w.pattern().FinalBitmap.pixel(1, 1), makeColorKey(5, 0, 1));
         }},
        {"no thread colours: every cell 0",
         [](T& f) {
             f.remove("STICKCOL");
             f.remove("STICKCOL=");
         },
         [](TWorkspaceFixture& w) {
             // With no threads every cell becomes key 0, and the table stays empty.
             EXPECT_TRUE(w.st().Colors.empty());
             for (TCellValue c : w.pattern().FinalBitmap.values())
                 EXPECT_EQ(c, TColorKey(0u));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LegacyOpen o(c.change);
        OpenFile(*o.f.ws, o.file);
        c.check(o.f);
        if (c.everyColourHasASymbol)
            expectUsageMatchesRecount(*o.f.ws);
    }
}

// Without the default symbol set installed the file is refused before the
// open chart is touched.
TEST(LegacyChart, NeedsTheDefaultSymbolSet)
{
    LegacyOpen o;
    // The file is already written; only the set name changes, and the open must fail before the
    // chart changes.
    o.f.st().defaultCharacters = QStringLiteral("Nowhere");
    const TChartSnapshot before = chartSnapshot(*o.f.ws);
    try {
        OpenFile(*o.f.ws, o.file);
        FAIL() << "expected an error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Nowhere\" not found"))) << e.message().toStdString();
    }
    EXPECT_TRUE(chartSnapshot(*o.f.ws) == before);
}

// Save writes the chart in the program's own format beside the older file,
// and that file opens with the same cells and colours.
TEST(LegacyChart, SaveWritesTheProgramsOwnFormat)
{
    LegacyOpen o;
    OpenFile(*o.f.ws, o.file);
    // The expected bytes are the untouched sample, to compare with the .vrn file after saving.
    const QByteArray before = sampleVrn().bytes();
    // The cell at (0, 1) held white (index 2) and now holds green, which gives the sixth expected
    // cell list below.
    o.f.ws->Actions->actionLine({{0, 1}}, kGreen);
    ASSERT_TRUE(MenuSaveClick(*o.f.ws));
    QFile legacy(o.file);
    ASSERT_TRUE(legacy.open(QIODevice::ReadOnly));
    // The save writes tulip.tsdp beside the older file and leaves its bytes as they were.
    EXPECT_EQ(legacy.readAll(), before);

    TTsdFile saved;
    ReadTSD(saved, o.f.path(QStringLiteral("tulip.tsdp")));
    ASSERT_EQ(saved.width, 3);
    ASSERT_EQ(saved.height, 2);
    const TColorKey expected[] = {kRed, kGreen, kWhite, kGreen, TColorKey(0u), kRed};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // saved.Colors is looked up by the cell's index; a cell of key 0 must have been written as
        // -1.
        const TColorInfo* c = saved.Colors.find(saved.Pixels[i]);
        // A cell of 0 is no colour of the table: saved empty.
        if (expected[i] == TColorKey(0u))
            EXPECT_EQ(saved.Pixels[i], -1);
        else
            ASSERT_TRUE(c != nullptr && c->matchColor == expected[i]);
    }
    // The palette name and the font from the older file carry over into the new one.
    EXPECT_EQ(saved.colorsname, QStringLiteral("Varnod Colours"));
    EXPECT_EQ(saved.FontSettings.FontName, QStringLiteral("Stitch Font"));
}
