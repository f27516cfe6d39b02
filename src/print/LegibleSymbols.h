#pragma once

#include "colours/UsedColors.h"
#include "core/ColorTypes.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tessaro {

// How well each symbol of a set reads on paper: the symbol drawn at 10 pixels
// without smoothing, its score the fewest pixels in which it differs from any
// other symbol of the set (each pair compared at its best match, one moved by up
// to a pixel either way). Symbols that differ from another only by a frame, an
// underline or an inversion score low. Needs a QGuiApplication (fonts).
std::vector<int32_t> legibilityScores(const QString& symbols, const QFont& font);

// The set's positions (from 0), the most legible first: by score, equal scores in
// the set's order. Palettes and charts fix symbols by their position in the set,
// so the shipped files keep their order and a print asks for this one.
std::vector<int32_t> legibilityOrder(const QString& symbols, const QFont& font);

// One print's symbols under "Most legible symbols": the colours of the key rows,
// the most stitched first (equal counts, and colours with backstitches only,
// after them in key order), take the symbols of `ordered` in turn. A colour
// beyond the last symbol gets none.
std::unordered_map<TColorKey, QString> legibleSymbolAssignment(const std::vector<TMyColor>& keyRows,
                                                               const QString& ordered);

} // namespace tessaro
