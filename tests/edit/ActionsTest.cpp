/*
 * Exercises editing through TEditor and the undoable TActions history on a 10x8 chart, checking
 * that pattern layers, colour counts and symbol assignments stay consistent through each edit,
 * undo and redo. The Editing fixture owns a TWorkspaceFixture, an editor on its workspace and a
 * reference to the workspace history, and records the undo and redo flags carried by each
 * buttonsChanged signal. Colours are picked by their palette order through colorByOrder, so tests
 * can name them by small numbers.
 */
#include "core/ColorMath.h"
#include "core/ColorUsage.h"
#include "core/Errors.h"
#include "edit/Actions.h"
#include "edit/Editor.h"
#include "edit/PaletteChanges.h"
#include "edit/PatternSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct Editing : ::testing::Test {
    TWorkspaceFixture f;
    // Members are built in declaration order, so f and its workspace exist before the editor and
    // the history reference bind to them.
    TEditor ed{*f.ws};
    TActions& actions = *f.ws->Actions;
    bool canUndo = false, canRedo = false;

    Editing()
    {
        f.newChart(10, 8);
        // The flags follow every buttonsChanged signal and stay false until the first one.
        QObject::connect(&actions, &TActions::buttonsChanged, [this](bool u, bool r) {
            canUndo = u;
            canRedo = r;
        });
    }
    TStitch& st() { return f.st(); }
    TPattern& p() { return f.pattern(); }
    TColorKey color(int order) { return colorByOrder(st(), order); }
    const TColorInfo& info(int order) { return st().Colors.at(color(order)); }
    // Writes dynamic mapping to the store, restarts without re-initialising so the setting is
    // read, then makes a fresh 10x8 chart for the test.
    void useDynamicSymbols()
    {
        TRegistry r(*f.store);
        r.OpenKey(f.ws->g.RegGeneral, false);
        r.WriteInteger(QStringLiteral("CharMapping"), cmDynamic);
        r.CloseKey();
        f.ws->startUp(false);
        f.newChart(10, 8);
    }
};

} // namespace

TEST_F(Editing, HistoryPositionsAndButtons)
{
    actions.UpdateButtons();
    EXPECT_FALSE(canUndo);
    EXPECT_FALSE(canRedo);
    for (int i = 0; i < 3; ++i)
        actions.actionLine({{i, 0}}, color(i));
    EXPECT_TRUE(canUndo);
    EXPECT_FALSE(canRedo);
    actions.Undo();
    actions.Undo();
    // Position is the index of the last applied action: three actions with two undone leave 0; -1
    // means none applied.
    EXPECT_EQ(actions.Position(), 0);
    EXPECT_TRUE(canUndo && canRedo);
    EXPECT_EQ(p().FinalBitmap.pixel(1, 0), emptyCellOf(kDefaultBackground));
    actions.actionLine({{5, 5}}, color(5)); // drops the two undone actions
    // A new action after undoing discards the undone ones, so one old action plus the new one make
    // two.
    EXPECT_EQ(actions.count(), 2);
    EXPECT_FALSE(canRedo);

    actions.Undo();
    actions.Undo();
    actions.Undo(); // nothing left: a no-op
    EXPECT_EQ(actions.Position(), -1);
    EXPECT_FALSE(canUndo);
    EXPECT_TRUE(canRedo);
    st().SetFileSaved(true);
    actions.Redo();
    actions.Redo();
    // Only two actions exist, so the third Redo does nothing.
    actions.Redo();
    EXPECT_EQ(p().FinalBitmap.pixel(0, 0), color(0));
    EXPECT_EQ(p().FinalBitmap.pixel(5, 5), color(5));
    EXPECT_FALSE(st().fileSaved()); // redo after a save marks the chart modified
    f.ws->ResetGUI();
    EXPECT_EQ(actions.count(), 0);
}

TEST_F(Editing, RedrawingTheOnlyCellOfAColourTakesItsSymbolAgain)
{
    useDynamicSymbols();
    ed.updatePixel(0, 0, color(3), true);
    ed.updatePixel(1, 0, color(4), true);
    EXPECT_EQ(info(3).charID, 0);
    EXPECT_EQ(info(4).charID, 1);
    // Redrawing with the same colour first takes the count to zero, releasing symbol 0, then takes
    // the lowest free symbol, 0 again, and the count returns to 1.
    ed.updatePixel(0, 0, color(3), true); // released, then the lowest free symbol again
    EXPECT_EQ(info(3).charID, 0);
    EXPECT_EQ(info(3).colorCount, 1);
    ed.updatePixel(1, 0, emptyCellOf(kDefaultBackground), true);
    ed.updatePixel(2, 0, color(7), true);
    // Clearing colour 4's only cell frees symbol 1, which colour 7 takes next.
    EXPECT_EQ(info(4).charID, -1);
    EXPECT_EQ(info(7).charID, 1);
    EXPECT_EQ(st().usedColors(), 2);
    ed.updatePixel(-1, 0, color(1), true); // outside: nothing
    // x = -1 and x = 10 both lie outside a width of 10.
    ed.updatePixel(10, 0, color(1), true);
    EXPECT_EQ(info(1).colorCount, 0);
    expectUsageMatchesRecount(*f.ws);
}

TEST_F(Editing, QuartersCountInPairs)
{
    for (int q = 0; q < 3; ++q)
        ed.updateQPixel(q, 0, color(2), false);
    EXPECT_EQ(info(2).quarterStitchesCount, 3);
    EXPECT_EQ(info(2).colorCount, 2);
    ed.updateQPixel(3, 0, color(2), false);
    EXPECT_EQ(info(2).colorCount, 2);
    ed.updateQPixel(0, 0, emptyCellOf(kDefaultBackground), false);
    EXPECT_EQ(info(2).colorCount, 2);
    ed.updateQPixel(1, 0, emptyCellOf(kDefaultBackground), false);
    EXPECT_EQ(info(2).colorCount, 1);
    EXPECT_EQ(info(2).quarterStitchesCount, 2);
    expectUsageMatchesRecount(*f.ws);
}

TEST_F(Editing, StitchWeights)
{
    const struct {
        TPoint from, to;
        int weight;
    } cases[] = {{{0, 0}, {2, 0}, 2}, {{0, 0}, {2, 2}, 2}, {{0, 0}, {1, 0}, 1}, {{0, 0}, {3, 4}, 5}};
    for (const auto& c : cases) {
        const int before = info(0).colorCount;
        ed.backStitchesAdd({c.from, c.to, color(0), 0}, false);
        EXPECT_EQ(info(0).colorCount - before, c.weight);
    }
    EXPECT_EQ(info(0).backStitchesCount, 10);
    ed.frenchKnotAdd({{4, 4}, color(1), 0}, false);
    // A French knot added through the editor adds 5 to its colour's count and nothing to
    // backstitches.
    EXPECT_EQ(info(1).colorCount, 5);
    EXPECT_EQ(info(1).backStitchesCount, 0);
    TRhode r;
    r.color = color(2);
    r.stitches = {{{0, 0}, {4, 4}, {}, 0}, {{4, 0}, {0, 4}, {}, 0}};
    ed.RhodeAdd(r, false);
    // Each rhode diagonal is 4√2 ≈ 5.66, floored to 5 per stitch, so the two give 10 rather than
    // floor(11.31) = 11.
    EXPECT_EQ(info(2).colorCount, 10);
    ed.RhodeDelete(0, false);
    ed.frenchKnotDelete(0, false);
    EXPECT_EQ(info(2).colorCount, 0);
    EXPECT_EQ(info(1).colorCount, 0);
    // With the rhode and knot removed only colour 0 is still used.
    EXPECT_EQ(st().usedColors(), 1);
}

TEST_F(Editing, NoSymbolLeftChangesNothing)
{
    useDynamicSymbols();
    // A two-symbol set lets only two colours be in use at once.
    st().chars = std::make_unique<TCharacters>(QStringLiteral("AB"));
    st().chars->SetFontName(QStringLiteral("x"), st().Colors);
    ed.updatePixel(0, 0, color(0), false);
    ed.updatePixel(1, 0, color(1), false);
    ed.updatePixel(1, 0, color(2), false); // colour 1 frees its symbol first: colour 2 takes it
    ed.updatePixel(1, 0, color(1), false);
    // Colours 0 and 1 hold both symbols, so a third colour throws ESymbolsNotEnought and the cell,
    // the counts and the knot list stay unchanged.
    EXPECT_THROW(ed.updatePixel(2, 0, color(2), false), ESymbolsNotEnought);
    EXPECT_EQ(p().FinalBitmap.pixel(2, 0), emptyCellOf(kDefaultBackground)); // nothing placed
    EXPECT_EQ(info(1).colorCount, 1);
    EXPECT_EQ(info(2).colorCount, 0);
    EXPECT_THROW(ed.frenchKnotAdd({{1, 1}, color(3), 0}, true), ESymbolsNotEnought);
    EXPECT_TRUE(p().frenchKnotes.empty());
    EXPECT_EQ(st().usedColors(), 2);
}

TEST_F(Editing, EraseUndoRestoresStitchesAtTheirPositions)
{
    for (int i = 0; i < 4; ++i) {
        ed.backStitchesAdd({{i, 0}, {i, 2}, color(i), i}, false);
        ed.frenchKnotAdd({{i, i}, color(i), i}, false);
    }
    const auto back = p().BackStitches;
    const auto knots = p().frenchKnotes;
    // An eraser stroke took backstitches 3 and 1 (highest first) and knot 2.
    std::vector<TBackStitch> erasedBack{back[3], back[1]};
    // Index keeps each stitch's position before removal; deleting the highest first keeps lower
    // positions valid, and undo reinserts at those positions to rebuild the original order.
    erasedBack[0].Index = 3;
    erasedBack[1].Index = 1;
    ed.backStitchesDelete(3, false);
    ed.backStitchesDelete(1, false);
    TFrenchKnot k = knots[2];
    k.Index = 2;
    ed.frenchKnotDelete(2, false);
    actions.actionErase({}, {}, erasedBack, {}, {k}, st().BackGroundColor);

    actions.Undo();
    EXPECT_EQ(p().BackStitches, back);
    EXPECT_EQ(p().frenchKnotes, knots);
    actions.Redo();
    EXPECT_EQ(p().BackStitches.size(), 2u);
    // Redo removes stitches 3 and 1 again, leaving 0 and 2, so back[2] now sits at index 1.
    EXPECT_EQ(p().BackStitches[1], back[2]);
    EXPECT_EQ(p().frenchKnotes.size(), 3u);
    expectUsageMatchesRecount(*f.ws);
}

TEST_F(Editing, LineActionRecordsCellsAndTheQuartersItClears)
{
    ed.updatePixel(1, 1, color(4), false);
    ed.updateQPixel(4, 2, color(5), false); // a quarter of cell (2, 1)
    // The repeated (2, 1) is applied once and (99, 99) is outside the chart, so colour 6 counts
    // two cells.
    actions.actionLine({{1, 1}, {2, 1}, {2, 1}, {99, 99}}, color(6));
    EXPECT_EQ(p().FinalBitmap.pixel(2, 1), color(6));
    // Quarter (4, 2) lies in cell (4 / 2, 2 / 2) = (2, 1), so painting the full cell clears it;
    // undo puts it back.
    EXPECT_EQ(p().QBitmap.pixel(4, 2), emptyCellOf(kDefaultBackground));
    EXPECT_EQ(info(4).colorCount, 0);
    EXPECT_EQ(info(6).colorCount, 2);
    actions.Undo();
    EXPECT_EQ(p().FinalBitmap.pixel(1, 1), color(4));
    EXPECT_EQ(p().FinalBitmap.pixel(2, 1), emptyCellOf(kDefaultBackground));
    EXPECT_EQ(p().QBitmap.pixel(4, 2), color(5));
    expectUsageMatchesRecount(*f.ws);
}

TEST_F(Editing, BackgroundChangeKeepsEmptyCellsEmpty)
{
    ed.updatePixel(0, 0, color(0), false);
    std::vector<TPoint> cells, quarters;
    const TColor32 old = st().BackGroundColor, now{0xFF102030};
    for (int y = 0; y < p().height(); ++y)
        for (int x = 0; x < p().width(); ++x)
            if (p().FinalBitmap.isEmptyCell(x, y, old)) {
                cells.push_back({x, y});
            }
    actions.actionChangebackgroundColor(cells, quarters, old, now);
    actions.Redo(); // at the end of the history: nothing
    // The test runs the recorded action itself through at(0)->Execute().
    actions.at(0)->Execute();
    EXPECT_EQ(st().BackGroundColor, now);
    EXPECT_EQ(p().FinalBitmap.pixel(5, 5), emptyCellOf(now));
    // Changing the background leaves colour usage alone: only colour 0 is counted.
    EXPECT_EQ(st().usedColors(), 1);
    actions.Undo();
    EXPECT_EQ(st().BackGroundColor, old);
    EXPECT_EQ(p().FinalBitmap.pixel(5, 5), emptyCellOf(old));
}

TEST_F(Editing, PaletteSwitchMapsToNearestAndUndoSeparatesAgain)
{
    // A second palette with two colours: every used colour maps to the nearer.
    TPalette two;
    two.add(makeColorKey(0, 0, 0), {QStringLiteral("Black"), QStringLiteral("310"), 0, 0, 0, {}, 0, 0, 0});
    two.add(makeColorKey(255, 255, 255), {QStringLiteral("White"), QStringLiteral("B5200"), 0, 0, 0, {}, 1, 0, 1});
    st().ColorPalettes.add(QStringLiteral("Two"), two);
    ed.updatePixel(0, 0, color(0), false); // (0, 255, 1): nearer white? decided by the distance
    ed.updatePixel(1, 0, color(19), false);
    ed.updateQPixel(5, 5, color(19), false);
    ed.backStitchesAdd({{0, 0}, {2, 0}, color(0), 0}, false);
    const TLayer before = p().FinalBitmap;
    // The expected colours come from the nearest-colour search before the switch, and the switched
    // chart must match them.
    const TColorKey n0 = findNearestColor(color(0), two), n19 = findNearestColor(color(19), two);

    actions.actionChangePalette(QStringLiteral("Two"));
    EXPECT_EQ(st().colorsname(), QStringLiteral("Two"));
    EXPECT_EQ(st().Colors.size(), 2u);
    EXPECT_EQ(p().FinalBitmap.pixel(0, 0), n0);
    EXPECT_EQ(p().FinalBitmap.pixel(1, 0), n19);
    EXPECT_EQ(p().QBitmap.pixel(5, 5), n19);
    EXPECT_EQ(p().BackStitches[0].Color, n0);
    // Full cells, quarter cells and backstitch colours are all remapped.
    expectUsageMatchesRecount(*f.ws);

    actions.Undo();
    EXPECT_EQ(st().colorsname(), QStringLiteral("Test v1"));
    EXPECT_EQ(st().Colors.size(), 20u);
    // Undo restores the old palette and the exact cell values, so colours merged into one are
    // separate again.
    EXPECT_EQ(p().FinalBitmap, before);
    EXPECT_EQ(p().BackStitches[0].Color, color(0));
    EXPECT_THROW(actions.actionChangePalette(QStringLiteral("Missing")), ETessaroError);
    // An unknown palette name throws and adds nothing to the history.
    EXPECT_EQ(actions.count(), 1); // the failed switch left the history alone
}

TEST_F(Editing, ReductionReplacesTheLeastUsedColours)
{
    // Cells 6, 5, 4, 2, 1 for colours 0..4.
    const int cells[] = {6, 5, 4, 2, 1};
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < cells[c]; ++i)
            ed.updatePixel(i, c, color(c), false);
    // Quarter (19, 15) is in cell (9, 7), the last cell of the chart.
    ed.updateQPixel(19, 15, color(4), false);                          // colour 4: 2
    ed.backStitchesAdd({{0, 0}, {1, 0}, color(3), 0}, false); // colour 3: 3
    const TLayer before = p().FinalBitmap, quarters = p().QBitmap;

    // Totals are 6, 5, 4, 3 and 2, so colours 3 and 4 are replaced everywhere, backstitches and
    // quarters included.
    actions.actionReduceColors(3); // keeps 0, 1 and 2
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const TCellValue v = p().FinalBitmap.pixel(x, y);
            EXPECT_TRUE(v.isEmpty(kDefaultBackground) || v == color(0) || v == color(1) || v == color(2));
        }
    EXPECT_NE(p().BackStitches[0].Color, color(3));
    EXPECT_NE(p().QBitmap.pixel(19, 15), color(4));
    actions.Undo();
    EXPECT_EQ(p().FinalBitmap, before);
    EXPECT_EQ(p().QBitmap, quarters);
    EXPECT_EQ(p().BackStitches[0].Color, color(3));
    actions.Redo();
    // Redo followed by undo gives the same state as the first undo.
    actions.Undo();
    EXPECT_EQ(p().FinalBitmap, before);
    // Reducing to zero colours throws.
    EXPECT_THROW(actions.actionReduceColors(0), ETessaroError);
}

TEST_F(Editing, StitchesInAColourThePaletteSwitchDroppedStillMove)
{
    TPalette two;
    two.add(makeColorKey(0, 0, 0), {QStringLiteral("Black"), QStringLiteral("310"), 0, 0, 0, {}, 0, 0, 0});
    st().ColorPalettes.add(QStringLiteral("Two"), two);
    const TColorKey knotColor = color(4);
    ed.frenchKnotAdd({{2, 2}, knotColor, 0}, false);
    actions.actionChangePalette(QStringLiteral("Two")); // knots keep their colour
    // The knot's colour is no longer in Colors, so there is no entry to count it in.
    ASSERT_FALSE(st().Colors.contains(knotColor));
    // Erasing and restoring the knot neither fails nor counts it anywhere.
    TFrenchKnot k = p().frenchKnotes[0];
    ed.frenchKnotDelete(0, false);
    actions.actionErase({}, {}, {}, {}, {k}, st().BackGroundColor);
    actions.Undo();
    ASSERT_EQ(p().frenchKnotes.size(), 1u);
    EXPECT_EQ(p().frenchKnotes[0].Color, knotColor);
    // The restored knot counts toward no colour, since its colour is outside the palette.
    EXPECT_EQ(st().usedColors(), 0);
    actions.Redo();
    EXPECT_TRUE(p().frenchKnotes.empty());
}

TEST_F(Editing, BackgroundChangeFromTheSettings)
{
    ed.updatePixel(0, 0, color(0), false);
    ed.updateQPixel(5, 5, color(1), false);
    const TColor32 old = st().BackGroundColor;
    changeBackgroundColor(*f.ws, makeColorKey(255, 255, 255)); // the current one: nothing
    EXPECT_EQ(actions.count(), 0);
    changeBackgroundColor(*f.ws, makeColorKey(16, 32, 48));
    // 16, 32 and 48 are 0x10, 0x20 and 0x30, so the key becomes 0xFF102030 with the top byte set.
    EXPECT_EQ(st().BackGroundColor, TColor32(0xFF102030u));
    EXPECT_EQ(p().FinalBitmap.pixel(3, 3), emptyCellOf(0xFF102030u));
    // Empty full cells and empty quarter cells both take the new background's empty value, while
    // drawn cells keep their colour.
    EXPECT_EQ(p().QBitmap.pixel(0, 0), emptyCellOf(0xFF102030u));
    EXPECT_EQ(p().FinalBitmap.pixel(0, 0), color(0));
    EXPECT_EQ(st().usedColors(), 2);
    expectUsageMatchesRecount(*f.ws);
    // Background and cells change back together in one undo step.
    actions.Undo();
    EXPECT_EQ(st().BackGroundColor, old);
    EXPECT_EQ(p().QBitmap.pixel(0, 0), emptyCellOf(old));
    actions.Redo();
    EXPECT_EQ(p().FinalBitmap.pixel(3, 3), emptyCellOf(0xFF102030u));
}

TEST_F(Editing, PatternSettingsApplyOnlyWhatChanged)
{
    st().SetFileSaved(true);
    TPatternSettingsChoice c = patternSettings(*f.ws);
    EXPECT_EQ(c.width, 10);
    EXPECT_EQ(c.palette, QStringLiteral("Test v1"));
    st().len = 0.5;
    applyPatternSettings(*f.ws, c); // nothing changed: still saved, lengths reset
    EXPECT_TRUE(st().fileSaved());
    // Applying even an unchanged choice resets len to 0.01, yet records nothing and keeps the
    // chart saved.
    EXPECT_EQ(st().len, 0.01);
    EXPECT_EQ(actions.count(), 0);

    for (int i = 0; i < 5; ++i)
        ed.updatePixel(i, 0, color(i), false);
    c = patternSettings(*f.ws);
    c.title = QStringLiteral("Harbour");
    c.gridTenths = 25;
    c.colorsCount = 3;
    c.width = 12;
    c.background = makeColorKey(250, 240, 230);
    applyPatternSettings(*f.ws, c);
    // Title and grid change without a history step; grid is given in tenths, so 25 becomes 2.5.
    EXPECT_EQ(st().Title, QStringLiteral("Harbour"));
    EXPECT_DOUBLE_EQ(st().designGrid, 2.5);
    // Five used colours are reduced to three.
    EXPECT_EQ(st().usedColors(), 3);
    EXPECT_EQ(p().width(), 12);
    // 250, 240 and 230 are 0xFA, 0xF0 and 0xE6.
    EXPECT_EQ(st().BackGroundColor, TColor32(0xFFFAF0E6u));
    EXPECT_FALSE(st().fileSaved());
    EXPECT_EQ(actions.count(), 3); // background, reduction, size: each undoable
    expectUsageMatchesRecount(*f.ws);
}
