#include "colours/PaletteSwatches.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::test;

// 26 colours in a grid whose width gives 5 columns: 6 rows, numbered down
// each column, so the colour of order 6 is at column 1, row 0.
TEST(PaletteSwatches, GridIsNumberedColumnByColumn)
{
    const TSwatchGrid g = swatchGrid(26, 26 + 5 * 65, 64);
    EXPECT_EQ(g.columns, 5);
    EXPECT_EQ(g.rows, 6);
    EXPECT_EQ(g.indexAt(0, 1), 6);
    EXPECT_EQ(g.indexAt(5, 4), 29); // one of the 4 cells past the last colour
    EXPECT_EQ(swatchGrid(26, 26 + 5 * 65 - 1, 64).columns, 4);
    EXPECT_EQ(swatchGrid(3, 10, 64).columns, 1); // never no column
    EXPECT_EQ(swatchGrid(0, 400, 64).rows, 0);
}

// The swatches are the chart's colours in palette order; the labels per option.
TEST(PaletteSwatches, ChartColoursInPaletteOrderWithTheirLabels)
{
    TWorkspaceFixture f;
    f.newChart();
    const std::vector<TColorInfo> swatches = paletteSwatches(f.st());
    ASSERT_EQ(swatches.size(), f.st().Colors.size());
    ASSERT_GT(swatches.size(), 1u);
    for (size_t i = 1; i < swatches.size(); ++i)
        EXPECT_LT(swatches[i - 1].orderID, swatches[i].orderID);

    TColorInfo info = swatches.front();
    info.colorCount = 0;
    EXPECT_EQ(swatchText(f.st(), info, pvUsage), QString());
    info.colorCount = 12;
    EXPECT_EQ(swatchText(f.st(), info, pvUsage), QStringLiteral("12"));
    EXPECT_EQ(swatchText(f.st(), info, pvColorNumber), info.colorID);
    EXPECT_EQ(swatchText(f.st(), info, pvColorName), info.colorName);
    EXPECT_EQ(swatchText(f.st(), info, pvNone), QString());
    info.charID = 2;
    EXPECT_EQ(swatchText(f.st(), info, pvSymbol), QString(QChar(f.st().chars->SafeGetChar(3))));
    info.charID = -1;
    EXPECT_EQ(swatchText(f.st(), info, pvSymbol), QString());
}

// The label option is kept in the settings; a missing or bad value is written as 0.
TEST(PaletteSwatches, LabelOptionInTheSettings)
{
    QTemporaryDir dir;
    TSettingsStore store(dir.filePath(QStringLiteral("s.ini")));
    const TAppGlobals g;
    EXPECT_EQ(readPaletteView(store, g), pvNone);
    {
        TRegistry reg(store);
        ASSERT_TRUE(reg.OpenKeyReadOnly(g.RegGeneral));
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("PaletteView")), 0);
    }
    writePaletteView(store, g, pvColorName);
    EXPECT_EQ(readPaletteView(store, g), pvColorName);
    {
        TRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey(g.RegGeneral, true));
        reg.WriteInteger(QStringLiteral("PaletteView"), 9);
        reg.CloseKey();
    }
    EXPECT_EQ(readPaletteView(store, g), pvNone);
    TRegistry reg(store);
    ASSERT_TRUE(reg.OpenKeyReadOnly(g.RegGeneral));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("PaletteView")), 0);
}
