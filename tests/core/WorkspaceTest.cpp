/*
 * Drives a TWorkspaceFixture through new charts, colour usage counting, the unsaved-changes check,
 * the recent-files list, saving, opening and start-up. The fixture's prompts object plays the
 * user: it hands out queued answers, save names and open names in order, and records each question
 * asked and each folder a dialog opened in, so tests can assert what the workspace asked. Files go
 * to paths built by f.path, and settings live in the fixture's store, which startUp reads again.
 */
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "session/FileCommands.h"
#include "files/TsdFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

TEST(NewChart, IsEmptyWithTheWholePaletteAndAQuarterLayerTwiceTheSize)
{
    TWorkspaceFixture f;
    // A 50x50 chart gives a 100x100 quarter layer, two quarters per cell in each direction, each
    // holding the empty value for the default background.
    f.newChart(50, 50);
    EXPECT_EQ(f.pattern().QBitmap.width(), 100);
    EXPECT_EQ(f.pattern().QBitmap.height(), 100);
    for (TCellValue v : f.pattern().QBitmap.values())
        ASSERT_EQ(v, emptyCellOf(0xFFFFFFFFu));
    // The fixture palette has 20 colours and its symbol set 40; a new chart draws with the first
    // colour, has no file name yet and counts as saved.
    EXPECT_EQ(f.st().usedColors(), 0);
    EXPECT_EQ(f.st().Colors.size(), 20u);
    EXPECT_EQ(f.st().drawcolor(), f.st().Colors.begin()->first); // first palette colour
    EXPECT_EQ(f.st().colorsname(), QStringLiteral("Test v1"));
    EXPECT_EQ(f.st().chars->count(), 40);
    EXPECT_FALSE(f.st().FileNameAssigned);
    EXPECT_TRUE(f.st().fileSaved());
}

TEST(NewChart, UnknownNamesFallBackToTheFirstInOrdinalOrder)
{
    TWorkspaceFixture f;
    TStitch& st = f.st();
    st.ColorPalettes.add(QStringLiteral("apple"), makePalette(2));
    st.ColorPalettes.add(QStringLiteral("Zebra"), makePalette(3)); // "Z" sorts before "a"
    st.Characters().add(QStringLiteral("b set"), makeSymbolSet(QStringLiteral("b set"), 5));
    st.Characters().add(QStringLiteral("B set"), makeSymbolSet(QStringLiteral("B set"), 6));
    // Both names are unknown, so each falls back to the first entry in code-point order, where
    // capitals sort before lower case and "B set" wins over "b set".
    f.ws->CreateNewTemplate(5, 5, 3.0, QStringLiteral("none"), QStringLiteral("none"));
    EXPECT_EQ(st.colorsname(), QStringLiteral("Test v1")); // "T" < "Z" < "a"
    EXPECT_EQ(st.chars->CharsName(), QStringLiteral("B set"));
}

TEST(NewChart, DynamicMappingStartsWithoutSymbols)
{
    TWorkspaceFixture f;
    {
        TRegistry r(*f.store);
        r.OpenKey(f.ws->g.RegGeneral, false);
        r.WriteInteger(QStringLiteral("CharMapping"), cmDynamic);
    }
    f.ws->startUp(false); // a restart: re-initialising would write the old mode back first
    ASSERT_EQ(f.st().CharMapping(), cmDynamic);
    // In dynamic mapping no colour holds a symbol (charID -1) until it is used.
    for (const auto& [key, info] : f.st().Colors)
        EXPECT_EQ(info.charID, -1);

    // Symbols go by first appearance in reading order; a freed one is reused.
    TStitch& st = f.st();
    auto key = [&](int order) {
        for (const auto& [k, info] : st.Colors)
            if (info.orderID == order)
                return k;
        return TColorKey(0);
    };
    // Cells are scanned row by row, so (1, 0) comes before (0, 1): order 5 gets symbol 0, order 2
    // gets 1 and order 9 gets 2.
    f.pattern().FinalBitmap.setPixel(0, 0, key(5));
    f.pattern().FinalBitmap.setPixel(1, 0, key(2));
    f.pattern().FinalBitmap.setPixel(0, 1, key(9));
    CalcColorUsage(st, f.pattern());
    EXPECT_EQ(st.Colors.at(key(5)).charID, 0);
    EXPECT_EQ(st.Colors.at(key(2)).charID, 1);
    EXPECT_EQ(st.Colors.at(key(9)).charID, 2);
    EXPECT_EQ(st.usedColors(), 3);
}

TEST(ColorUsage, FiguresOfEveryStitchKind)
{
    TWorkspaceFixture f;
    TStitch& st = f.st();
    TPattern& p = f.pattern();
    const TColorKey a = st.Colors.begin()->first;
    const TColorKey b = (st.Colors.begin() + 1)->first;
    const TColorKey c = (st.Colors.begin() + 2)->first;
    p.FinalBitmap.setPixel(3, 3, a);
    p.FinalBitmap.setPixel(4, 3, a);
    for (int i = 0; i < 3; ++i) // three quarters count 2
        p.QBitmap.setPixel(i, 0, b);
    p.BackStitches.push_back({{0, 0}, {3, 4}, a, 0}); // length 5
    p.BackStitches.push_back({{0, 0}, {1, 1}, a, 0}); // floor(1.41) = 1
    p.frenchKnotes.push_back({{2, 2}, c, 0});         // 1 in a recount
    CalcColorUsage(st, p);
    // Colour a: two full cells, a 3-4-5 backstitch of length 5 and a diagonal of length 1.41
    // floored to 1 give 2 + 5 + 1 = 8; backStitchesCount holds the summed lengths, 6, not the
    // number of stitches.
    EXPECT_EQ(st.Colors.at(a).colorCount, 2 + 5 + 1);
    EXPECT_EQ(st.Colors.at(a).backStitchesCount, 6);
    EXPECT_EQ(st.Colors.at(b).quarterStitchesCount, 3);
    // Quarters count in pairs rounded up, so three quarters give two.
    EXPECT_EQ(st.Colors.at(b).colorCount, 2);
    EXPECT_EQ(st.Colors.at(c).colorCount, 1);
    EXPECT_EQ(st.usedColors(), 3);
    EXPECT_TRUE(st.chars->isTaken(st.Colors.at(c).charID));
}

TEST(ColorUsage, TooFewSymbolsIsCountedNotFatal)
{
    TWorkspaceFixture f;
    TStitch& st = f.st();
    st.chars = std::make_unique<TCharacters>(QStringLiteral("AB"));
    int n = 0;
    for (const auto& [key, info] : st.Colors) // by-list mapping: charIDs 0..19
        f.pattern().FinalBitmap.setPixel(n++, 0, key);
    // Twenty used colours with a two-symbol set make CalcColorUsage return a positive value
    // instead of throwing; asking for a symbol index past the set throws.
    EXPECT_GT(CalcColorUsage(st, f.pattern()), 0);
    EXPECT_EQ(st.usedColors(), 20);
    EXPECT_THROW(st.chars->SafeGetChar(3), ESymbolsNotEnought);
    EXPECT_EQ(st.chars->SafeGetChar(0), 0);
    EXPECT_EQ(st.chars->SafeGetChar(2), u'B');
}

TEST(Check, AnswersDecideWhetherTheChartMayGo)
{
    TWorkspaceFixture f;
    TStitch& st = f.st();
    // Check returns true when the chart may be discarded or has been saved, false when the user
    // keeps it.
    EXPECT_TRUE(f.ws->Check()); // saved: no question
    EXPECT_TRUE(f.prompts.questions.isEmpty());

    st.Change();
    f.prompts.answers = {TUserPrompts::mrCancel, TUserPrompts::mrNo};
    // Answers are consumed in order: Cancel keeps the chart (false), then No lets it go unsaved
    // (true).
    EXPECT_FALSE(f.ws->Check());
    EXPECT_TRUE(f.ws->Check());
    EXPECT_EQ(f.prompts.questions.first(), QStringLiteral("Data is not saved, save now?"));

    // "Yes" on a never-saved chart asks for a name in the save folder; cancelling keeps it.
    st.SavePath = f.path(QStringLiteral("saves"));
    f.prompts.answers = {TUserPrompts::mrYes};
    // No save name is queued, so the save dialog is cancelled and Check returns false; the dialog
    // opened in SavePath with the default name proposed.
    EXPECT_FALSE(f.ws->Check());
    EXPECT_EQ(f.prompts.saveFolders.last(), st.SavePath);
    EXPECT_EQ(f.prompts.saveProposals.last(), QStringLiteral("New file.tsdp"));

    // With recent files the dialog starts in the most recent file's folder.
    f.ws->g.MRUList = {f.path(QStringLiteral("recent/a.tsdp"))};
    const QString target = f.path(QStringLiteral("chosen.tsdp"));
    f.prompts.answers = {TUserPrompts::mrYes};
    f.prompts.saveNames = {target};
    EXPECT_TRUE(f.ws->Check());
    // The folder of the first recent file takes precedence over SavePath.
    EXPECT_EQ(f.prompts.saveFolders.last(), f.path(QStringLiteral("recent")));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(st.FileNameAssigned);
    EXPECT_EQ(st.filename(), target);
    EXPECT_TRUE(st.fileSaved());

    // "Yes" on a named chart saves it in place.
    QFile::remove(target);
    st.Change();
    f.prompts.answers = {TUserPrompts::mrYes};
    // The chart now has a name, so Yes writes straight to it with no dialog.
    EXPECT_TRUE(f.ws->Check());
    EXPECT_TRUE(QFile::exists(target));
}

TEST(RecentFiles, InsertMovesToTopAndKeepsAtMostEleven)
{
    TWorkspaceFixture f;
    auto& mru = f.ws->g.MRUList;
    for (int i = 0; i < 12; ++i)
        f.ws->MRUListInsert(QStringLiteral("/c/%1.tsdp").arg(i));
    // Twelve inserts leave eleven entries, newest first.
    EXPECT_EQ(mru.size(), 11);
    EXPECT_EQ(mru.first(), QStringLiteral("/c/11.tsdp"));
    f.ws->MRUListInsert(QStringLiteral("/C/5.TSDP")); // found without regard to case, moved up
    EXPECT_EQ(mru.first(), QStringLiteral("/C/5.TSDP"));
    EXPECT_EQ(mru.size(), 10); // trimmed to ten before the move
    EXPECT_EQ(mru.count(QStringLiteral("/c/5.tsdp")), 0);
    const QStringList before = mru;
    f.ws->MRUListInsert(QStringLiteral("/C/5.TSDP"));
    // Inserting the entry already on top leaves the list unchanged.
    EXPECT_EQ(mru, before);
}

TEST(SaveCommands, NameRulesAndOverwriteQuestion)
{
    const struct {
        const char* typed;
        const char* saved;
    } names[] = {{"flower", "flower.tsdp"},
                 {"flower.tsd", "flower.tsd.tsdp"},
                 {"flower.TSDP", "flower.TSDP"},
                 {"my.flower", "my.flower.tsdp"}};
    // The extension is appended unless the name already ends with it, compared without regard to
    // case; any other suffix is kept, so "flower.tsd" becomes "flower.tsd.tsdp".
    for (const auto& n : names)
        EXPECT_EQ(withChartExtension(QString::fromLatin1(n.typed), QStringLiteral(".tsdp")),
                  QString::fromLatin1(n.saved));

    TWorkspaceFixture f;
    TStitch& st = f.st();
    st.Change();
    const QString flower = f.path(QStringLiteral("flower"));
    f.prompts.saveNames = {flower};
    // An unnamed, changed chart makes Save ask for a name; the extension is added and the file
    // goes to the top of the recent list.
    ASSERT_TRUE(MenuSaveClick(*f.ws));
    EXPECT_EQ(st.filename(), flower + QStringLiteral(".tsdp"));
    EXPECT_TRUE(st.FileNameAssigned);
    EXPECT_TRUE(st.fileSaved());
    EXPECT_EQ(f.ws->g.MRUList.first(), flower + QStringLiteral(".tsdp"));

    // Saved and unchanged: "Save" writes nothing.
    QFile::remove(flower + QStringLiteral(".tsdp"));
    // MenuSaveClick returns false when nothing needed writing.
    EXPECT_FALSE(MenuSaveClick(*f.ws));
    EXPECT_FALSE(QFile::exists(flower + QStringLiteral(".tsdp")));

    // "Save as" onto an existing file asks; "No" abandons and changes nothing.
    const QString other = f.path(QStringLiteral("other.tsdp"));
    QFile o(other);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("keep me");
    o.close();
    f.prompts.saveNames = {other};
    f.prompts.answers = {TUserPrompts::mrNo};
    // Answering No to the overwrite question makes Save as return false; the chart's name and the
    // existing file's bytes stay as they were.
    EXPECT_FALSE(MenuSaveAsClick(*f.ws));
    EXPECT_EQ(f.prompts.questions.last(), QStringLiteral("File already exists, do you want to replace it?"));
    EXPECT_EQ(st.filename(), flower + QStringLiteral(".tsdp"));
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    EXPECT_EQ(o.readAll(), QByteArray("keep me"));
    o.close();

    // "Yes" replaces it; "Save as" leaves FileNameAssigned as it was.
    st.FileNameAssigned = false;
    f.prompts.saveNames = {other};
    f.prompts.answers = {TUserPrompts::mrYes};
    EXPECT_TRUE(MenuSaveAsClick(*f.ws));
    EXPECT_EQ(st.filename(), other);
    EXPECT_FALSE(st.FileNameAssigned);
    TTsdFile t;
    ReadTSD(t, other);
    // Width 50 is the fixture's default chart size, so the replaced file holds the current chart.
    EXPECT_EQ(t.width, 50);
}

TEST(SaveCommands, FailedSaveChangesNothing)
{
    TWorkspaceFixture f;
    TStitch& st = f.st();
    st.Change();
    f.prompts.saveNames = {f.path(QStringLiteral("no/such/folder/x.tsdp"))};
    // Saving into a folder that does not exist throws EFileError, and the name, the name flag and
    // the saved flag keep their old values.
    EXPECT_THROW(MenuSaveClick(*f.ws), EFileError);
    EXPECT_EQ(st.filename(), QStringLiteral("New file.tsdp"));
    EXPECT_FALSE(st.FileNameAssigned);
    EXPECT_FALSE(st.fileSaved());
}

TEST(OpenCommands, OpenAndRecentFiles)
{
    TWorkspaceFixture f;
    f.newChart(7, 6);
    const QString file = f.path(QStringLiteral("seven.tsdp"));
    SaveTSD(f.st(), f.pattern(), file);

    f.st().Change();
    f.prompts.answers = {TUserPrompts::mrNo};
    f.prompts.openNames = {file};
    f.st().PatternsPath = f.path(QStringLiteral("patterns"));
    // The changed chart triggers the save question, answered No; the open dialog then starts in
    // PatternsPath.
    ASSERT_TRUE(MenuTemplateClick(*f.ws));
    EXPECT_EQ(f.prompts.openFolders.last(), f.path(QStringLiteral("patterns")));
    EXPECT_EQ(f.pattern().width(), 7);
    EXPECT_EQ(f.ws->g.MRUList.first(), file);

    // The recent list survives the re-initialisation of the next open.
    f.newChart(3, 3);
    ASSERT_TRUE(MenuMRUClick(*f.ws, file));
    EXPECT_EQ(f.pattern().width(), 7);
    // Opening a file already on the recent list moves it rather than adding a second entry.
    EXPECT_EQ(f.ws->g.MRUList, QStringList{file});
    // A recent file that is gone does nothing.
    EXPECT_FALSE(MenuMRUClick(*f.ws, f.path(QStringLiteral("gone.tsdp"))));
    EXPECT_EQ(f.pattern().width(), 7);
}

TEST(StartUp, CommandLineFileOpensOrFallsBack)
{
    TWorkspaceFixture f;
    f.newChart(9, 4);
    const QString good = f.path(QStringLiteral("good.tsdp"));
    SaveTSD(f.st(), f.pattern(), good);
    const QString bad = f.path(QStringLiteral("bad.tsdp"));
    // The file exists but its bytes cannot be read as a chart.
    writeFileAtomically(bad, QByteArray("HDSF garbage that is not a chart at all, really"));

    f.ws->startUp(true, good);
    EXPECT_EQ(f.pattern().width(), 9);
    EXPECT_EQ(f.ws->g.MRUList.first(), good);
    f.ws->startUp(true, bad);
    // A file that fails to load, like a missing one, leaves a new 50-wide default chart instead of
    // the 9-wide one.
    EXPECT_EQ(f.pattern().width(), 50);
    f.ws->startUp(true, f.path(QStringLiteral("missing.tsdp")));
    EXPECT_EQ(f.pattern().width(), 50);
}
