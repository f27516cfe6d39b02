/*
 * Supplies the palette window's data: the chart's colours sorted by orderID, the column and row
 * layout of the swatch grid, each swatch's label for the chosen view, and the stored view setting.
 * swatchGrid fixes the number of rows that TSwatchGrid::indexAt uses to number cells down each
 * column. The view setting is read and written as an integer under "PaletteView" in the general
 * key of the settings.
 */
#include "PaletteSwatches.h"

#include "core/AppGlobals.h"
#include "core/Characters.h"
#include "core/Errors.h"
#include "core/SettingsStore.h"
#include "core/Stitch.h"

#include <algorithm>

namespace tessaro {

namespace {

const QString kPaletteView = QStringLiteral("PaletteView");

} // namespace

std::vector<TColorInfo> paletteSwatches(const TStitch& stitch)
{
    std::vector<TColorInfo> out;
    out.reserve(stitch.Colors.size());
    for (const auto& [key, info] : stitch.Colors)
        out.push_back(info);
    std::stable_sort(out.begin(), out.end(),
                     [](const TColorInfo& a, const TColorInfo& b) { return a.orderID < b.orderID; });
    return out;
}

TSwatchGrid swatchGrid(int count, int gridWidth, int cellWidth)
{
    TSwatchGrid g;
    // Example: gridWidth 300 and cellWidth 24 give 274 / 25 = 10 columns, and 23 swatches then
    // need (23 + 9) / 10 = 3 rows; a window too narrow for one cell still gets one column.
    g.columns = std::max(1, (gridWidth - 26) / (cellWidth + 1));
    g.rows = (std::max(count, 0) + g.columns - 1) / g.columns;
    return g;
}

QString swatchText(const TStitch& stitch, const TColorInfo& info, TPaletteView view)
{
    switch (view) {
    case pvColorNumber:
        return info.colorID;
    case pvUsage:
        return info.colorCount > 0 ? QString::number(info.colorCount) : QString();
    case pvColorName:
        return info.colorName;
    case pvSymbol:
        // charID is 0-based here and SafeGetChar is passed charID + 1; a negative charID, a
        // missing symbol set or a charID past its count shows no symbol.
        if (info.charID < 0 || !stitch.chars || info.charID >= stitch.chars->count())
            return QString();
        return QString(QChar(stitch.chars->SafeGetChar(info.charID + 1)));
    case pvNone:
        break;
    }
    return QString();
}

TPaletteView readPaletteView(TSettingsStore& store, const TAppGlobals& g)
{
    TRegistry reg(store);
    if (!reg.OpenKey(g.RegGeneral, true))
        return pvNone;
    int value = -1;
    if (reg.ValueExists(kPaletteView)) {
        try {
            value = reg.ReadInteger(kPaletteView);
        } catch (const ETessaroError&) {
            value = -1;
        }
    }
    // A value that failed to read (-1) or lies outside 0..4 is written back as 0 and read as
    // pvNone.
    if (value < pvNone || value > pvSymbol) {
        reg.WriteInteger(kPaletteView, 0);
        return pvNone;
    }
    return TPaletteView(value);
}

void writePaletteView(TSettingsStore& store, const TAppGlobals& g, TPaletteView view)
{
    TRegistry reg(store);
    if (reg.OpenKey(g.RegGeneral, true))
        reg.WriteInteger(kPaletteView, int(view));
}

} // namespace tessaro
