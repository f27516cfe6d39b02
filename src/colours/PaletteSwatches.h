#pragma once

#include "core/Types.h"

#include <QString>
#include <vector>

namespace tessaro {

class TStitch;
class TSettingsStore;
struct TAppGlobals;

// The palette window: every colour of the chart's colour table as a swatch,
// in palette order, numbered column by column.
enum TPaletteView { pvNone, pvColorNumber, pvUsage, pvColorName, pvSymbol };

// The chart's colours ordered by their palette position (`orderID`).
std::vector<TColorInfo> paletteSwatches(const TStitch& stitch);

struct TSwatchGrid {
    int columns = 1;
    int rows = 0;
    // The swatch of a cell: cells are numbered down each column first.
    int indexAt(int row, int column) const { return row + column * rows; }
};
// The grid for `count` swatches of `cellWidth` (plus one pixel of line) in a
// window `gridWidth` wide, 26 pixels of which are the scroll bar and border.
TSwatchGrid swatchGrid(int count, int gridWidth, int cellWidth);

// The text of a swatch for a label option ("" when it shows none: "Usage" of
// an unused colour, "Symbol" of a colour without one).
QString swatchText(const TStitch& stitch, const TColorInfo& info, TPaletteView view);

// The label option of the settings ("PaletteView" in the general key); a missing
// or unreadable value is written as 0 and reads as none.
TPaletteView readPaletteView(TSettingsStore& store, const TAppGlobals& g);
void writePaletteView(TSettingsStore& store, const TAppGlobals& g, TPaletteView view);

} // namespace tessaro
