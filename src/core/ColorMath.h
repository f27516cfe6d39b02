#pragma once

#include "ColorTypes.h"
#include "Types.h"

#include <QColor>
#include <QString>
#include <vector>

namespace tessaro {

// Sentinel larger than any colour distance, and the key returned for an empty palette.
constexpr double kNoDistance = 16581375.0; // 255^3
constexpr TColorKey kNoColor{0xFF000000u};

// Weighted Euclidean distance; the weights of the first and third channel depend
// on the mean of the first channel.
double FindDelta(uint8_t p1, uint8_t q1, uint8_t s1, uint8_t p2, uint8_t q2, uint8_t s2);

// Nearest colour of a palette. Channels are taken at bits 16-23, 8-15, 0-7, so for
// thread colours the mean-dependent weight falls on blue. When `deltas` is given and
// the colour is not an exact match, the distance found is appended to it.
TColorKey findNearestColor(TColorKey color, const TColorTable& palette, std::vector<double>* deltas = nullptr);

// CMYK percentages (0-100) to an interface colour.
TColorKey CMYKtoColor(uint8_t c, uint8_t m, uint8_t y, uint8_t k);
// An adjustment of those percentages with the colour it prints in.
TCMYK makeCMYK(uint8_t c, uint8_t m, uint8_t y, uint8_t k);
// A colour as CMYK percentages (0-100), the darkest ink taken as black.
void ColorToCMYK(TColorKey color, uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k);

// "$RRGGBB" of an ARGB colour.
QString Color32ToString(TColor32 c);

// Almost-black (value 2) for light backgrounds, white for dark ones.
TColorKey calcTextColor(TColorKey color);
// A colour key as a painter colour.
inline QColor qColorOf(TColorKey c) { return QColor(keyRed(c), keyGreen(c), keyBlue(c)); }

// Per channel (a * b) div 256, alpha included.
TColor32 _ColorModulate(TColor32 a, TColor32 b);

// "#RRGGBB" of a colour key, for reports and tools.
QString colorKeyToHex(TColorKey c);

} // namespace tessaro
