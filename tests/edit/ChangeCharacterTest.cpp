#include "core/Errors.h"
#include "edit/Actions.h"
#include "edit/ChangeCharacter.h"
#include "edit/Editor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

namespace {

struct ChangeCharacter : ::testing::TestWithParam<TCharMapping> {
    TWorkspaceFixture f;
    TActions& actions = *f.ws->Actions;

    ChangeCharacter()
    {
        TRegistry r(*f.store);
        r.OpenKey(f.ws->g.RegGeneral, false);
        r.WriteInteger(QStringLiteral("CharMapping"), GetParam());
        r.CloseKey();
        f.ws->startUp(false);
        f.newChart(10, 8);
    }
    TStitch& st() { return f.st(); }
    TColorKey color(int order) { return colorByOrder(st(), order); }
    const TColorInfo& info(int order) { return st().Colors.at(color(order)); }
    char16_t rowSymbol(int order)
    {
        for (const TColorSymbols& r : f.pattern().arrColorSymbol)
            if (r.Color == color(order))
                return r.Symbol;
        return 0;
    }
    char16_t symbol(int index) { return st().chars->characters()[index].unicode(); }
};

} // namespace

// The drawing colour moves to a free symbol: its old symbol is free, the new
// one taken, its row shows it; undo and redo bring back each state exactly.
TEST_P(ChangeCharacter, MovesTheDrawingColourToAFreeSymbolAndUndoes)
{
    actions.actionLine({{0, 0}, {1, 0}}, color(0));
    actions.actionLine({{2, 0}}, color(1));
    st().SetDrawColor(color(0));
    const int old = info(0).charID;
    const int other = info(1).charID;
    ASSERT_TRUE(canChangeCharacter(st()));
    EXPECT_FALSE(isFreeSymbol(st(), old));
    EXPECT_FALSE(isFreeSymbol(st(), other));
    EXPECT_FALSE(isFreeSymbol(st(), st().chars->count()));
    EXPECT_TRUE(isFreeSymbol(st(), 7));

    st().SetFileSaved(true);
    const TChartSnapshot before = chartSnapshot(*f.ws);
    changeCharacter(*f.ws, 7);
    EXPECT_FALSE(st().fileSaved());
    EXPECT_EQ(info(0).charID, 7);
    EXPECT_EQ(info(0).colorCount, 2);
    EXPECT_FALSE(st().chars->isTaken(old));
    EXPECT_TRUE(st().chars->isTaken(7));
    EXPECT_TRUE(st().chars->isTaken(other));
    EXPECT_EQ(rowSymbol(0), symbol(7));
    EXPECT_EQ(st().usedColors(), 2);
    expectUsageMatchesRecount(*f.ws, "changed");
    const TChartSnapshot after = chartSnapshot(*f.ws);

    actions.Undo();
    EXPECT_EQ(chartSnapshot(*f.ws), before);
    EXPECT_EQ(rowSymbol(0), symbol(old));
    expectUsageMatchesRecount(*f.ws, "undone");
    actions.Redo();
    EXPECT_EQ(chartSnapshot(*f.ws), after);
    EXPECT_EQ(rowSymbol(0), symbol(7));
}

// The symbol freed is handed out again, and a colour that comes into use later
// never shares a symbol with the changed one (in the fixed mappings the colour
// that owned the new symbol takes the old one).
TEST_P(ChangeCharacter, ALaterColourGetsASymbolOfItsOwn)
{
    actions.actionLine({{0, 0}}, color(0));
    st().SetDrawColor(color(0));
    const int old = info(0).charID;
    changeCharacter(*f.ws, 7);
    actions.actionLine({{1, 0}}, color(7));
    actions.actionLine({{2, 0}}, color(3));
    EXPECT_NE(info(7).charID, 7);
    if (GetParam() == cmDynamic) {
        EXPECT_EQ(info(7).charID, old); // the lowest free symbol
    }
    expectUsageMatchesRecount(*f.ws, "later colours");
    for (int i = 0; i < 3; ++i)
        actions.Undo();
    EXPECT_EQ(info(0).charID, old);
    EXPECT_EQ(info(7).colorCount, 0);
    expectUsageMatchesRecount(*f.ws, "undone");
}

// A colour that is not used, or a symbol that is taken or outside the set,
// changes nothing and records nothing.
TEST_P(ChangeCharacter, RefusesAnUnusedColourOrATakenSymbol)
{
    actions.actionLine({{0, 0}}, color(0));
    actions.actionLine({{1, 0}}, color(1));
    const int steps = actions.count();
    st().SetDrawColor(color(2));
    EXPECT_FALSE(canChangeCharacter(st()));
    const TChartSnapshot before = chartSnapshot(*f.ws);
    EXPECT_THROW(changeCharacter(*f.ws, 7), ETessaroError);
    st().SetDrawColor(color(0));
    for (int index : {info(1).charID, -1, st().chars->count()})
        EXPECT_THROW(changeCharacter(*f.ws, index), ETessaroError) << index;
    EXPECT_EQ(chartSnapshot(*f.ws), before);
    EXPECT_EQ(actions.count(), steps);
}

INSTANTIATE_TEST_SUITE_P(Mappings, ChangeCharacter, ::testing::Values(cmByCharList, cmDynamic, cmByPalette));
