#pragma once

#include "colours/UsedColors.h"
#include "core/ColorTypes.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tessaro {

// How well each symbol of a set reads on paper, the symbol drawn at 10 pixels
// without smoothing: `distance` is the fewest pixels in which it differs from any
// other symbol of the set (each pair compared at its best match, one moved by up
// to a pixel either way), so symbols that differ from another only by a frame or
// an underline score low; `ink` is the pixels it blackens. Needs a
// QGuiApplication (fonts).
struct TSymbolLegibility {
    int32_t distance = 0;
    int32_t ink = 0;
};
std::vector<TSymbolLegibility> symbolLegibility(const QString& symbols, const QFont& font);

// A symbol inking more of its 10 x 10 cell than this (an inverted or solid
// symbol) covers the colour and reads as a blob on a coloured cell.
constexpr int32_t kHeavySymbolInk = 45;

// The set's positions (from 0), the most legible first: the light symbols, then
// the heavy ones, each by distance, equal ones in the set's order. Palettes and
// charts fix symbols by their position in the set, so the shipped files keep
// their order and a print asks for this one.
std::vector<int32_t> legibilityOrder(const QString& symbols, const QFont& font);

// One print's symbols under "Most legible symbols": the colours of the key rows,
// the most stitched first (equal counts, and colours with backstitches only,
// after them in key order), take the symbols of `ordered` in turn. A colour
// beyond the last symbol gets none.
std::unordered_map<TColorKey, QString> legibleSymbolAssignment(const std::vector<TMyColor>& keyRows,
                                                               const QString& ordered);

} // namespace tessaro
