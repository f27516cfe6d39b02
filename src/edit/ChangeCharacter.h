#pragma once

#include "core/ColorTypes.h"

namespace tessaro {

class TEditContext;
class TStitch;

// Giving the drawing colour another symbol of the chart's set.

// The drawing colour has stitches in the chart, so its symbol can be changed.
bool canChangeCharacter(const TStitch& stitch);
// A symbol index of the set that no used colour holds.
bool isFreeSymbol(const TStitch& stitch, int index);
// Gives the drawing colour the symbol `index` as one undoable step. Throws
// ETessaroError when the colour is not used or the symbol is not free.
void changeCharacter(TEditContext& ctx, int index);

} // namespace tessaro
