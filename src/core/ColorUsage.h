#pragma once

#include "Types.h"

#include <QString>

namespace tessaro {

class TStitch;
class TPattern;

// Thread length of a backstitch in half-cell units: floor of its Euclidean length.
int64_t backStitchLength(const TBackStitch& b);

// The colours a recount left without a symbol.
struct TSymbolShortage {
    int colors = 0;         // how many
    TColorKey first;        // the first of them met
    TPoint cell = {-1, -1}; // its first cell; (-1, -1) when it holds no full stitch
};

// Recomputes every colour's usage figures and symbol assignment from the chart.
// Returns the number of cells whose colour could not be given a symbol; counting
// goes on past them and the caller tells the user once, with the message below.
int CalcColorUsage(TStitch& stitch, TPattern& pattern, TSymbolShortage* shortage = nullptr);

// Tells the user which colour and cell found no symbol, and what to do about it.
QString symbolShortageMessage(const TStitch& stitch, const TSymbolShortage& shortage);

} // namespace tessaro
