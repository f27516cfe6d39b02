#include "core/Stitch.h"
#include "edit/Actions.h"
#include "edit/Selection.h"
#include "extras/MotifLibrary.h"
#include "files/TsdFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A chart of the test palette with a small design at cells (2, 1) to (5, 4):
// cells in colours 3 and 7, a quarter in colour 9, a backstitch on the design
// and one elsewhere on the chart.
struct MotifLibrary : ::testing::Test, TWorkspaceFixture {
    QTemporaryDir library;
    TColorKey c3, c7, c9;
    const TCellRect area{2, 1, 6, 5};

    MotifLibrary()
    {
        newChart(12, 10);
        c3 = colorByOrder(st(), 3);
        c7 = colorByOrder(st(), 7);
        c9 = colorByOrder(st(), 9);
        TPattern& p = pattern();
        p.FinalBitmap.setPixel(2, 1, c3);
        p.FinalBitmap.setPixel(5, 4, c7);
        p.FinalBitmap.setPixel(0, 0, c7); // outside the area
        p.QBitmap.setPixel(2 * 3 + 1, 2 * 2, c9);
        p.BackStitches.push_back({{4, 2}, {12, 10}, c3, 0});  // corner to corner of the area
        p.BackStitches.push_back({{0, 0}, {4, 2}, c7, 1});    // leaves the area
        st().Title = QStringLiteral("My chart");
        st().comment = QStringList{QStringLiteral("chart comment")};
    }
    QString file(const QString& name) const { return library.filePath(name); }
};

} // namespace

// Saved from an area, listed, and inserted into a chart of another palette: the
// motif keeps its cells, quarter and own backstitch, each colour becomes the
// nearest of the other palette, and a merge stamps it as one undoable step.
TEST_F(MotifLibrary, SaveListAndInsertIntoAChartOfAnotherPalette)
{
    TMotif motif = motifOfArea(st(), pattern(), area);
    motif.title = QStringLiteral("Rose");
    motif.description = QStringLiteral("First line\nSecond line");
    ASSERT_TRUE(saveMotif(st(), motif, file(QStringLiteral("Rose.tsd")), false));
    EXPECT_EQ(st().Title, QStringLiteral("My chart"));
    EXPECT_EQ(st().comment, QStringList{QStringLiteral("chart comment")});

    const std::vector<TLibraryEntry> list = listLibrary(library.path());
    ASSERT_EQ(list.size(), 1u);
    ASSERT_TRUE(list[0].motif) << list[0].error.toStdString();
    const TMotif& m = *list[0].motif;
    EXPECT_EQ(list[0].fileName, QStringLiteral("Rose.tsd"));
    EXPECT_EQ(m.title, QStringLiteral("Rose"));
    EXPECT_EQ(m.description, QStringLiteral("First line\nSecond line"));
    EXPECT_EQ(m.palette, QStringLiteral("Test v1"));
    ASSERT_EQ(m.width(), 4);
    ASSERT_EQ(m.height(), 4);
    EXPECT_EQ(m.cells.pixel(0, 0), TCellValue(c3));
    EXPECT_EQ(m.cells.pixel(3, 3), TCellValue(c7));
    EXPECT_EQ(m.quarters.pixel(3, 2), TCellValue(c9));
    int stitched = 0;
    for (const TCellValue v : m.cells.values())
        stitched += !v.isEmpty(m.background);
    EXPECT_EQ(stitched, 2);
    ASSERT_EQ(m.backStitches.size(), 1u);
    EXPECT_EQ(m.backStitches[0].FromPoint, (TPoint{0, 0}));
    EXPECT_EQ(m.backStitches[0].ToPoint, (TPoint{8, 8}));
    EXPECT_FALSE(needsConversion(m, st()));

    // Another palette: each test colour moved a little in red and renamed.
    TPalette other;
    for (const auto& [key, info] : st().ColorPalettes.at(QStringLiteral("Test v1"))) {
        TColorInfo moved = info;
        const TColorKey k = makeColorKey(uint8_t(keyRed(key) + 2), keyGreen(key), keyBlue(key));
        moved.matchColor = k;
        moved.colorName = QStringLiteral("Other ") + info.colorID;
        other.add(k, moved);
    }
    st().ColorPalettes.add(QStringLiteral("Other v1"), other);
    ws->CreateNewTemplate(8, 8, 3.0, QStringLiteral("Other v1"), QStringLiteral("Test Symbols"));
    st().BackGroundColor = TColor32(0xFF102030); // another background marker than the motif's
    pattern().createLayers(8, 8, TCellValue::emptyCell(st().BackGroundColor));
    ASSERT_TRUE(needsConversion(m, st()));
    auto moved = [](TColorKey k) { return makeColorKey(uint8_t(keyRed(k) + 2), keyGreen(k), keyBlue(k)); };

    const TClipboard clip = motifClipboard(m, st(), true);
    EXPECT_EQ(clip.empty, st().BackGroundColor);
    EXPECT_EQ(clip.cells.pixel(0, 0), TCellValue(moved(c3)));
    EXPECT_EQ(clip.cells.pixel(3, 3), TCellValue(moved(c7)));
    EXPECT_TRUE(clip.cells.isEmptyCell(1, 1, st().BackGroundColor));
    EXPECT_EQ(clip.quarters.pixel(3, 2), TCellValue(moved(c9)));
    ASSERT_EQ(clip.backStitches.size(), 1u);
    EXPECT_EQ(clip.backStitches[0].Color, moved(c3));
    for (TColorKey k : clip.usedColors())
        EXPECT_TRUE(st().Colors.contains(k)) << "not a colour of the chart's palette";
    // Without conversion the motif keeps its own colours.
    EXPECT_EQ(motifClipboard(m, st(), false).cells.pixel(0, 0), TCellValue(c3));

    const TChartSnapshot before = chartSnapshot(*ws);
    ws->Selection.setClipboard(clip);
    ws->Selection.paste(TViewGeometry{1, 2, 4, 4});
    ASSERT_TRUE(ws->Selection.isFloating());
    ASSERT_TRUE(ws->Selection.merge());
    EXPECT_EQ(pattern().FinalBitmap.pixel(1, 2), TCellValue(moved(c3)));
    EXPECT_EQ(pattern().FinalBitmap.pixel(4, 5), TCellValue(moved(c7)));
    EXPECT_TRUE(pattern().FinalBitmap.isEmptyCell(2, 3, st().BackGroundColor)) << "empty motif cells stay empty";
    ASSERT_EQ(pattern().BackStitches.size(), 1u);
    EXPECT_EQ(pattern().BackStitches[0].FromPoint, (TPoint{2, 4}));
    expectUsageMatchesRecount(*ws);
    ws->Actions->Undo();
    EXPECT_EQ(chartSnapshot(*ws), before);
}

// The saved area is the frame clipped to the chart, or the whole chart.
TEST_F(MotifLibrary, AreaIsTheClippedFrameOrTheWholeChart)
{
    EXPECT_EQ(libraryArea(ws->Selection, pattern()), (TCellRect{0, 0, 12, 10}));
    ws->Selection.createSelection(TViewGeometry{8, 7, 4, 4});
    EXPECT_EQ(libraryArea(ws->Selection, pattern()), (TCellRect{8, 7, 12, 10}));
    EXPECT_EQ(motifOfArea(st(), pattern(), libraryArea(ws->Selection, pattern())).width(), 4);
}

// Names: the folder part goes, ".tsd" is added unless the name ends so exactly,
// and a name with one of the nine forbidden characters (or none left) is refused.
TEST(MotifNames, CheckedAndCompleted)
{
    const struct {
        const char* typed;
        bool valid;
        const char* file;
    } cases[] = {
        {"Rose", true, "Rose.tsd"},
        {"Rose.tsd", true, "Rose.tsd"},
        {"Rose.TSD", true, "Rose.TSD.tsd"},
        {"C:\\Motifs\\Rose", true, "Rose.tsd"},
        {"/home/me/Rose", true, "Rose.tsd"},
        {"Herz für Oma", true, "Herz für Oma.tsd"},
        {"*.tsd", false, nullptr},
        {"Ro?se", false, nullptr},
        {"Ro|se", false, nullptr},
        {"Ro\"se", false, nullptr},
        {"Ro<se", false, nullptr},
        {"Ro>se", false, nullptr},
        {"", false, nullptr},
        {"Motifs/", false, nullptr},
        {"C:", false, nullptr},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(IsValidFileName(motifBaseName(typed)), c.valid);
        if (c.file) {
            EXPECT_EQ(motifFileName(typed), QString::fromUtf8(c.file));
        }
    }
    // Each forbidden character on its own, where no folder part hides it.
    for (const QChar bad : kInvalidFileNameCharacters)
        EXPECT_FALSE(IsValidFileName(QStringLiteral("a") + bad + QStringLiteral("b"))) << QString(bad).toStdString();
    EXPECT_EQ(kInvalidFileNameCharacters.size(), 9);
}

// Saving never replaces a motif unless asked to.
TEST_F(MotifLibrary, SavingReplacesAMotifOnlyWhenAsked)
{
    const QString name = file(QStringLiteral("Rose.tsd"));
    TMotif first = motifOfArea(st(), pattern(), area);
    first.title = QStringLiteral("First");
    ASSERT_TRUE(saveMotif(st(), first, name, false));
    const QByteArray saved = bytesOf(name);
    TMotif second = first;
    second.title = QStringLiteral("Second");
    EXPECT_FALSE(saveMotif(st(), second, name, false));
    EXPECT_EQ(bytesOf(name), saved);
    EXPECT_TRUE(saveMotif(st(), second, name, true));
    EXPECT_EQ(readMotif(name).title, QStringLiteral("Second"));
}

// Every ".tsd" file is listed, in name order; one that cannot be used keeps its
// place with the reason, and only exact ".tsd" files count.
TEST_F(MotifLibrary, DamagedFilesAreListedWithTheirError)
{
    TMotif motif = motifOfArea(st(), pattern(), area);
    ASSERT_TRUE(saveMotif(st(), motif, file(QStringLiteral("b good.tsd")), false));
    const QByteArray good = bytesOf(file(QStringLiteral("b good.tsd")));
    writeBytes(file(QStringLiteral("a cut.tsd")), good.left(good.size() - 300));
    writeBytes(file(QStringLiteral("c text.tsd")), "not a chart");
    writeBytes(file(QStringLiteral("d empty.tsd")), QByteArray());
    // A header claiming the largest chart over a few bytes.
    QByteArray huge = good;
    TTsdFile parsed;
    ReadTSDFromBytes(parsed, good);
    const int sizeAt = int(good.indexOf("HEAD")) + 16 + 4 + parsed.colorsname.size() + 4
        + parsed.CharsName.size() + 4 + parsed.FontSettings.FontName.size() + 2 + 2 + 12;
    huge.replace(sizeAt, 8, QByteArray::fromHex("1027000010270000")); // 10000 x 10000
    writeBytes(file(QStringLiteral("e huge.tsd")), huge);
    writeBytes(file(QStringLiteral("f upper.TSD")), good);
    writeBytes(file(QStringLiteral("g notes.txt")), good);
    ASSERT_TRUE(QDir(library.path()).mkdir(QStringLiteral("h folder.tsd")));

    const std::vector<TLibraryEntry> list = listLibrary(library.path());
    QStringList names;
    for (const TLibraryEntry& e : list) {
        names << e.fileName;
        EXPECT_EQ(e.motif.has_value(), e.error.isEmpty()) << e.fileName.toStdString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("a cut.tsd"), QStringLiteral("b good.tsd"),
                                  QStringLiteral("c text.tsd"), QStringLiteral("d empty.tsd"),
                                  QStringLiteral("e huge.tsd")}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[1].motif);
    EXPECT_FALSE(list[0].motif);
    EXPECT_TRUE(list[2].error.contains(QStringLiteral("HDSF"))) << list[2].error.toStdString();
    EXPECT_FALSE(list[3].motif);
    EXPECT_TRUE(list[4].error.contains(QStringLiteral("bytes"))) << list[4].error.toStdString();
    EXPECT_TRUE(listLibrary(library.filePath(QStringLiteral("missing"))).empty());
}

// The shipped motifs read without error and use colours of the default palette
// by its name, so a new chart takes them without conversion.
TEST(ShippedMotifs, ReadAndNeedNoConversionInANewChart)
{
    TInstalledWorkspace installed;
    const TStitch& st = *installed.ws->Stitch;
    const std::vector<TLibraryEntry> list = listLibrary(libraryFolder(st));
    QStringList names;
    for (const TLibraryEntry& e : list) {
        names << e.fileName;
        ASSERT_TRUE(e.motif) << e.fileName.toStdString() << ": " << e.error.toStdString();
        EXPECT_FALSE(e.motif->title.isEmpty());
        EXPECT_FALSE(needsConversion(*e.motif, st)) << e.fileName.toStdString();
        for (TColorKey k : motifClipboard(*e.motif, st, false).usedColors())
            EXPECT_TRUE(st.Colors.contains(k)) << e.fileName.toStdString();
    }
    for (const char* name : {"Letter A.tsd", "Letter Z.tsd", "Heart.tsd", "Border corner.tsd"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    EXPECT_GE(list.size(), 28u);
}
