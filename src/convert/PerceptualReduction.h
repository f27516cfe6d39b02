#pragma once

#include "core/Types.h"

#include <vector>

namespace tessaro {

// Chooses at most `N` palette colours for a picture so that the picture's colour
// groups each keep a thread, however few pixels a group has: the picture's colours
// (with their pixel counts) are split in CIELAB into at most N groups, each split
// where it lowers the groups' spread the most, and every group, the largest first,
// takes the palette colour nearest to its mean (CIEDE2000) that no other group has
// taken. A small red subject among green leaves thus keeps a red even when the
// most-used colours are all greens. Deterministic. Returns the chosen keys,
// largest group first.
std::vector<TColorKey> perceptualReduction(const TColorTable& pictureColors, const TColorTable& palette, int N);

} // namespace tessaro
