#pragma once

#include "core/ColorTypes.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace tessaro {

class TStitch;

// One row of the CMYK adjustment list: a colour of the chart, its value on
// screen and as computed inks, and the adjustment printing uses instead.
struct TCMYKColor {
    TColorKey Color{};
    char16_t Symbol = 0; // 0: the colour has no symbol
    QString Name;
    int32_t ID = 0;       // the colour's order value
    QString RGBColor;     // "#RRGGBB"
    QString CMYKColor;    // "C,M,Y,K"
    QString NewRGBColor;  // of the adjustment, empty without one
    QString NewCMYKColor; // of the adjustment, empty without one
};

// "C,M,Y,K" of four percentages.
QString cmykText(uint8_t c, uint8_t m, uint8_t y, uint8_t k);

// One row per colour of the chart, by order value (colours of equal order keep
// the table's order), showing the adjustment of those that have one.
std::vector<TCMYKColor> cmykRows(const TStitch& stitch);

// A typed "C,M,Y,K": four whole numbers 0..100 become the colour's adjustment
// and the row shows it; anything else removes the colour's adjustment and the
// row shows none. Returns whether an adjustment was stored.
bool applyNewCMYK(TStitch& stitch, TCMYKColor& row, const QString& text);

} // namespace tessaro
