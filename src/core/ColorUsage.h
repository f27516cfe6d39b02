#pragma once

#include "Types.h"

namespace tessaro {

class TStitch;
class TPattern;

// Thread length of a backstitch in half-cell units: floor of its Euclidean length.
int64_t backStitchLength(const TBackStitch& b);

// Recomputes every colour's usage figures and symbol assignment from the chart.
// Returns the number of cells whose colour could not be given a symbol; counting
// goes on past them and the caller tells the user once.
int CalcColorUsage(TStitch& stitch, TPattern& pattern);

} // namespace tessaro
