#pragma once

#include "core/ColorTypes.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tessaro {

class TStitch;
class TLayer;

// One run of equal cells in one pattern row, for stitching row by row.
struct TStitchListItem {
    int32_t Row = 0;   // pattern row, from 1
    int32_t Count = 0; // cells in the run
    TCellValue Color;   // the cells' value: a colour key, or the background marker
    QString Symbol;     // the colour's symbol (empty for background and unknown colours)
    TColorKey SymbolColor{0}; // black on light colours, white on dark ones
    QString ColorName;  // the colour's text in the list
    bool isBackgroud = false; // a run of empty cells
    bool operator==(const TStitchListItem&) const = default;
};

using TStitchList = std::vector<TStitchListItem>;

// How many runs CreateStitchList makes of these cells: every row gives at least
// one. Only compares cells, so the page builder can count the list's pages of a
// large chart before anything is drawn.
int64_t stitchListItemCount(const TLayer& cells);

// Every row of `cells` as runs of equal cells, left to right, background runs
// included. A colour run is named by the colour's number, or with
// `withNames` by "number / name".
TStitchList CreateStitchList(const TStitch& stitch, const TLayer& cells, bool withNames);

} // namespace tessaro
