#pragma once

#include "core/ColorTypes.h"
#include "core/Pattern.h"

#include <cstdint>
#include <functional>

namespace tessaro {

class TEditContext;

// "Confetti" are stray stitches: islands of one colour (cells of one colour joined
// across edges or corners) so small that a crafter changes thread for a stitch or
// two. Empty cells are never changed and never given to a neighbour.

// Cells in islands of a single cell, in percent of the cells that are not empty.
double confettiShare(const TLayer& layer, TColor32 emptyMarker);

// Every island smaller than `minIsland` cells takes the colour that most of the
// cells around it have (ties: the colour nearest to the island's own, then the
// smaller key), in reading order, again and again until no island is left that
// can change. Every change joins an island to a neighbour, so it ends. Returns
// the number of cells changed; 0 for `minIsland` below 2.
int64_t cleanUpConfetti(TLayer& layer, int minIsland, TColor32 emptyMarker);

// The picture a chart was converted from, for a clean-up that can look at it:
// the picture's colour under every cell (a layer of the chart's size) and the
// distance the chart's colours were matched with.
struct TConfettiPicture {
    const TLayer& colors;
    std::function<double(TColorKey chart, TColorKey picture)> distance;
};

// As above, but an island takes the colour around it that fits the island's own
// picture colours best: the least summed distance to them (ties: the colour more
// cells around it have, then the smaller key). An island stays as it is when
// even that colour's sum is more than three times its own colour's: it shows
// detail, not noise. Throws std::invalid_argument when the picture's size is not
// the layer's.
int64_t cleanUpConfetti(TLayer& layer, int minIsland, TColor32 emptyMarker, const TConfettiPicture& picture);

// What a clean-up of the open chart's full stitches would do, without doing it.
struct TConfettiPreview {
    double shareBefore = 0; // percent, as confettiShare
    double shareAfter = 0;
    int64_t cellsChanged = 0;
};
TConfettiPreview previewChartConfetti(const TEditContext& ctx, int minIsland);

// Cleans up the open chart's full stitches as one undoable step (quarters and
// stitches stay; cells with quarters count as empty). Usage figures follow every
// changed cell. Records nothing and returns 0 when no cell changes.
int64_t cleanUpChartConfetti(TEditContext& ctx, int minIsland);

} // namespace tessaro
